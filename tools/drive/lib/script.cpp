/*
 * Turns lines of script text into input for the windows, questions about them and queued dialog
 * replies. A line is split into words, the first word picks a command from a table, and its
 * handler resolves form and control names before it acts or prints; a bad word or name throws
 * ScriptError. The session half reads the stream on its own thread and posts each line to the
 * user-interface thread, where it is run. The reader then sleeps until that line is answered, so
 * input is taken in step with the windows. The two threads meet in answered_ and stop_, which m_
 * guards; the stack of running commands and modal loops belongs to the user-interface thread.
 */
#include "drive/lib/script.h"

#include "drive/lib/drive.h"
#include "toolkit/platform/screen.h"
#include "toolkit/types.h"
#include "toolkit/widgets/access.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace tk::drive {

// Quotes count only at the start of a word and # only there too: echo "a b" c#d # x gives the
// three words echo, a b and c#d. An empty pair of quotes yields an empty word, which commands can
// tell from a missing one.
std::vector<std::string> splitLine(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    const size_t n = line.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (true) {
        while (i < n && blank(line[i])) ++i;
        // Blanks are already skipped here, so a # inside a word never reaches this test.
        if (i == n || line[i] == '#') break;
        std::string w;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    w += c;
                    continue;
                }
                // A backslash as the last character has nothing to escape; closed is still false,
                // so the line is refused as unterminated.
                if (i == n) break;
                const char e = line[i++];
                switch (e) {
                case 'n': w += '\n'; break;
                case 'r': w += '\r'; break;
                case 't': w += '\t'; break;
                case '"':
                case '\\': w += e; break;
                default: throw ScriptError(std::string("unknown escape \\") + e + " in quotes");
                }
            }
            if (!closed) throw ScriptError("unterminated quotes");
            // Text right behind the closing quote, as in "a"b, is refused rather than glued on or
            // taken as a second word.
            if (i < n && !blank(line[i])) throw ScriptError("a blank must follow closing quotes");
        } else {
            while (i < n && !blank(line[i])) w += line[i++];
        }
        words.push_back(std::move(w));
    }
    return words;
}

// Tabs and other bytes pass unchanged, since splitLine takes them literally between quotes; what
// is printed here can therefore be read back as one word.
std::string quoteText(const std::string& text) {
    std::string q = "\"";
    for (char c : text) {
        switch (c) {
        case '"': q += "\\\""; break;
        case '\\': q += "\\\\"; break;
        case '\n': q += "\\n"; break;
        case '\r': q += "\\r"; break;
        default: q += c;
        }
    }
    return q + '"';
}

// Red sits in the low byte, so 0x00FF8000 prints as #0080FF. The buffer holds exactly the #, six
// digits and the closing null.
std::string hexColor(Color c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", red(c), green(c), blue(c));
    return buf;
}

// ---- the interpreter

Interpreter::Interpreter(std::string defaultForm, std::function<void(const std::string&)> out)
    : defaultForm_(std::move(defaultForm)), out_(std::move(out)) {
    // This handler and the built-in commands hold a pointer to this object, so the interpreter
    // must stay at its address for as long as they can be called.
    dialogs_.onShown = [this](const ScriptedDialogs::Shown& s) {
        print("msgbox " + std::to_string(s.style) + " " + quoteText(s.title) + " " +
              quoteText(s.text));
    };
    addBuiltins();
}

// Assignment replaces an entry of the same name, so a caller can override a built-in command once
// the constructor has run.
void Interpreter::add(const std::string& name, std::string usageText, Command c) {
    commands_[name] = Entry{std::move(usageText), std::move(c)};
}

// A line without words does nothing. The handler gets the words after the command name, so its
// a[0] is the first argument.
void Interpreter::execute(const Args& words) {
    if (words.empty()) return;
    auto it = commands_.find(words[0]);
    if (it == commands_.end()) throw ScriptError("unknown command '" + words[0] + "'");
    it->second.run(Args(words.begin() + 1, words.end()));
}

