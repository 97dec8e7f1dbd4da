// Test support: a fresh game in its own program folder, with scripted dialogs.
#pragma once

#include "core/tilemod.h"
#include "toolkit/dialogs.h"
#include "window/tlmain.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace testing_support {

tk::ScriptedDialogs& dialogs();

// Thrown by the program's end (cb_exit and the like) while a test runs.
struct ProgramEnded {
    int code;
};

// A new temporary folder, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::filesystem::path fixture(const std::string& name); // tests/fixtures/<name>

// A started game: fresh state, a new main window loaded and shown offscreen, its program folder
// a temporary one.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    tlmain& f() { return *main_; }
    const std::filesystem::path& folder() const { return dir_->path(); }
    // Puts a picture of w x h pixels in the board's place as LoadPic would, without a file:
    // the board and tlrz_s get the trimmed size and a distinct colour pattern per pixel.
    void fakePicture(int w, int h);

    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<tlmain> main_;
};

} // namespace testing_support
