/*
 * Puts the game into a known, scripted state for tests and adds helpers for files, memory use,
 * colours and Qt warnings. GameTest::SetUp resets the global state and the toolkit's hooks before
 * it builds the main form, and tests then drive that form, for example through browseLibrary or
 * fakePicture. Much of this state is global, so tests in one process must run one after another.
 */
#include "support/game.h"

#include "drive/lib/drive.h"
#include "library/libfrm.h"
#include "toolkit/platform/screen.h"
#include "toolkit/platform/system.h"

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

namespace testing_support {

tk::ScriptedDialogs& dialogs() {
    static tk::ScriptedDialogs d;
    return d;
}

namespace {
// A Qt message handler is a plain function that cannot capture, so its target and the handler it
// passes messages on to are kept here. Only one QtWarnings may exist at a time.
std::vector<std::string>* warningsTo = nullptr;
QtMessageHandler beforeWarnings = nullptr;
} // namespace

QtWarnings::QtWarnings() {
    warningsTo = &said_;
    beforeWarnings = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (type != QtDebugMsg && type != QtInfoMsg && warningsTo)
                warningsTo->push_back(text.toStdString());
            if (beforeWarnings) beforeWarnings(type, context, text);
        });
}

QtWarnings::~QtWarnings() {
    qInstallMessageHandler(beforeWarnings);
    warningsTo = nullptr;
}

TempDir::TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "zolta-test-XXXXXX").native();
    // mkdtemp writes the final name over the X characters, so it needs a writable buffer.
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    path_ = templ;
}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may have removed rights from the directory, which would block its deletion. The error
    // code keeps the destructor from throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(ZOLTA_FIXTURES) / name;
}

// The channel that differs most decides, limit included: differences of 1, 3 and 2 pass with
// tolerance 3 and fail with 2.
testing::AssertionResult near(tk::Color got, tk::Color want, int tolerance) {
    const int d = std::max({std::abs(tk::red(got) - tk::red(want)),
                            std::abs(tk::green(got) - tk::green(want)),
                            std::abs(tk::blue(got) - tk::blue(want))});
    if (d <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure() << std::hex << "colour " << got << " instead of " << want;
}

Bytes fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Peak resident memory in kB, or -1 where /proc has no such line.
long peakRssKb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

bool resetPeakRss() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
    // Forces the write now, so that a refusal by the kernel shows in the result.
    f.flush();
    return bool(f);
}

bool browseLibrary(tlmain& f, const std::function<void(libfrm&)>& act) {
    bool shown = false;
    tk::setModalHooks(
        [&] {
            auto* dlg = dynamic_cast<libfrm*>(tk::drive::formByName("libfrm"));
            if (!dlg || shown) return; // not the browser, or a dialog opened over it
            // Set before act runs, because a dialog opened by act can call this hook again while
            // the browser still exists.
            shown = true;
            act(*dlg);
            if (dlg->isShown()) dlg->Form_CloseBox();
        },
        {});
    f.cb_lib_Click();
    tk::setModalHooks({}, {});
    return shown;
}

void GameTest::SetUp() {
    tilemod = TileMod{};
    dialogs() = tk::ScriptedDialogs{};
    tk::setDialogProvider(&dialogs());
    tk::setInstantTime(true);
    tk::setRandomSource({});
    tk::Screen::overrideSize(1024, 768);
    // Throwing brings control back to the test instead of ending the process.
    tk::app::setEndHook([](int code) { throw ProgramEnded{code}; });
    dir_ = std::make_unique<TempDir>();
    tk::app::setPath(dir_->path());
    main_ = std::make_unique<tlmain>();
    main_->show();
}

void GameTest::TearDown() {
    // The form goes first, while its directory and the end hook are still there.
    main_.reset();
    dir_.reset();
    tk::Screen::overrideSize(0, 0);
    tk::Screen::setMousePointer(tk::PointerDefault);
    tk::app::setEndHook({});
}

void GameTest::fakePicture(int w, int h) {
    auto& t = tilemod;
    f().SetBoardFit(float(w), float(h));
    f().ScrResize();
    // Copies the rectangle that tlrz has after ScrResize, so it must come after that call.
    f().tlrz_s.move(f().tlrz.left(), f().tlrz.top(), f().tlrz.width(), f().tlrz.height());
    tk::Surface& s = f().tlrz_s.image();
    // The colour tells a pixel's place: (300, 520) gives 44, 8 and 1 * 16 + 2 = 18. Colours stay
    // unique up to 4096 pixels a side.
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            s.setPixel(x, y, tk::rgb(x & 0xFF, y & 0xFF, (x >> 8) * 16 + (y >> 8)));
    f().tlrz.setPictureFromImage(f().tlrz_s);
    f().tlblank.clearPicture();
    t.PicPath = "fake.jpg";
}

} // namespace testing_support