// Always throws, which lets handlers call it as a check and carry on without a return. A name not
// in the table is shown as it stands.
void Interpreter::usage(const std::string& command) const {
    auto it = commands_.find(command);
    throw ScriptError("usage: " + (it == commands_.end() ? command : it->second.usage));
}

// The whole word must be used up, so 1.5x fails on p != end. from_chars ignores the locale and
// takes no leading plus or blank; it does accept inf and nan, which isfinite then refuses.
float Interpreter::number(const std::string& word) {
    float v = 0;
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, v);
    if (ec != std::errc() || p != end || !std::isfinite(v))
        throw ScriptError("'" + word + "' is not a number");
    return v;
}

// Fractions such as 3.0 stop at the point and are refused, and a value beyond int comes back as an
// error in ec instead of wrapping.
int Interpreter::integer(const std::string& word) {
    int v = 0;
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, v);
    if (ec != std::errc() || p != end) throw ScriptError("'" + word + "' is not a whole number");
    return v;
}

Form& Interpreter::form(const std::string& name) {
    Form* f = formByName(name);
    if (!f) throw ScriptError("no form named '" + name + "'");
    return *f;
}

// Splits at the first dot, so A.B.C means control B.C on form A. A bare name is tried as a control
// of the default form first and as a form second, so a control hides a form of the same name. For
// a form the result is nullptr with formOut set; a name that fits neither throws, so callers may
// use the form without a null test. An empty half is refused, which with an empty default form
// covers every bare name.
Control* Interpreter::control(const std::string& name, Form** formOut) {
    const size_t dot = name.find('.');
    const std::string fn = dot == std::string::npos ? defaultForm_ : name.substr(0, dot);
    const std::string cn = dot == std::string::npos ? name : name.substr(dot + 1);
    if (cn.empty() || fn.empty()) throw ScriptError("'" + name + "' is not a control name");
    Form* f = formByName(fn);
    if (dot == std::string::npos && (!f || !f->findControl(cn))) {
        if (Form* g = formByName(name)) {
            if (formOut) *formOut = g;
            return nullptr;
        }
    }
    if (!f) throw ScriptError("no form named '" + fn + "'");
    Control* c = f->findControl(cn);
    if (!c) throw ScriptError("no control '" + cn + "' on " + fn);
    if (formOut) *formOut = f;
    return c;
}

// For commands that send input to a control: a form's name, an unshown form or a hidden control
// throws before anything is sent. A blocking modal form only warns, and the input still goes out.
Control& Interpreter::shownControl(const std::string& name) {
    Form* f = nullptr;
    Control* c = control(name, &f);
    if (!c) throw ScriptError("'" + name + "' is a form, not a control");
    if (!f->isShown()) throw ScriptError("form " + f->name() + " is not shown");
    if (!c->shownOnScreen()) throw ScriptError("'" + name + "' is hidden");
    warnIfBlocked(*f);
    return *c;
}

// shownForms lists modal forms last, so the last modal one met is taken as the one that has the
// input. Nothing is said when that is f itself.
void Interpreter::warnIfBlocked(Form& f) {
    Form* innermost = nullptr;
    for (Form* g : shownForms())
        if (g->isModal()) innermost = g;
    if (innermost && innermost != &f)
        warn("the modal form " + innermost->name() + " blocks " + f.name() +
             ": the mouse does nothing there");
}

namespace {

// Returns 0 for any other word, which press treats as a usage error and release as a sign that the
// word is not a button.
int buttonNamed(const std::string& w) {
    if (w == "left") return LeftButton;
    if (w == "right") return RightButton;
    if (w == "middle") return MiddleButton;
    return 0;
}

// Six significant digits without trailing zeros: 120 prints as 120 and 12.50 as 12.5.
std::string num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}

} // namespace

