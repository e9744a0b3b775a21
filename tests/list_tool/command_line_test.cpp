// zelta-list's command line: usage errors, --help and --version.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tool_session.h"

namespace {

class CommandLine : public ToolSession {};

TEST_F(CommandLine, UsageErrorsExitWithTwoAndTouchNothing)
{
    const std::vector<std::vector<std::string>> cases = {
        {"new"},
        {"new", "0"},
        {"new", "9"},
        {"new", "three"},
        {"new", "4-1"},
        {"new", "1-9"},
        {"new", "1-"},
        {"export", "1-2-3"},
        {"check", "2-1"},
        {"new", "3", "words.txt", "more.txt"},
        {"new", "3", "--encoding", "latin1"},
        {"new", "3", "--forse"},
        {"export"},
        {"export", "1", "2"},
        {"reset", "-1"},
        {"check", "1", "12"},
        {"focus"},
        {"shuffle", "1", "--seed"},
        {"shuffle", "1", "--seed", "x"},
        {"stats", "1", "2"},
        {"stats", "0-3"},
    };
    put_list(3, "1,kept,OK\r\n");
    for (const std::vector<std::string>& arguments : cases) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        RunResult wrong = tool(arguments, "apple\n");
        EXPECT_EQ(wrong.exit_status, 2);
        EXPECT_EQ(wrong.output, "");
        EXPECT_EQ(wrong.errors.rfind("zelta-list: ", 0), 0u) << wrong.errors;
        EXPECT_NE(wrong.errors.find("\nRun 'zelta-list help " + arguments[0] + "' for what it takes.\n"),
                  std::string::npos)
            << wrong.errors;
    }
    EXPECT_EQ(list(3), "1,kept,OK\r\n");
    EXPECT_EQ(names(), std::vector<std::string>{"zelta_list3.txt"});
}

TEST_F(CommandLine, AListOrARange)
{
    struct Case {
        const char* given;
        const char* why;
    } cases[] = {
        {"9", "\"9\" is no list: the lists are 1 to 8, and a range of them is written as 1-4"},
        {"three", "\"three\" is no list: the lists are 1 to 8, and a range of them is written as 1-4"},
        {"4-1", "\"4-1\" is no list: the lists are 1 to 8, and a range goes up, as 1-4 does"},
        {"+3", "\"+3\" is no list: the lists are 1 to 8, and a range of them is written as 1-4"},
        {"1\x1b[2J", "\"1\\x1B[2J\" is no list: the lists are 1 to 8, and a range of them is written as 1-4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        RunResult wrong = tool({"export", c.given});
        EXPECT_EQ(wrong.exit_status, 2);
        EXPECT_EQ(wrong.errors,
                  std::string("zelta-list: N: ") + c.why + "\nRun 'zelta-list help export' for what it takes.\n");
    }
}

TEST_F(CommandLine, WhatIsMissingOrWrongIsSaid)
{
    EXPECT_EQ(tool({"reset"}).errors, "zelta-list: N is missing: a list, 1 to 8, or a range of them, as 1-4\n"
                                      "Run 'zelta-list help reset' for what it takes.\n");
    EXPECT_EQ(tool({"shuffle", "1", "--seed", "x"}).errors, "zelta-list: --seed takes a whole number, such as 7\n"
                                                            "Run 'zelta-list help shuffle' for what it takes.\n");
}

// A command that is none, or none at all: the commands, and where to read more.
TEST_F(CommandLine, WhatIsNoCommandIsNamed)
{
    const std::string commands = "the commands are new, add, edit, export, check, reset, focus, shuffle, stats, drill "
                                 "and help\n"
                                 "Run 'zelta-list help' for what each command takes.\n";
    struct Case {
        std::vector<std::string> arguments;
        std::string errors;
    } cases[] = {
        {{}, "zelta-list: a command is needed; " + commands},
        {{"frob"}, "zelta-list: \"frob\" is no command; " + commands},
        {{"frob", "--help"}, "zelta-list: \"frob\" is no command; " + commands},
        {{"--frob"}, "zelta-list: \"--frob\" is no command; " + commands},
        {{"a\x1b[2Jz"}, "zelta-list: \"a\\x1B[2Jz\" is no command; " + commands},
        {{"help", "frob"}, "zelta-list: \"frob\" is no command; " + commands},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        RunResult wrong = tool(c.arguments);
        EXPECT_EQ(wrong.exit_status, 2);
        EXPECT_EQ(wrong.output, "");
        EXPECT_EQ(wrong.errors, c.errors);
    }
    EXPECT_EQ(names(), std::vector<std::string>{});
}

TEST_F(CommandLine, HelpAndVersion)
{
    const std::vector<std::string> commands = {"new",   "add",   "edit",    "export", "check",
                                               "reset", "focus", "shuffle", "stats",  "help"};
    RunResult help = tool({"--help"});
    EXPECT_EQ(help.exit_status, 0);
    EXPECT_EQ(help.output.substr(0, help.output.find('\n')),
              "Commands for the word lists of zelta, the vocabulary drill: new, add, edit, export, check, reset, "
              "focus, shuffle, stats, drill and help.");
    for (const std::string& command : commands)
        EXPECT_NE(help.output.find("\n  " + command + " "), std::string::npos) << command;
    EXPECT_EQ(tool({"help"}).output, help.output);
    EXPECT_EQ(tool({"-h"}).output, help.output);
    for (const std::string& command : commands) {
        RunResult own = tool({command, "--help"});
        EXPECT_EQ(own.exit_status, 0);
        EXPECT_NE(own.output.find("\nUsage: zelta-list " + command + " "), std::string::npos) << own.output;
        RunResult asked = tool({"help", command});
        EXPECT_EQ(asked.exit_status, 0);
        EXPECT_EQ(asked.output, own.output);
    }
    for (const char* flag : {"--version", "-v"}) {
        RunResult version = tool({flag});
        EXPECT_EQ(version.exit_status, 0);
        EXPECT_EQ(version.output, "zelta-list 1.0.0\n");
    }
    EXPECT_EQ(names(), std::vector<std::string>{});
}

}  // namespace
