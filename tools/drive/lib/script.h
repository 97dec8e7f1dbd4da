// The script language of the driver: one command a line, answered before the next line is
// read, and still answered while a modal form waits (the lines then run inside its loop).
#pragma once

#include "toolkit/widgets/controls.h"
#include "toolkit/widgets/dialogs.h"
#include "toolkit/widgets/form.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class QObject;

namespace tk::drive {

// A line the driver cannot carry out; the message names what is wrong.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Splits a line into words: blanks separate them, "..." makes one word of anything (escapes:
// \" \\ \n \r \t), and a word that starts with # begins a comment to the end of the line.
std::vector<std::string> splitLine(const std::string& line);
// The text in double quotes, with " \ and line breaks escaped as splitLine reads them.
std::string quoteText(const std::string& text);
// "#RRGGBB" of a 0x00BBGGRR colour.
std::string hexColor(Color c);

// The commands, run on the user-interface thread. A bare control name is one of the default
// form's controls; "form.control" names another form's.
class Interpreter {
public:
    using Args = std::vector<std::string>;
    using Command = std::function<void(const Args& args)>;

    Interpreter(std::string defaultForm, std::function<void(const std::string&)> out);

    // Adds or replaces a command; usage is shown when its arguments are wrong.
    void add(const std::string& name, std::string usage, Command c);
    // Runs one line's words (words[0] is the command); throws ScriptError.
    void execute(const Args& words);

    void print(const std::string& line) { out_(line); }
    // Hints that do not stop the script (a click on a window a modal form blocks), with the
    // number of the line running.
    void onWarning(std::function<void(int line, const std::string&)> w) { warn_ = std::move(w); }
    void warn(const std::string& text) {
        if (warn_) warn_(line_, text);
    }
    int line() const { return line_; }
    void setLine(int n) { line_ = n; }
    // The dialogs the game sees; install them with setDialogProvider.
    ScriptedDialogs& dialogs() { return dialogs_; }

    Form& form(const std::string& name);
    // A control, or nullptr when the name is a form's.
    Control* control(const std::string& name, Form** form = nullptr);
    // Reasons a command cannot take its arguments; they throw ScriptError.
    [[noreturn]] void usage(const std::string& command) const;
    static float number(const std::string& word);
    static int integer(const std::string& word);

private:
    struct Entry {
        std::string usage;
        Command run;
    };
    void addBuiltins();
    Control& shownControl(const std::string& name);
    void warnIfBlocked(Form& f);

    std::string defaultForm_;
    std::function<void(const std::string&)> out_;
    std::function<void(int, const std::string&)> warn_;
    int line_ = 0;
    ScriptedDialogs dialogs_;
    std::map<std::string, Entry> commands_;
    int lastButton_ = LeftButton; // what a release lets go of unless it names a button
};

// Feeds an interpreter from a stream read on its own thread, one line at a time. A line is
// answered when its command returns, or as soon as it opens a modal form that waits, so the
// next lines act in that form; the line that closes such a form is answered when the command
// that opened it returns. No line runs while a command runs outside a modal wait (one that
// merely lets events run).
class Session {
public:
    struct Outcome {
        bool ok = true;
        int line = 0; // the bad line
        std::string error;
    };

    explicit Session(Interpreter& interp);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Called on the user-interface thread at the end of the input or at a bad line, wherever
    // the session then is (perhaps inside a modal loop). The default leaves run().
    void onFinished(std::function<void(const Outcome&)> f) { finished_ = std::move(f); }
    // Reads and runs `in` until its end or a bad line; runs the event loop meanwhile.
    Outcome run(std::istream& in);

private:
    struct Item {
        int line;
        std::string text;
        bool end;
    };
    struct Running {
        int line;
        bool answered = false;
        int modal = 0; // modal loops now waiting under this command
    };
    void read(std::istream& in);
    void arrive(Item item);
    bool canRun() const;
    void pump();
    void exec(const Item& item);
    void answer(int line);
    void finish(const Outcome& o);
    void modalEntered();
    void modalLeft();

    Interpreter& interp_;
    std::function<void(const Outcome&)> finished_;
    std::unique_ptr<QObject> context_; // receives the reader's lines
    std::thread reader_;
    std::mutex m_;
    std::condition_variable cv_;
    int answered_ = 0;
    bool stop_ = false;
    // User-interface thread only.
    std::vector<Running*> running_;
    std::deque<Item> pending_;
    std::vector<Form*> modals_; // the modal loops now running, innermost last
    int owed_ = 0;              // a line that returned but is not answered yet
    bool done_ = false;
    Outcome outcome_;
    std::function<void()> quit_;
};

} // namespace tk::drive
