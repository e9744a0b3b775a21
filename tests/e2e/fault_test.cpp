// Faults the environment brings: standard streams that fail or are closed,
// lists that cannot be read or change between commands, a write that
// fails in a test, and a program killed at any moment of a test.
#include <csignal>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "session.h"

namespace {

namespace fs = std::filesystem;

class Faults : public Session {};

// A list of `count` lines "n,wn,NO" with the first `yes` of them OK.
std::string lines_marked(int count, int yes)
{
    std::string lines;
    for (int i = 1; i <= count; ++i)
        lines += std::to_string(i) + ",w" + std::to_string(i) + (i <= yes ? ",OK\r\n" : ",NO\r\n");
    return lines;
}

TEST_F(Faults, FullStandardOutputEndsTheProgramBeforeAnyAnswer)
{
    put_list(1, lines_marked(3, 0));
    RunSetup setup;
    setup.output_path = "/dev/full";
    RunResult result = run_any("T 1 y y y e x\n", setup);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.errors, OUTPUT_FAILED);
    EXPECT_EQ(list(1), lines_marked(3, 0));  // nobody saw a question, so nothing was answered
}

TEST_F(Faults, ClosedStandardOutputIsNeverAList)
{
    // Left closed, descriptor 1 would go to the next file opened: the list.
    put_list(1, lines_marked(3, 0));
    RunSetup setup;
    setup.close_output = true;
    RunResult result = run_any("T 1 y y y e x\n", setup);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.errors, OUTPUT_FAILED);
    EXPECT_EQ(list(1), lines_marked(3, 0));
}

TEST_F(Faults, ClosedStandardInputEndsTheProgram)
{
    RunSetup setup;
    setup.close_input = true;
    RunResult result = run("", setup);
    EXPECT_TRUE(same_bytes(AT_MENU + "\n", result.output));
    EXPECT_EQ(result.exit_status, 1);
}

// What each command writes, after its prompt and reply, for a list that
// cannot be opened.
struct CommandCase {
    const char* input;
    std::string output;
};

std::vector<CommandCase> unopenable_list_cases()
{
    return {
        {"L 1 e x", LIST_PROMPT + NOT_OPENED + shown_list(1, "")},
        {"T 1 e x", TEST_PROMPT + TEST_NOT_OPENED + TEST_START + TEST_END},
        {"P 1 e x", RATIO_PROMPT + ratio_heading(1) + NOT_OPENED},
        {"U 1 e x", UNREMEMBERED_PROMPT + NOT_OPENED + unremembered("")},
    };
}

TEST_F(Faults, UnreadableListCannotBeOpened)
{
    if (!native_program())
        GTEST_SKIP() << "runs the program as another user";
    put_list(1, lines_marked(3, 1));
    fs::permissions(list_file(1), fs::perms::none);
    for (const CommandCase& c : unopenable_list_cases()) {
        SCOPED_TRACE(c.input);
        RunResult result = run_unprivileged(c.input);
        EXPECT_TRUE(same_bytes(AT_MENU + c.output + AT_MENU + EXIT_PROMPT, result.output));
    }
    fs::permissions(list_file(1), fs::perms::owner_read);
    EXPECT_EQ(list(1), lines_marked(3, 1));
}

TEST_F(Faults, FolderInPlaceOfAListCannotBeOpened)
{
    fs::create_directory(list_file(1));
    for (const CommandCase& c : unopenable_list_cases()) {
        SCOPED_TRACE(c.input);
        expect_session(c.input, c.output);
    }
}

TEST_F(Faults, NamedPipeInPlaceOfAListIsNotWaitedOn)
{
    if (!native_program())
        GTEST_SKIP() << "named pipes are a POSIX matter";
    ASSERT_EQ(::mkfifo(list_file(1).c_str(), 0600), 0);
    for (const CommandCase& c : unopenable_list_cases()) {
        SCOPED_TRACE(c.input);
        expect_session(c.input, c.output);
    }
}

TEST_F(Faults, ListChangedBetweenCommandsIsReadAfresh)
{
    put_list(1, lines_marked(3, 3));
    LiveProgram program = start();
    program.send("L 1\n");
    ASSERT_TRUE(program.wait_for(shown_list(1, "  1  w1\n  2  w2\n  3  w3\n") + AT_MENU));
    fs::remove(list_file(1));
    program.send("L 1\n");
    ASSERT_TRUE(program.wait_for(NOT_OPENED + shown_list(1, "") + AT_MENU));
    put_list(1, lines_marked(2, 0));
    program.send("P 1\n");
    ASSERT_TRUE(program.wait_for(ratio_report(0, 2, "0.0") + AT_MENU));
    program.send("T 1 y e\n");
    ASSERT_TRUE(program.wait_for(TEST_END + AT_MENU));
    put_list(1, lines_marked(1, 0));
    program.send("T 1 n\n");
    ASSERT_TRUE(program.wait_for(TEST_END + AT_MENU));
    program.send("e x\n");
    EXPECT_EQ(program.wait(), 0);
    EXPECT_EQ(list(1), lines_marked(1, 0));
}

TEST_F(Faults, FailedWriteEndsTheTestAndSaysSo)
{
    // Lines of nine bytes, statuses at 5, 14, 23, 32 and 41: with files
    // limited to 25 bytes the fourth answer cannot be written.
    put_list(1, lines_marked(5, 0));
    RunSetup setup;
    setup.file_size_limit = 25;
    RunResult result = run("T 1 y y y y y\ne x\n", setup);
    EXPECT_TRUE(same_bytes(AT_MENU + TEST_PROMPT + TEST_START + asked("1", "w1") + asked("2", "w2") + asked("3", "w3") +
                               asked("4", "w4") + ANSWER_WRITE_FAILED + TEST_END + AT_MENU + INVALID_COMMAND + AT_MENU +
                               EXIT_PROMPT,
                           result.output));
    EXPECT_EQ(list(1), lines_marked(5, 3));
}

// Killed at random moments of a test, the list holds every answer given
// before the kill, perhaps the one being written, and nothing else.
TEST_F(Faults, KilledAtRandomMomentsLosesNoAnswer)
{
    constexpr int LINES = 20;
    std::mt19937 random(1222);
    for (int run = 0; run < 40; ++run) {
        int kill_at = 1 + static_cast<int>(random() % LINES);  // the answer during which the kill comes
        SCOPED_TRACE("killed at answer " + std::to_string(kill_at));
        put_list(1, lines_marked(LINES, 0));
        std::unique_ptr<LiveProgram> started = start_until("T 1\n", asked("1", "w1"));
        LiveProgram& program = *started;
        ASSERT_TRUE(program.wait_for(asked("1", "w1")));
        for (int i = 1; i < kill_at; ++i) {
            program.send("y\n");
            ASSERT_TRUE(program.wait_for(asked(std::to_string(i + 1), "w" + std::to_string(i + 1))));
        }
        program.send("y\n");
        ::usleep(random() % 3000);
        program.kill(SIGKILL);
        program.wait();
        std::string after = list(1);
        EXPECT_TRUE(after == lines_marked(LINES, kill_at - 1) || after == lines_marked(LINES, kill_at)) << after;
    }
}

}  // namespace
