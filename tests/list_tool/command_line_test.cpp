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
        {},
        {"frob"},
        {"new"},
        {"new", "0"},
        {"new", "9"},
        {"new", "three"},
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
        {"stats", "1"},
    };
    put_list(3, "1,kept,OK\r\n");
    for (const std::vector<std::string>& arguments : cases) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        RunResult wrong = tool(arguments, "apple\n");
        EXPECT_EQ(wrong.exit_status, 2);
        EXPECT_EQ(wrong.output, "");
        EXPECT_NE(wrong.errors.find("Run with --help for more information."), std::string::npos) << wrong.errors;
    }
    EXPECT_EQ(list(3), "1,kept,OK\r\n");
    EXPECT_EQ(names(), std::vector<std::string>{"zelta_list3.txt"});
}

TEST_F(CommandLine, HelpAndVersion)
{
    RunResult help = tool({"--help"});
    EXPECT_EQ(help.exit_status, 0);
    for (const char* command : {"new", "export", "check", "reset", "focus", "shuffle", "stats"})
        EXPECT_NE(help.output.find(std::string("  ") + command + " "), std::string::npos) << command;
    for (const char* command : {"new", "export", "check", "reset", "focus", "shuffle", "stats"}) {
        RunResult own = tool({command, "--help"});
        EXPECT_EQ(own.exit_status, 0);
        EXPECT_NE(own.output.find(std::string("Usage: zelta-list ") + command), std::string::npos) << own.output;
    }
    RunResult version = tool({"--version"});
    EXPECT_EQ(version.exit_status, 0);
    EXPECT_EQ(version.output, "zelta-list 1.0.0\n");
    EXPECT_EQ(names(), std::vector<std::string>{});
}

}  // namespace