void Interpreter::addBuiltins() {
    // Counts arguments without the command name. As usage throws, the code after a call may index
    // the words it asked for.
    auto nargs = [this](const Args& a, size_t lo, size_t hi, const char* cmd) {
        if (a.size() < lo || a.size() > hi) usage(cmd);
    };

    add("click", "click NAME", [=, this](const Args& a) {
        nargs(a, 1, 1, "click");
        tk::drive::click(shownControl(a[0]));
    });
    add("dblclick", "dblclick NAME", [=, this](const Args& a) {
        nargs(a, 1, 1, "dblclick");
        tk::drive::dblclick(shownControl(a[0]));
    });
    add("key", "key SEQUENCE", [=, this](const Args& a) {
        nargs(a, 1, 1, "key");
        if (!tk::drive::key(a[0])) throw ScriptError("'" + a[0] + "' is not one key");
    });
    add("press", "press NAME X Y [left|right|middle]", [=, this](const Args& a) {
        nargs(a, 3, 4, "press");
        const int b = a.size() == 4 ? buttonNamed(a[3]) : LeftButton;
        if (!b) usage("press");
        const float x = number(a[1]), y = number(a[2]);
        Form* f = nullptr;
        // The first lookup only tells a control from a form and fills f; shownControl then looks
        // the name up again to add its checks.
        if (control(a[0], &f)) {
            tk::drive::press(shownControl(a[0]), x, y, b);
        } else {
            if (!f->isShown()) throw ScriptError("form " + f->name() + " is not shown");
            warnIfBlocked(*f);
            tk::drive::pressForm(*f, x, y, b);
        }
        // Reached only when the press went through, so a refused one leaves the button that a
        // later release will let go of unchanged.
        lastButton_ = b;
    });
    add("move", "move [FORM] X Y", [=, this](const Args& a) {
        nargs(a, 2, 3, "move");
        Form& f = form(a.size() == 3 ? a[0] : defaultForm_);
        // Coordinates are counted from the end, so they are found with or without the leading form
        // name.
        tk::drive::move(f, number(a[a.size() - 2]), number(a[a.size() - 1]));
    });
    add("release", "release [FORM] X Y [left|right|middle]", [=, this](const Args& a) {
        Args r = a;
        int b = lastButton_;
        // The button is taken off before the words are counted, because both ends are optional: 10
        // 20 right leaves two words and the default form, Main 10 20 leaves three and the button
        // last pressed.
        if (!r.empty() && buttonNamed(r.back())) {
            b = buttonNamed(r.back());
            r.pop_back();
        }
        nargs(r, 2, 3, "release");
        Form& f = form(r.size() == 3 ? r[0] : defaultForm_);
        tk::drive::release(f, number(r[r.size() - 2]), number(r[r.size() - 1]), b);
    });

    add("drop", "drop [FORM] X Y PATH...", [=, this](const Args& a) {
        // The form is optional: a first word that is a number is X.
        bool named = false;
        // The same test as in number, without throwing. For 10 20 a.png X is at index 0; for Main
        // 10 20 a.png it is at 1. A form whose name reads as a number cannot be named here.
        if (!a.empty()) {
            float v;
            const char* end = a[0].data() + a[0].size();
            auto [p, ec] = std::from_chars(a[0].data(), end, v);
            named = ec != std::errc() || p != end;
        }
        const size_t at = named ? 1 : 0;
        // X, Y and at least one path must follow the optional form.
        if (a.size() < at + 3) usage("drop");
        Form& f = form(named ? a[0] : defaultForm_);
        if (!f.isShown()) throw ScriptError("form " + f.name() + " is not shown");
        std::vector<std::string> paths;
        for (size_t i = at + 2; i < a.size(); ++i)
            paths.push_back(a[i].empty() ? a[i] : std::filesystem::absolute(a[i]).native());
        Form* innermost = nullptr;
        for (Form* g : shownForms())
            if (g->isModal()) innermost = g;
        if (innermost && innermost != &f) {
            // The platform sends no drag to a window a modal form blocks.
            warnIfBlocked(f);
            return;
        }
        // Bad coordinates throw before the drop starts, while a form that declines the files gives
        // only a warning and the script goes on.
        if (!tk::drive::dropFiles(f, number(a[at]), number(a[at + 1]), paths))
            warn(f.name() + " refused the drop");
    });

    // Registers one command for each window action. The handler keeps the bare cmd pointer, so the
    // name passed in must outlive the interpreter, as a string literal does.
    auto windowManager = [=, this](const char* cmd, void (*act)(Form&)) {
        add(cmd, std::string(cmd) + " FORM", [=, this](const Args& a) {
            nargs(a, 1, 1, cmd);
            Form& f = form(a[0]);
            if (!f.isShown()) throw ScriptError("form " + a[0] + " is not shown");
            act(f);
        });
    };
    windowManager("close", tk::drive::closeBox);
    windowManager("minimize", tk::drive::minimize);
    windowManager("restore", tk::drive::restore);

    add("file", "file [PATH]", [=, this](const Args& a) {
        nargs(a, 0, 1, "file");
        // Without an argument an entry holding no path is queued, which stays distinct from a path
        // that is empty.
        if (a.empty()) return dialogs_.files.push_back(std::nullopt);
        // The real dialog hands back a full path.
        dialogs_.files.push_back(a[0].empty() ? a[0] : std::filesystem::absolute(a[0]).native());
    });
    // Fills a queue apart from that of file, so the two commands may be mixed in any order.
    add("savefile", "savefile [PATH]", [=, this](const Args& a) {
        nargs(a, 0, 1, "savefile");
        if (a.empty()) return dialogs_.saveFiles.push_back(std::nullopt);
        dialogs_.saveFiles.push_back(a[0].empty() ? a[0]
                                                  : std::filesystem::absolute(a[0]).native());
    });
    add("answer", "answer yes|no|ok ...", [=, this](const Args& a) {
        nargs(a, 1, size_t(-1), "answer");
        // Replies are collected first and queued together, so answer yes maybe queues nothing at
        // all.
        std::vector<int> ids;
        for (const auto& w : a) {
            if (w == "yes")
                ids.push_back(IdYes);
            else if (w == "no")
                ids.push_back(IdNo);
            else if (w == "ok")
                ids.push_back(IdOk);
            else
                usage("answer");
        }
        dialogs_.answers.insert(dialogs_.answers.end(), ids.begin(), ids.end());
    });

    add("geometry", "geometry NAME", [=, this](const Args& a) {
        nargs(a, 1, 1, "geometry");
        Form* f = nullptr;
        if (Control* c = control(a[0], &f)) {
            print(a[0] + " " + num(c->left()) + " " + num(c->top()) + " " + num(c->width()) + " " +
                  num(c->height()) + " " + (c->visible() ? "1" : "0"));
            return;
        }
        // A form: its outer window on the screen, in pixels.
        const float tx = Screen::twipsPerPixelX(), ty = Screen::twipsPerPixelY();
        // Form measures are divided by the twips in a pixel: at 15 twips, a left of 1500 prints as
        // 100.
        print(a[0] + " " + num(f->left() / tx) + " " + num(f->top() / ty) + " " +
              num(f->width() / tx) + " " + num(f->height() / ty) + " " +
              (f->isShown() ? "1" : "0"));
    });
    add("pixel", "pixel NAME X Y", [=, this](const Args& a) {
        nargs(a, 3, 3, "pixel");
        const int x = integer(a[1]), y = integer(a[2]);
        Form* f = nullptr;
        Control* c = control(a[0], &f);
        // The far edges lie outside: on 320 x 200 the last valid point is (319, 199).
        auto outside = [&](int w, int h) {
            if (x < 0 || y < 0 || x >= w || y >= h)
                throw ScriptError("(" + a[1] + ", " + a[2] + ") lies outside " + a[0] + " (" +
                                  std::to_string(w) + " x " + std::to_string(h) + ")");
        };
        // A picture box is read from its own image, the others from what the form shows. For a
        // form c is null, the cast gives null too, and the last branch is taken.
        if (auto* pb = dynamic_cast<const PictureBox*>(c)) {
            const Surface& s = pb->image();
            outside(s.width(), s.height());
            print(hexColor(s.pixel(x, y)));
        } else if (c) {
            outside(c->w(), c->h());
            // The control's corner in form pixels, added below because screenPixel counts from the
            // form's client area.
            int fx, fy;
            c->formRect(fx, fy);
            print(hexColor(screenPixel(*f, fx + x, fy + y)));
        } else {
            outside(int(f->scaleWidth()), int(f->scaleHeight()));
            print(hexColor(screenPixel(*f, x, y)));
        }
    });
    add("shot", "shot FORM PATH", [=, this](const Args& a) {
        nargs(a, 2, 2, "shot");
        Form& f = form(a[0]);
        if (!f.isShown()) throw ScriptError("form " + a[0] + " is not shown");
        if (!tk::drive::shot(f, a[1])) throw ScriptError("cannot write " + a[1]);
    });
    add("ratio", "ratio R", [=, this](const Args& a) {
        nargs(a, 1, 1, "ratio");
        const double r = std::strtod(a[0].c_str(), nullptr);
        // Written as a negated range so that NaN, for which both comparisons are false, is refused
        // as well.
        if (!(r >= 0 && r <= 8)) usage("ratio");
        tk::setDeviceRatio(r);
    });
    add("wait", "wait MS", [=, this](const Args& a) {
        nargs(a, 1, 1, "wait");
        const int ms = integer(a[0]);
        if (ms < 0) usage("wait");
        // Events run meanwhile under this command. Should one of them open a modal form, the
        // session answers this line at once and runs the next lines inside that form.
        tk::drive::wait(ms);
    });

    add("echo", "echo [TEXT]", [=, this](const Args& a) {
        std::string s;
        for (const auto& w : a) s += (s.empty() ? "" : " ") + w;
        print(s);
    });
    add("tag", "tag NAME", [=, this](const Args& a) {
        nargs(a, 1, 1, "tag");
        Control* c = control(a[0]);
        if (!c) throw ScriptError("'" + a[0] + "' is a form, not a control");
        print(a[0] + " " + c->tag);
    });
    add("visible", "visible NAME", [=, this](const Args& a) {
        nargs(a, 1, 1, "visible");
        Form* f = nullptr;
        Control* c = control(a[0], &f);
        print(a[0] + " " + ((c ? c->visible() : f->isShown()) ? "1" : "0"));
    });
    add("enabled", "enabled NAME", [=, this](const Args& a) {
        nargs(a, 1, 1, "enabled");
        Control* c = control(a[0]);
        if (!c) throw ScriptError("'" + a[0] + "' is a form, not a control");
        print(a[0] + " " + (c->enabled() ? "1" : "0"));
    });
    add("caption", "caption NAME", [=, this](const Args& a) {
        nargs(a, 1, 1, "caption");
        Form* f = nullptr;
        Control* c = control(a[0], &f);
        if (!c) return print(a[0] + " " + quoteText(f->caption()));
        if (auto* l = dynamic_cast<Label*>(c)) return print(a[0] + " " + quoteText(l->caption));
        if (auto* b = dynamic_cast<CommandButton*>(c))
            return print(a[0] + " " + quoteText(b->caption()));
        throw ScriptError("'" + a[0] + "' has no caption");
    });
    add("tooltip", "tooltip NAME", [=, this](const Args& a) {
        nargs(a, 1, 1, "tooltip");
        Control* c = control(a[0]);
        if (!c) throw ScriptError("'" + a[0] + "' is a form, not a control");
        print(a[0] + " " + quoteText(c->toolTip()));
    });
    add("value", "value NAME", [=, this](const Args& a) {
        nargs(a, 1, 1, "value");
        Control* c = control(a[0]);
        // A form's name gives null, both casts fail, and it ends in the same error as a control
        // without a value.
        if (auto* o = dynamic_cast<OptionButton*>(c))
            return print(a[0] + " " + (o->value() ? "1" : "0"));
        if (auto* s = dynamic_cast<HScrollBar*>(c))
            return print(a[0] + " " + std::to_string(s->value()));
        throw ScriptError("'" + a[0] + "' has no value");
    });
    add("pointer", "pointer", [=, this](const Args& a) {
        nargs(a, 0, 0, "pointer");
        print("pointer " + std::to_string(Screen::mousePointer()));
    });
    add("accessible", "accessible [FORM]", [=, this](const Args& a) {
        nargs(a, 0, 1, "accessible");
        std::vector<tk::access::Node> nodes;
        if (!a.empty()) {
            nodes = tk::access::tree(form(a[0]));
        } else {
            // With no form named, an open modal tree comes first, then the last of the shown
            // forms; with neither, only the end line is printed.
            nodes = tk::access::modalTree();
            const auto shown = shownForms();
            if (nodes.empty() && !shown.empty()) nodes = tk::access::tree(*shown.back());
        }
        for (const auto& n : nodes) {
            // Two blanks for each level of depth. The number of lines varies, so the closing end
            // tells whoever reads the output where the answer stops.
            std::string line(size_t(n.depth) * 2, ' ');
            line += n.role + " " + quoteText(n.name) + " " + quoteText(n.description);
            for (const auto& s : n.states) line += " " + s;
            print(line);
        }
        print("end");
    });
    add("forms", "forms", [=, this](const Args& a) {
        nargs(a, 0, 0, "forms");
        std::string s = "forms";
        // A star marks a modal form, as in: forms Main Options*
        for (Form* f : shownForms()) s += " " + f->name() + (f->isModal() ? "*" : "");
        print(s);
    });
}

