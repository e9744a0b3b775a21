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

}  // namespace
