// zelta-list started with a standard stream closed, as a scheduler or a
// launcher may start it: each command leaves the lists as it does with
// every stream open, and what it would have said is lost, never written
// into a list.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "tool_session.h"

namespace {

namespace fs = std::filesystem;

// List 1 has a line that reset, check and export speak of; list 2 is one
// that focus and shuffle change.
const std::string LIST_1 = "1,apple,OK\r\n2,pear\r\n3,fig,OK\r\n";
const std::string LIST_2 = "1,egg,OK\r\n2,ham,NO\r\n3,jam,OK\r\n4,kiwi,NO\r\n";
const std::string WORDS = "lime\nmango\tOK\n";
// Keys for the drill, which its view passes on.
const std::string KEYS = "T 2 y n y n P 2 e x";

class ClosedStream : public ToolSession {
  protected:
    // `arguments` run in `dir` over the lists as at first.
    RunResult run_in(const fs::path& dir, const std::vector<std::string>& arguments, std::string_view input,
                     const RunSetup& setup)
    {
        write_file(dir / "zelta_list1.txt", LIST_1);
        write_file(dir / "zelta_list2.txt", LIST_2);
        write_file(dir / "words", WORDS);
        std::vector<std::string> command = {"env", "LC_ALL=C.UTF-8"};
        const std::vector<std::string> program = list_tool();
        command.insert(command.end(), program.begin(), program.end());
        command.insert(command.end(), arguments.begin(), arguments.end());
        return run_program(command, dir, input, setup);
    }

    static std::vector<std::string> names_in(const fs::path& dir)
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ClosedStream, EachCommandLeavesTheListsAsWithEveryStreamOpen)
{
    if (!native_program())
        GTEST_SKIP() << "closes the descriptors of a native program";
    const std::vector<std::string> commands[] = {
        {"new", "3", "words"},
        {"new", "2", "--force", "words"},
        {"new", "3"},
        {"export", "1"},
        {"check"},
        {"stats"},
        {"reset", "1"},
        {"reset", "2"},
        {"focus", "2"},
        {"shuffle", "2", "--seed", "3"},
        {"focus", "1"},
        {"drill"},
        {"new", "4", "missing"},
    };
    for (const std::vector<std::string>& arguments : commands) {
        for (int closed : {0, 1, 2}) {
            SCOPED_TRACE(testing::PrintToString(arguments) + " with descriptor " + std::to_string(closed) + " closed");
            RunSetup setup;
            setup.close_input = closed == 0;
            setup.close_output = closed == 1;
            setup.close_errors = closed == 2;
            TempDir open_streams;
            // Standard input closed reads as empty.
            std::string input = arguments[0] == "new" ? WORDS : KEYS;
            RunResult expected = run_in(open_streams.path(), arguments, closed == 0 ? "" : input, {});
            RunResult run = run_in(dir_.path(), arguments, input, setup);
            EXPECT_FALSE(run.timed_out);
            EXPECT_EQ(run.signal, 0);
            EXPECT_EQ(run.exit_status, expected.exit_status) << expected.errors;
            EXPECT_EQ(names(), names_in(open_streams.path()));
            for (const std::string& name : names_in(open_streams.path()))
                EXPECT_TRUE(same_bytes(read_file(open_streams.path() / name), get(name))) << name;
            if (closed != 1) {
                EXPECT_EQ(run.output, expected.output);
            }
            if (closed != 2) {
                EXPECT_EQ(run.errors, expected.errors);
            }
            for (const fs::directory_entry& entry : fs::directory_iterator(dir_.path()))
                fs::remove(entry.path());
        }
    }
}

// Where the system has no null device to put in a closed stream's place,
// nothing is opened at all: a list would take the stream's number.
TEST_F(ClosedStream, WithNoNullDeviceNothingIsOpened)
{
    if (!native_program() || ::geteuid() != 0)
        GTEST_SKIP() << "hides /dev in a mount namespace of its own, which needs root";
    put_list(1, LIST_1);
    const std::string tool_words = shell_words(list_tool());
    for (std::string closed : {"2>&-", ">&-", "<&-"}) {
        SCOPED_TRACE(closed);
        RunResult run = run_program(
            {"unshare", "-m", "sh", "-c", "mount -t tmpfs none /dev || exit 99; " + tool_words + " reset 1 " + closed},
            dir_.path(), "");
        if (run.exit_status == 99)
            GTEST_SKIP() << "no mount namespace here: " << run.errors;
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_TRUE(same_bytes(LIST_1, list(1)));
        std::string said =
            closed == "2>&-" ? ""
                             : "zelta-list: a standard stream is closed, and this system has no null device to put in "
                               "its place, so nothing is done: start zelta-list with its standard input, output and "
                               "error open\n";
        EXPECT_EQ(run.errors, said);
    }
}
}  // namespace