// ---- the session

Session::Session(Interpreter& interp) : interp_(interp) {}

// The flag is set under the lock so that a reader between its test and its sleep cannot miss the
// wake-up. The join is needed because destroying a std::thread that is still joinable ends the
// program; after a completed run there is nothing left to join.
Session::~Session() {
    {
        std::lock_guard lk(m_);
        stop_ = true;
    }
    cv_.notify_all();
    if (reader_.joinable()) reader_.join();
}

// Good for one run: done_, stop_ and the outcome are not reset afterwards. Returns once the loop
// has been left and the reader joined.
Session::Outcome Session::run(std::istream& in) {
    // Must exist before the reader starts, which posts to it, and is created here so that the
    // posted calls run on this thread. It is let go only after the join, when nobody can post any
    // more.
    context_ = std::make_unique<QObject>();
    setModalHooks([this] { modalEntered(); }, [this] { modalLeft(); });
    QEventLoop loop;
    quit_ = [&loop] { loop.quit(); };
    reader_ = std::thread([this, &in] { read(in); });
    if (!done_) loop.exec();
    // The function refers to the local loop and must not outlive it.
    quit_ = nullptr;
    {
        std::lock_guard lk(m_);
        stop_ = true;
    }
    cv_.notify_all();
    reader_.join();
    setModalHooks({}, {});
    context_.reset();
    return outcome_;
}

