// zelta-list's command line: usage errors, --help and --version.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tool_session.h"

namespace {

// Like the other suites on ToolSession, it adds a name and no members.
class CommandLine : public ToolSession {};

TEST_F(CommandLine, UsageErrorsExitWithTwoAndTouchNothing)
{
    // Each case starts with a real command, because the loop builds the expected hint, 'zelta-list
    // help <command>', from arguments[0]. Names that are no command get another ending and are
    // tested in WhatIsNoCommandIsNamed.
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
        {"drill", "extra"},
        {"new", "3", "--encoding="},
        {"new", "3", "--force=maybe"},
        {"shuffle", "1", "--seed", "1", "--seed", "2"},
        {"help", "new", "extra"},
    };
    // List 3 is there for the cases of "new 3" to damage, should one of them be carried out in
    // spite of its error.
    put_list(3, "1,kept,OK\r\n");
    for (const std::vector<std::string>& arguments : cases) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        // The input holds a good word, so a command that wrongly went ahead would have something
        // to write.
        RunResult wrong = tool(arguments, "apple\n");
        EXPECT_EQ(wrong.exit_status, 2);
        EXPECT_EQ(wrong.output, "");
        // rfind with position 0 can match at the start alone, so this asks whether the message
        // begins with the program's name.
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
    // "9" and "three" get the same reason, while "4-1" is well formed but falls, and gets its own.
    // "+3" is refused although many number parsers take a sign. The escape byte comes back as the
    // text \x1B, so a message cannot send control sequences to the terminal.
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
        // "N" is what the messages call the argument that names a list. The whole text is
        // compared, hint included.
        EXPECT_EQ(wrong.errors,
                  std::string("zelta-list: N: ") + c.why + "\nRun 'zelta-list help export' for what it takes.\n");
    }
}

