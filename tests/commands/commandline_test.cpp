// Which picture a command line names, and which words are the game's, Qt's or errors.
#include "commands/commandline.h"

#include <gtest/gtest.h>

namespace {

using Action = CommandLine::Action;

TEST(CommandLineRead, PicksThePictureAndLeavesQtItsOptions) {
    const struct {
        std::vector<std::string> args;
        Action action;
        std::string picture;
    } cases[] = {
        {{}, Action::Play, ""},
        {{"a.jpg"}, Action::Play, "a.jpg"},
        {{"a.jpg", "b.jpg"}, Action::Play, "a.jpg"}, // one picture opens, as ever
        {{"--", "--help"}, Action::Play, "--help"},
        {{"--", "-"}, Action::Play, "-"},
        {{"-"}, Action::Play, "-"},
        {{"a.jpg", "--", "--help"}, Action::Play, "a.jpg"},
        {{"--"}, Action::Play, ""},
        {{"-platform", "offscreen", "x.jpg"}, Action::Play, "x.jpg"},
        {{"--display=:1", "x.jpg"}, Action::Play, "x.jpg"},
        {{"-platform"}, Action::Play, ""}, // Qt says what is missing
        {{"-reverse", "x.jpg"}, Action::Play, "x.jpg"},
        {{"-style", "--help"}, Action::Play, ""}, // the style's name, whatever it looks like
        {{"x.jpg", "--version"}, Action::Version, ""},
        {{"--help", "--frob"}, Action::Help, ""},
        {{"--frob", "--help"}, Action::Error, ""},
        {{"-help"}, Action::Error, ""},
        {{"--picture=x.jpg"}, Action::Error, ""},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        const CommandLine got = readCommandLine(c.args);
        EXPECT_EQ(got.action, c.action);
        EXPECT_EQ(got.picture, c.picture);
        EXPECT_EQ(got.error.empty(), c.action != Action::Error);
    }
}

} // namespace
