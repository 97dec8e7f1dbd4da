// The driver's script engine in-process: lines acting inside modal forms, the order of what a
// script sees, name resolution and the mouse grab across windows.
#include "drive/lib/drive.h"
#include "drive/lib/script.h"
#include "support/game.h"
#include "toolkit/widgets/dialogs.h"
#include "toolkit/widgets/form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// A modal test form that can nest: each box keeps the one it opened in `inner`, so a chain of
// boxes is owned from the outermost inwards. The nested form's name is the opener's name plus "x",
// so a script reaches the box opened from `box` as `boxx`.
struct Box : tk::Form {
    tk::CommandButton ok{*this, "ok"};
    tk::CommandButton more{*this, "more"};
    tk::PictureBox pic{*this, "pic"};
    std::unique_ptr<Box> inner;
    // Borrowed, and handed on to nested boxes, so the list must outlive the whole chain.
    Lines* log;

    Box(const std::string& name, Lines* l) : Form(name, Dialog, 200, 100), log(l) {
        ok.move(10, 10, 60, 30);
        more.move(100, 10, 60, 30);
        pic.move(10, 50, 20, 20);
        ok.Click = [this] { unload(); };
        more.Click = [this] {
            inner = std::make_unique<Box>(this->name() + "x", log);
            // A modal show returns only once the form is closed, so the line logged below marks
            // the moment the inner box went away.
            inner->show(1);
            log->push_back(this->name() + " inner closed");
        };
    }
};

// Its button opens a modal box, then lets events run for a while as a long procedure does.
struct Host : tk::Form {
    tk::CommandButton open{*this, "open"};
    tk::PictureBox board{*this, "board"};
    tk::Label hidden{*this, "hidden"};
    std::unique_ptr<Box> box;
    Lines* log;

    explicit Host(Lines* l) : Form("host", Borderless, 300, 200), log(l) {
        open.move(10, 10, 40, 30);
        board.move(50, 60, 100, 80);
        hidden.setVisible(false);
        open.Click = [this] {
            // Assigning here destroys the box of an earlier click. The form stays owned by the
            // host after it closes, so its name can still be looked up.
            box = std::make_unique<Box>("box", log);
            box->show(1);
            log->push_back("after modal");
            tk::drive::wait(50); // a line that arrives now must wait for this handler
            log->push_back("opener done");
        };
    }
};

// Script output and the handlers' own log lines go into the same list, `out`, so a single
// comparison checks how the two interleave.
class Driver : public ::testing::Test {
protected:
    void SetUp() override { host.show(); }
    // Each call starts a new session, so line numbers count from 1 again, while the interpreter
    // and the forms carry over from one run to the next within a test.
    tk::drive::Session::Outcome run(const std::string& script) {
        std::istringstream in(script);
        tk::drive::Session s(interp);
        return s.run(in);
    }
    // Declared before `host` and `interp`, which both write to it: members are destroyed in
    // reverse order, so the list outlives them.
    Lines out;
    Host host{&out};
    // "host" is the form on which a bare control name is looked up: `click open` means the host's
    // button, while `click box.more` names its form.
    tk::drive::Interpreter interp{"host", [this](const std::string& l) { out.push_back(l); }};
};

// The first click's handler is still blocked in its modal show while the following lines run.
// Closing `box` lets it log "after modal" and enter its wait; `echo next` is due by then but must
// come after "opener done".
TEST_F(Driver, LinesActInsideModalFormsAndTheOpenerFinishesFirst) {
    const auto o = run("click open\n"
                       "forms\n"
                       "click box.more\n"
                       "forms\n"
                       "click boxx.ok\n"
                       "close box\n" // its close box
                       "echo next\n");
    EXPECT_TRUE(o.ok) << o.error;
    EXPECT_EQ(out, (Lines{"forms host box*", "forms host box* boxx*", "box inner closed",
                          "after modal", "opener done", "next"}));
}