// Runs on the reader thread and touches no form or command; lines leave it as copies in queued
// calls. The end item is posted only after the last line has been answered.
void Session::read(std::istream& in) {
    int n = 0;
    std::string text;
    auto post = [this](Item item) {
        QMetaObject::invokeMethod(
            context_.get(), [this, item] { arrive(item); }, Qt::QueuedConnection);
    };
    while (std::getline(in, text)) {
        // Counted before blank and comment lines are skipped, so numbers in errors and warnings
        // match the script.
        ++n;
        const size_t first = text.find_first_not_of(" \t\r");
        if (first == std::string::npos || text[first] == '#') continue;
        post(Item{n, text, false});
        std::unique_lock lk(m_);
        cv_.wait(lk, [&] { return stop_ || answered_ >= n; });
        if (stop_) return;
    }
    post(Item{n, {}, true});
}

// A call already queued when the session finished still arrives, and is dropped here.
void Session::arrive(Item item) {
    if (done_) return;
    pending_.push_back(std::move(item));
    pump();
}

bool Session::canRun() const {
    // A line runs at the top level, or inside a modal loop that the running command waits on
    // and that is not already on its way out; never under a command that merely lets events
    // run.
    if (!running_.empty() && running_.back()->modal == 0) return false;
    // An entry is null when modalEntered found no form for the loop; there is then nothing that
    // could be closing, and lines may run.
    return modals_.empty() || !modals_.back() || modals_.back()->isShown();
}

