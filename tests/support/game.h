// Test support: a fresh game in its own program folder, with scripted dialogs.
#pragma once

#include "core/tilemod.h"
#include "toolkit/widgets/dialogs.h"
#include "window/tlmain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class libfrm;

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

// Each of red, green and blue within `tolerance` of the wanted colour.
testing::AssertionResult near(tk::Color got, tk::Color want, int tolerance);

using Bytes = std::vector<uint8_t>;
Bytes fileBytes(const std::filesystem::path& path); // empty when it cannot be read
void writeBytes(const std::filesystem::path& path, const Bytes& bytes);

// The peak resident memory of this process in kB, and a reset of it so that the next peak is
// measured from here (false where the system does not allow it).
long peakRssKb();
bool resetPeakRss();

// Collects what Qt warns of while it lives (QPainter on a device of no size and the like):
// such a warning is a fault of the game's drawing even where the picture comes out right.
class QtWarnings {
public:
    QtWarnings();
    ~QtWarnings();
    QtWarnings(const QtWarnings&) = delete;
    QtWarnings& operator=(const QtWarnings&) = delete;
    const std::vector<std::string>& said() const { return said_; }

private:
    std::vector<std::string> said_;
};

// Opens the library browser from the command bar and runs `act` while it is up; whatever `act`
// leaves open is closed by its close box afterwards. False when the browser never opened.
bool browseLibrary(tlmain& f, const std::function<void(libfrm&)>& act);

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
