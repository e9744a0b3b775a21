// A list under test is not replaced: while the drill tests a list, every
// command of zelta-list that would change it refuses and writes nothing,
// and the test's later answers reach the list. Two runs of zelta-list do
// not change one list at once, and a test started while a list is being
// replaced tests the new one.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/session.h"
#include "tool_session.h"

namespace {

class ListLock : public ToolSession {
  protected:
    LiveProgram start_drill() { return LiveProgram(drill(), dir_.path(), crlf_line_breaks()); }

    // Each command that changes list 1 refused, with `refusal`, the list
    // and the folder as they were.
    void expect_each_refused(const std::string& refusal)
    {
        const std::string before = list(1);
        const std::vector<std::string> commands[] = {{"new", "1", "--force", "words"},
                                                     {"focus", "1"},
                                                     {"shuffle", "1", "--seed", "1"},
                                                     {"reset", "1"},
                                                     {"add", "1", "egg"}};
        for (const std::vector<std::string>& command : commands) {
            SCOPED_TRACE(command[0]);
            RunResult refused = tool(command);
            EXPECT_EQ(refused.exit_status, 1);
            EXPECT_EQ(refused.errors, "zelta-list: " + refusal + "\n");
            EXPECT_TRUE(same_bytes(before, list(1)));
            EXPECT_EQ(names(), (std::vector<std::string>{"words", "zelta_list1.txt"}));
        }
    }

    // A program that holds an flock on list 1 until its input ends.
    std::unique_ptr<LiveProgram> hold_lock(const char* kind)
    {
        auto holder = std::make_unique<LiveProgram>(
            std::vector<std::string>{"sh", "-c",
                                     std::string("exec 9<zelta_list1.txt && flock ") + kind + " 9 && echo held && cat"},
            dir_.path());
        EXPECT_TRUE(holder->wait_for("held\n"));
        return holder;
    }