// A player cannot click the window under a modal form; the script is told so, and goes on.
TEST_F(Driver, ModalFormBlocksTheWindowBelow) {
    Lines warnings;
    interp.onWarning([&](int line, const std::string& w) {
        warnings.push_back(std::to_string(line) + " " + w);
    });
    const auto o = run("click open\nclick open\nclick box.ok\n");
    EXPECT_TRUE(o.ok) << o.error;
    // A single pair of lines shows that the second click opened nothing; had it reached the
    // button, the handler would have logged twice.
    EXPECT_EQ(out, (Lines{"after modal", "opener done"}));
    EXPECT_EQ(warnings, (Lines{"2 the modal form box blocks host: the mouse does nothing there"}));
}

TEST_F(Driver, BadLineStopsTheScriptWithItsNumber) {
    struct Case {
        const char* script;
        int line;
        const char* error;
    };
    const Case cases[] = {
        {"# setup\n\n   \nfrob 1\necho never\n", 4, "unknown command 'frob'"},
        {"echo a\nclick nosuch\n", 2, "no control 'nosuch' on host"},
        {"click nobody.ok\n", 1, "no form named 'nobody'"},
        {"click hidden\n", 1, "'hidden' is hidden"},
        {"click box.ok\n", 1, "form box is not shown"}, // made below, never shown
        {"press board 1\n", 1, "usage: press NAME X Y [left|right|middle]"},
        {"press board 1 x2\n", 1, "'x2' is not a number"},
        {"pixel board 100 0\n", 1, "(100, 0) lies outside board (100 x 80)"},
        {"answer maybe\n", 1, "usage: answer yes|no|ok ..."},
        {"echo \"open\n", 1, "unterminated quotes"},
    };
    host.box = std::make_unique<Box>("box", &out);
    for (const auto& c : cases) {
        out.clear();
        const auto o = run(c.script);
        EXPECT_FALSE(o.ok) << c.script;
        EXPECT_EQ(o.line, c.line) << c.script;
        EXPECT_EQ(o.error, c.error) << c.script;
        // Lines before the bad one take effect, hence the "a" from the second case; "never" must
        // not appear, as it follows the failing line.
        EXPECT_TRUE(out.empty() || out == Lines{"a"}) << c.script;
    }
}

// Geometry reports give left, top, width, height and visibility. The last is the control's own
// flag: `box.more` reports 1 although its form reports 0.
TEST_F(Driver, ReportsNameTheirTargetAsWritten) {
    host.box = std::make_unique<Box>("box", &out);
    host.box->pic.image().setPixel(3, 4, tk::rgb(0x12, 0x34, 0x56));
    const auto o = run("geometry board\n"
                       "geometry host.open\n"
                       "geometry box.more\n"
                       "visible box\n"
                       "visible hidden\n"
                       "pixel box.pic 3 4\n");
    EXPECT_TRUE(o.ok) << o.error;
    EXPECT_EQ(out, (Lines{"board 50 60 100 80 1", "host.open 10 10 40 30 1",
                          "box.more 100 10 60 30 1", "box 0", "hidden 0", "#123456"}));
}

// Message answers and file answers are used up separately. The first click takes "yes" (6), then
// falls back to No (7) and OK (1); its file dialogs take the named path, then the bare `file`,
// which cancels with 32755. The second click takes "no yes", giving 7 6 1, and finds no file
// answers left.
TEST_F(Driver, DialogsTakeTheScriptsAnswersInOrder) {
    host.open.Click = [this] {
        const int a = tk::msgBox("Save \"it\"\nin C:\\x", tk::MbYesNo | tk::MbIconQuestion, "Q");
        const int b = tk::msgBox("Again", tk::MbYesNo, "Q");
        const int c = tk::msgBox("Done", 0, "");
        out.push_back(std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
        for (int i = 0; i < 2; ++i) {
            tk::CommonDialog d;
            d.cancelError = true;
            out.push_back(std::to_string(d.showOpen()) + " " + d.fileName);
        }
    };
    // The provider is set globally and belongs to this fixture's interpreter, so it has to be
    // replaced before the fixture is destroyed.
    tk::setDialogProvider(&interp.dialogs());
    const auto o =
        run("answer yes\nfile pics/a.jpg\nfile\nclick open\nanswer no yes\nclick open\n");
    tk::setDialogProvider(&testing_support::dialogs());
    EXPECT_TRUE(o.ok) << o.error;
    const std::string full = (std::filesystem::current_path() / "pics/a.jpg").native();
    EXPECT_EQ(out, (Lines{R"(msgbox 36 "Q" "Save \"it\"\nin C:\\x")", R"(msgbox 4 "Q" "Again")",
                          R"(msgbox 0 "Zolta" "Done")", "6 7 1", // none left: No, then OK
                          "0 " + full, "32755 ", R"(msgbox 36 "Q" "Save \"it\"\nin C:\\x")",
                          R"(msgbox 4 "Q" "Again")", R"(msgbox 0 "Zolta" "Done")", "7 6 1",
                          "32755 ", "32755 "})); // none left: Cancel
}