// Each kind of usage error that the command line finds, in the words of
// every other message, for whatever command and option it is of.
TEST_F(CommandLine, WhatIsMissingOrWrongIsSaid)
{
    // Shared by two cases below: --encoding without a value and --encoding with an unknown one
    // must list the same names.
    const std::string encodings = "utf-8 or utf8 for UTF-8, cp932, sjis, shift_jis, shift-jis, windows-31j or ms932 "
                                  "for code page 932, in any case";
    // Some cases settle what is said when more than one answer is possible. With a file too many
    // and a misspelled option, the option is reported. "-2" after a list counts as an argument too
    // many, not as an option. "--Force=1" is named without its value. Two unknown options share
    // one message. "-f" gets no suggestion. The largest seed is 2^64 - 1, the top of an unsigned
    // 64-bit number.
    struct Case {
        std::vector<std::string> arguments;
        std::string said;
    } cases[] = {
        {{"reset"}, "N is missing: a list, 1 to 8, or a range of them, as 1-4"},
        {{"edit"}, "N is missing: a list, 1 to 8"},
        {{"edit", "1-2"}, "N: \"1-2\" is a range: give one list, 1 to 8"},
        {{"new", "1", "--format", "xml"},
         "--format: \"xml\" is no format that new takes; it takes words, tsv or csv, "
         "in any case"},
        {{"new", "1", "--format"}, "--format needs a value: words, tsv or csv"},
        {{"shuffle", "1", "--seed", "x"},
         "--seed: \"x\" is no seed: give a whole number from 0 to 18446744073709551615, such as 7"},
        {{"shuffle", "1", "--seed"}, "--seed needs a value: a whole number, such as 7"},
        {{"shuffle", "1", "--seed", "1", "--seed", "2"}, "--seed is given 2 times; give it once"},
        {{"new", "1", "--encoding"}, "--encoding needs a value: " + encodings},
        {{"new", "1", "--encoding", "latin1"},
         "--encoding: \"latin1\" is no encoding that zelta-list knows; it takes " + encodings},
        {{"new", "1", "--force=maybe"}, "--force takes no value, not \"maybe\""},
        {{"drill", "extra"}, "drill takes no arguments: \"extra\" is one too many"},
        {{"drill", "a", "b"}, "drill takes no arguments: \"a\" and \"b\" are too many"},
        {{"export", "1", "2"}, "export takes no more arguments: \"2\" is one too many"},
        {{"export", "1", "-2"}, "export takes no more arguments: \"-2\" is one too many"},
        {{"help", "new", "extra"}, "help takes no more arguments: \"extra\" is one too many"},
        {{"new", "3", "--forse"}, "new has no option \"--forse\"; did you mean \"--force\"?"},
        {{"new", "3", "--Force=1"}, "new has no option \"--Force\"; did you mean \"--force\"?"},
        {{"new", "3", "a.txt", "b.txt", "--forse"}, "new has no option \"--forse\"; did you mean \"--force\"?"},
        {{"new", "3", "-f"}, "new has no option \"-f\""},
        {{"check", "--x", "--y\x1b"}, "check has no option \"--x\" or \"--y\\x1B\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        RunResult wrong = tool(c.arguments);
        EXPECT_EQ(wrong.exit_status, 2);
        EXPECT_EQ(wrong.errors,
                  "zelta-list: " + c.said + "\nRun 'zelta-list help " + c.arguments[0] + "' for what it takes.\n");
    }
}

// --encoding takes the usual names of each encoding, in any case.
TEST_F(CommandLine, EveryNameOfAnEncoding)
{
    // The input is already in code page 932, so the word's two bytes must reach the list as they
    // are. Read as UTF-8 they would be invalid, as 0x95 cannot start a character there.
    for (const char* name : {"cp932", "sjis", "shift_jis", "shift-jis", "windows-31j", "ms932", "CP932", "Shift_JIS",
                             "Windows-31J", "MS932", "SJIS"}) {
        SCOPED_TRACE(name);
        // --force is needed from the second name on, when list 1 exists from the pass before.
        RunResult made = tool({"new", "1", "--force", "--encoding", name}, "\x95\x5C\tOK\n");
        EXPECT_EQ(made.exit_status, 0) << made.errors;
        EXPECT_EQ(list(1), "1,\x95\x5C,OK\r\n");
    }
    for (const char* name : {"utf-8", "utf8", "UTF-8", "UTF8", "Utf-8"}) {
        SCOPED_TRACE(name);
        // The status is NO here and was OK above, so a list left over from the first loop cannot
        // pass for the result of this one.
        RunResult made = tool({"new", "1", "--force", "--encoding", name}, "表\tNO\n");
        EXPECT_EQ(made.exit_status, 0) << made.errors;
        EXPECT_EQ(list(1), "1,\x95\x5C,NO\r\n");
    }
}

// A command that is none, or none at all: the commands, and where to read more.
TEST_F(CommandLine, WhatIsNoCommandIsNamed)
{
    const std::string run_help = "Run 'zelta-list help' for what each command takes.\n";
    // Ends in run_help, so a case that lists the commands needs nothing after it. The cases with a
    // suggestion use run_help alone, as they name one command in place of the whole list.
    const std::string commands =
        "the commands are new, add, edit, export, check, reset, focus, shuffle, stats, drill and help\n" + run_help;
    // A suggestion needs a name that is near for its length: "chekc" and "exprto" have letters out
    // of order, "nw" lacks one, and "Stats" differs by case. "set" is two letters short of "reset"
    // and gets none, nor does "x". After help, a name is judged just as it is in the place of the
    // command.
    struct Case {
        std::vector<std::string> arguments;
        std::string errors;
    } cases[] = {
        {{}, "zelta-list: a command is needed; " + commands},
        {{"frob"}, "zelta-list: \"frob\" is no command; " + commands},
        {{"frob", "--help"}, "zelta-list: \"frob\" is no command; " + commands},
        // An option before the command, where only --help and --version go.
        {{"--frob"},
         "zelta-list: \"--frob\" is no option of zelta-list itself, which takes --help and --version: a "
         "command's options go after it, as in 'zelta-list new 1 --force'; " +
             commands},
        {{"a\x1b[2Jz"}, "zelta-list: \"a\\x1B[2Jz\" is no command; " + commands},
        {{"help", "frob"}, "zelta-list: \"frob\" is no command; " + commands},
        {{"x"}, "zelta-list: \"x\" is no command; " + commands},
        {{"set"}, "zelta-list: \"set\" is no command; " + commands},
        // A command a slip or two from one, as typing makes them, is named.
        {{"stat"}, "zelta-list: \"stat\" is no command; did you mean \"stats\"?\n" + run_help},
        {{"Stats"}, "zelta-list: \"Stats\" is no command; did you mean \"stats\"?\n" + run_help},
        {{"chekc", "1"}, "zelta-list: \"chekc\" is no command; did you mean \"check\"?\n" + run_help},
        {{"nw"}, "zelta-list: \"nw\" is no command; did you mean \"new\"?\n" + run_help},
        {{"shufle", "1"}, "zelta-list: \"shufle\" is no command; did you mean \"shuffle\"?\n" + run_help},
        {{"exprto", "1"}, "zelta-list: \"exprto\" is no command; did you mean \"export\"?\n" + run_help},
        {{"help", "drll"}, "zelta-list: \"drll\" is no command; did you mean \"drill\"?\n" + run_help},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        RunResult wrong = tool(c.arguments);
        EXPECT_EQ(wrong.exit_status, 2);
        EXPECT_EQ(wrong.output, "");
        EXPECT_EQ(wrong.errors, c.errors);
    }
    // No list was put in place beforehand, so an empty folder shows that none of the cases made a
    // file.
    EXPECT_EQ(names(), std::vector<std::string>{});
}

TEST_F(CommandLine, HelpAndVersion)
{
    // drill is not among these, though the first line of the help names it, so the loops below do
    // not look at its row or at its own help.
    const std::vector<std::string> commands = {"new",   "add",   "edit",    "export", "check",
                                               "reset", "focus", "shuffle", "stats",  "help"};
    RunResult help = tool({"--help"});
    EXPECT_EQ(help.exit_status, 0);
    // Compares the first line alone; the rows for the commands are looked for one by one below.
    EXPECT_EQ(help.output.substr(0, help.output.find('\n')),
              "Commands for the word lists of zelta, the vocabulary drill: new, add, edit, export, check, reset, "
              "focus, shuffle, stats, drill and help.");
    for (const std::string& command : commands)
        EXPECT_NE(help.output.find("\n  " + command + " "), std::string::npos) << command;
    EXPECT_EQ(tool({"help"}).output, help.output);
    EXPECT_EQ(tool({"-h"}).output, help.output);
    for (const std::string& command : commands) {
        // --help after a command is answered at once, with exit status 0, even where the command
        // needs an argument that is not given, as export does.
        RunResult own = tool({command, "--help"});
        EXPECT_EQ(own.exit_status, 0);
        EXPECT_NE(own.output.find("\nUsage: zelta-list " + command + " "), std::string::npos) << own.output;
        RunResult asked = tool({"help", command});
        EXPECT_EQ(asked.exit_status, 0);
        // Both ways of asking must give the same text, so checking the usage line in one of them
        // covers the other.
        EXPECT_EQ(asked.output, own.output);
    }
    for (const char* flag : {"--version", "-v"}) {
        RunResult version = tool({flag});
        EXPECT_EQ(version.exit_status, 0);
        EXPECT_EQ(version.output, "zelta-list 1.0.0\n");
    }
    // Asking for help or the version, even through commands that write lists, leaves no file
    // behind.
    EXPECT_EQ(names(), std::vector<std::string>{});
}

}  // namespace