    bool has_flock() const { return native_program() && std::system("command -v flock >/dev/null 2>&1") == 0; }
};

const std::string FOUR = "1,apple,NO\r\n2,bread,NO\r\n3,cake,NO\r\n4,dog,NO\r\n";

TEST_F(ListLock, AListUnderTestIsNotReplaced)
{
    put_list(1, FOUR);
    put("words", "egg\nfig\n");
    LiveProgram live = start_drill();
    ASSERT_TRUE(live.wait_for(AT_MENU));
    live.send("T 1\n");
    ASSERT_TRUE(live.wait_for(asked("1", "apple")));
    live.send("y\n");
    ASSERT_TRUE(live.wait_for(asked("2", "bread")));

    expect_each_refused("zelta_list1.txt is being tested by zelta; end the test first");

    // The later answers are in the list, as stats counts them.
    for (const char* word : {"cake", "dog"}) {
        live.send("y\n");
        ASSERT_TRUE(live.wait_for(asked(word == std::string("cake") ? "3" : "4", word)));
    }
    live.send("y\n");
    ASSERT_TRUE(live.wait_for(TEST_END + AT_MENU));
    live.send("e x\n");
    EXPECT_EQ(live.wait(), 0);
    EXPECT_EQ(list(1), "1,apple,OK\r\n2,bread,OK\r\n3,cake,OK\r\n4,dog,OK\r\n");
    RunResult stats = tool({"stats"});
    EXPECT_NE(stats.output.find("   1        4           4"), std::string::npos) << stats.output;

    // Once the test has ended, the list is the learner's to change.
    RunResult reset = tool({"reset", "1"});
    EXPECT_EQ(reset.exit_status, 0) << reset.errors;
    EXPECT_EQ(list(1), FOUR);
}

TEST_F(ListLock, AnotherRunChangingTheListIsWaitedForByNone)
{
    if (!has_flock())
        GTEST_SKIP() << "needs flock(1) and the program as built";
    put_list(1, FOUR);
    put("words", "egg\nfig\n");
    {
        auto holder = hold_lock("-x");
        expect_each_refused(
            "zelta_list1.txt is being changed by another run of zelta-list; try again once it has ended");
    }
    {
        // A lock shared, as a test holds it.
        auto holder = hold_lock("-s");
        expect_each_refused("zelta_list1.txt is being tested by zelta; end the test first");
    }
}

// The trap of a lock: it stays with the file it was taken on, and a
// replacement renames another over the name. A test that waited for the
// replacement tests the new list, and its answers go there.
TEST_F(ListLock, ATestStartedDuringAReplacementTestsTheNewList)
{
    if (!has_flock())
        GTEST_SKIP() << "needs flock(1) and the program as built";
    put_list(1, FOUR);
    put("new", "1,egg,NO\r\n2,fig,NO\r\n");
    LiveProgram live = start_drill();
    ASSERT_TRUE(live.wait_for(AT_MENU));
    LiveProgram holder({"sh", "-c",
                        "exec 9<zelta_list1.txt && flock -x 9 && echo held && sleep 0.3 && "
                        "mv new zelta_list1.txt"},
                       dir_.path());
    ASSERT_TRUE(holder.wait_for("held\n"));
    live.send("T 1\n");
    ASSERT_TRUE(live.wait_for(asked("1", "egg"))) << live.output();
    EXPECT_EQ(holder.wait(), 0);
    live.send("y\ne\n");
    ASSERT_TRUE(live.wait_for(TEST_END + AT_MENU));
    live.send("e x\n");
    EXPECT_EQ(live.wait(), 0);
    EXPECT_EQ(list(1), "1,egg,OK\r\n2,fig,NO\r\n");
}

// A change that holds the list for longer than a test waits, stopped
// before its rename: the test does not open the list, so that no answer
// goes to a file that the rename would take away.
TEST_F(ListLock, AListHeldByAChangeThatDoesNotEndIsNotTested)
{
    if (!has_flock())
        GTEST_SKIP() << "needs flock(1) and the program as built";
    put_list(1, FOUR);
    auto holder = hold_lock("-x");
    LiveProgram live = start_drill();
    ASSERT_TRUE(live.wait_for(AT_MENU));
    live.send("T 1\n");
    ASSERT_TRUE(live.wait_for(TEST_NOT_OPENED + TEST_START + TEST_END + AT_MENU, 20000)) << live.output();
    live.send("e x\n");
    EXPECT_EQ(live.wait(), 0);
    EXPECT_EQ(list(1), FOUR);
}

// Over a range, every list is claimed before any is written: one under
// test leaves them all as they were.
TEST_F(ListLock, ARangeWithAListUnderTestIsNotWrittenAtAll)
{
    put_list(1, FOUR);
    put_list(2, FOUR);
    std::string words;
    for (int i = 1; i <= 61; ++i)
        words += "word" + std::to_string(i) + "\n";
    put("words", words);
    LiveProgram live = start_drill();
    ASSERT_TRUE(live.wait_for(AT_MENU));
    live.send("T 2\n");
    ASSERT_TRUE(live.wait_for(asked("1", "apple")));

    RunResult refused = tool({"new", "1-2", "--force", "words"});
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_EQ(refused.errors, "zelta-list: zelta_list2.txt is being tested by zelta; end the test first\n");
    EXPECT_EQ(list(1), FOUR);
    EXPECT_EQ(list(2), FOUR);

    live.send("e e x\n");
    EXPECT_EQ(live.wait(), 0);
}

// Two changes of one list at once, many times over: the one that loses
// says that another run is changing the list, never that a test has it,
// whenever the other lets go of its lock.
TEST_F(ListLock, TwoChangesAtOnceNeverTakeEachOtherForATest)
{
    if (!native_program())
        GTEST_SKIP() << "Windows tells no change from another: its claim is a look at who writes the list";
    put_list(1, FOUR);
    const std::string tool_words = shell_words(list_tool());
    constexpr int ROUNDS = 200;
    RunResult raced = shell("i=0; while [ $i -lt " + std::to_string(ROUNDS) + " ]; do i=$((i + 1)); " + tool_words +
                            " focus 1 2>>said & " + tool_words + " shuffle 1 --seed $i 2>>said & " + tool_words +
                            " reset 1 2>>said & wait; done");
    EXPECT_EQ(raced.exit_status, 0) << raced.errors;
    std::string said = get("said");
    EXPECT_EQ(said.find("being tested"), std::string::npos) << said.substr(0, 2000);
    for (std::size_t at = 0, end; at < said.size(); at = end + 1) {
        end = said.find('\n', at);
        std::string line = said.substr(at, end - at);
        // Each change's line of what it did, or the other run named.
        bool expected = line.starts_with("zelta-list: zelta_list1.txt shuffled with seed ") ||
                        (line.starts_with("zelta-list: zelta_list1.txt: ") &&
                         (line.ends_with(" set back to NO") || line.ends_with(" now at the top") ||
                          line.ends_with(" at the top already") || line.ends_with(", so none moved"))) ||
                        line == "zelta-list: zelta_list1.txt is being changed by another run of zelta-list; try "
                                "again once it has ended";
        EXPECT_TRUE(expected) << line;
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"said", "zelta_list1.txt"}));
}