void Session::pump() {
    while (!done_ && canRun()) {
        if (owed_) {
            answer(owed_);
            owed_ = 0;
        }
        if (pending_.empty()) break;
        // Copied and removed before it runs, because a nested pump or finish changes the queue
        // meanwhile.
        const Item item = pending_.front();
        pending_.pop_front();
        exec(item);
    }
}

// Any std::exception from a command, not just ScriptError, makes this the bad line and ends the
// session.
void Session::exec(const Item& item) {
    if (item.end) {
        finish(Outcome{});
        return;
    }
    // Lives on this call's stack while running_ points to it, so each way out of this function
    // must pop it first.
    Running r{item.line};
    running_.push_back(&r);
    // A nested line changes the number that warnings carry; putting it back lets the outer command
    // go on warning under its own.
    const int outer = interp_.line();
    interp_.setLine(item.line);
    auto pop = [&] {
        running_.pop_back();
        interp_.setLine(outer);
    };
    try {
        interp_.execute(splitLine(item.text));
    } catch (const std::exception& e) {
        // Popped before finish, whose handler should not find a command that has already failed
        // among the running ones.
        pop();
        finish(Outcome{false, item.line, e.what()});
        return;
    } catch (...) {
        pop();
        throw;
    }
    pop();
    // A line that closed a modal form is answered only once the command that opened it has
    // returned too, so the next line sees everything that closing caused.
    if (!r.answered) owed_ = std::max(owed_, item.line);
}