// A `#` starts a comment only at the beginning of a word, so `a#b` stays whole, and inside quotes
// it is plain text.
TEST(DriverWords, SplitLine) {
    struct Case {
        const char* line;
        Lines words;
    };
    const Case cases[] = {
        {"  press  tlrz\t10.5 -3  ", {"press", "tlrz", "10.5", "-3"}},
        {"file \"pics/a b #1.jpg\" # the dialog's answer", {"file", "pics/a b #1.jpg"}},
        {"echo a#b", {"echo", "a#b"}},
        {"echo \"\"", {"echo", ""}},
        {R"(echo "q\"\\\n")", {"echo", "q\"\\\n"}},
        {"# all comment", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(tk::drive::splitLine(c.line), c.words) << c.line;
    // Rejected in turn: a quote left open, an unknown escape, and text directly after a closing
    // quote.
    for (const char* bad : {"echo \"a", R"(echo "\q")", "echo \"a\"b"})
        EXPECT_THROW(tk::drive::splitLine(bad), tk::drive::ScriptError) << bad;
    // Quoting and then splitting must return the same text, even with quotes, a backslash and
    // line-end characters in it.
    const std::string odd = "a \"b\" \\ c\nd\r";
    EXPECT_EQ(tk::drive::splitLine("echo " + tk::drive::quoteText(odd)), (Lines{"echo", odd}));
}

// A press holds the pointer to its window: moves and the release reach the pressed box even
// when the script names another window, at the same point of the screen. Widgets get whole
// pixels: a fraction rounds to the nearest.
TEST(DriverMouse, PressGrabsItsWindow) {
    struct Target : tk::Form {
        tk::PictureBox box{*this, "box"};
        Lines log;
        explicit Target(const char* n) : Form(n, Borderless, 300, 200) {
            box.move(50, 40, 100, 80);
            auto note = [this](const char* what) {
                // Captures `what` by value because the handlers outlive the constructor call that
                // makes them.
                return [this, what](const tk::MouseArgs& a) {
                    // Moves with no button held are ignored, so only events belonging to a press
                    // are logged.
                    if (!a.button) return;
                    char buf[64];
                    std::snprintf(buf, sizeof buf, "%s %g,%g", what, double(a.x), double(a.y));
                    log.push_back(buf);
                };
            };
            box.MouseDown = note("down");
            box.MouseMove = note("move");
            box.MouseUp = note("up");
        }
    };
    Target a("ga"), b("gb");
    a.show();
    b.show();
    a.move(0, 0);
    // Form positions are in fifteenths of a pixel here: `b` lands 300 pixels right and 200 down,
    // just past the corner of `a`, so the two do not overlap.
    b.move(300 * 15, 200 * 15);
    tk::drive::press(a.box, 10.5f, 20.25f);
    // Relative to the box in `a`, the point is 300 + 10 - 50 = 260 across and 200 + 10 - 40 = 170
    // down, well outside its 100 x 80 area, yet the box still receives it.
    tk::drive::move(b, 10, 10); // screen (313, 213): in a's box (260, 170)
    tk::drive::release(b, 10, 10);
    EXPECT_EQ(a.log, (Lines{"down 11,20", "move 260,170", "up 260,170"}));
    EXPECT_TRUE(b.log.empty());
}

} // namespace