// A lock that fails otherwise than for want of locks (EIO here, as NFS
// may give it): a change refuses and writes nothing; one that finds the
// file system takes no locks goes on without.
TEST_F(ListLock, ALockThatFailsRefusesTheChangeAndNoLocksAtAllLetItGoOn)
{
    if (!native_program())
        GTEST_SKIP() << "needs the fault switch of the program as built";
    put("words", "egg\nfig\n");
    const std::vector<std::string> commands[] = {
        {"new", "1", "--force", "words"}, {"focus", "1"}, {"shuffle", "1", "--seed", "1"}, {"reset", "1"}};
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0]);
        for (const char* failure : {"lock:1", "lock:1:EIO"}) {
            put_list(1, "1,apple,OK\r\n2,bread,NO\r\n");
            std::vector<std::string> run = {"env", std::string("ZELTA_FAIL_CALL=") + failure,
                                            ZELTA_FAULTY_LIST_PROGRAM};
            run.insert(run.end(), command.begin(), command.end());
            RunResult refused = with_lf(run_program(run, dir_.path(), ""));
            EXPECT_EQ(refused.exit_status, 1);
            EXPECT_EQ(refused.errors, "zelta-list: zelta_list1.txt cannot be locked against a test of zelta, and is "
                                      "left as it is; try again once no test has it open\n");
            EXPECT_EQ(list(1), "1,apple,OK\r\n2,bread,NO\r\n");
            EXPECT_EQ(names(), (std::vector<std::string>{"words", "zelta_list1.txt"}));
        }
        put_list(1, "1,apple,OK\r\n2,bread,NO\r\n");
        std::vector<std::string> run = {"env", "ZELTA_FAIL_CALL=lock:1:ENOLCK", ZELTA_FAULTY_LIST_PROGRAM};
        run.insert(run.end(), command.begin(), command.end());
        RunResult unlocked = with_lf(run_program(run, dir_.path(), ""));
        EXPECT_EQ(unlocked.exit_status, 0) << unlocked.errors;
        EXPECT_NE(list(1), "1,apple,OK\r\n2,bread,NO\r\n");
    }
}

// The drill's test, its lock failing so or for want of locks: it tests the
// list all the same, as it did before there were locks, and the answers
// reach the list.
TEST_F(ListLock, ATestWhoseLockFailsGoesOnAndSavesItsAnswers)
{
    if (!native_program())
        GTEST_SKIP() << "needs the fault switch of the program as built";
    for (const char* failure : {"lock:1:EIO", "lock:1:ENOLCK"}) {
        SCOPED_TRACE(failure);
        put_list(1, FOUR);
        RunResult tested = with_lf(run_program({"env", std::string("ZELTA_FAIL_CALL=") + failure, ZELTA_FAULTY_PROGRAM},
                                               dir_.path(), "T 1 y n y y e x"));
        EXPECT_EQ(tested.exit_status, 0) << tested.errors;
        EXPECT_EQ(tested.output.find(TEST_NOT_OPENED), std::string::npos);
        EXPECT_EQ(list(1), "1,apple,OK\r\n2,bread,NO\r\n3,cake,OK\r\n4,dog,OK\r\n");
    }
}

}  // namespace