void Session::answer(int line) {
    {
        std::lock_guard lk(m_);
        // Keeps the highest number, so a late answer to an outer, earlier line cannot take back
        // one already given.
        answered_ = std::max(answered_, line);
    }
    cv_.notify_all();
}

// The first outcome stands. If a line fails inside a modal loop and the outer command then fails
// as well, the second call changes nothing.
void Session::finish(const Outcome& o) {
    if (done_) return;
    done_ = true;
    outcome_ = o;
    pending_.clear();
    {
        std::lock_guard lk(m_);
        stop_ = true;
    }
    cv_.notify_all();
    // A handler set with onFinished replaces the quit, so run goes on spinning its loop until
    // something else ends it.
    if (finished_)
        finished_(o);
    else if (quit_)
        quit_();
}

// The form just entered is the modal one not yet listed. With none found, null is pushed all the
// same, so that modalLeft has an entry to pop for each loop.
void Session::modalEntered() {
    Form* entered = nullptr;
    for (Form* f : forms())
        if (f->isModal() && std::find(modals_.begin(), modals_.end(), f) == modals_.end())
            entered = f;
    modals_.push_back(entered);
    if (!running_.empty()) {
        Running* top = running_.back();
        ++top->modal;
        // The opening command cannot return until its loop ends, and the reader would wait for it
        // without ever sending the line that closes the form. It is therefore answered now, once,
        // even if it opens further loops.
        if (!top->answered) {
            top->answered = true;
            answer(top->line);
        }
    }
    // Lines and answers held back meanwhile go on once the modal loop spins.
    QMetaObject::invokeMethod(
        context_.get(), [this] { pump(); }, Qt::QueuedConnection);
}

void Session::modalLeft() {
    if (!modals_.empty()) modals_.pop_back();
    // The test for zero covers a loop entered while no command was running, which was counted
    // under none.
    if (!running_.empty() && running_.back()->modal > 0) --running_.back()->modal;
    // Queued, so the code leaving the loop unwinds first. Where no command opened the loop, no
    // outer pump is waiting to go on, and this call is what resumes the lines held back.
    QMetaObject::invokeMethod(
        context_.get(), [this] { pump(); }, Qt::QueuedConnection);
}

} // namespace tk::drive
