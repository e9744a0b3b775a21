// zelta-list reset: every status back to NO, nothing else touched.
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tool_session.h"

namespace {

namespace fs = std::filesystem;

// Adds nothing to ToolSession; it gives these tests a suite name of their own, so
// --gtest_filter=ResetList.* picks them out.
class ResetList : public ToolSession {};

TEST_F(ResetList, OnlyTheStatusLettersChange)
{
    put_list(2, "1,apple,OK\r\n2,\x95\x5C,NO\r\n3,bread,ok\n4,cake,OK");
    RunResult reset = tool({"reset", "2"});
    EXPECT_EQ(reset.exit_status, 0);
    EXPECT_EQ(reset.errors, "zelta-list: zelta_list2.txt: 3 of 4 statuses set back to NO\n");
    EXPECT_TRUE(same_bytes("1,apple,NO\r\n2,\x95\x5C,NO\r\n3,bread,NO\n4,cake,NO", list(2)));
    // The list must be the one name left, so a temporary or backup file that stayed behind would
    // fail here.
    EXPECT_EQ(names(), std::vector<std::string>{"zelta_list2.txt"});
}

// Any two letters are a status that reset sets, whatever their first one.
TEST_F(ResetList, AStatusOfTwoOtherLettersIsSetToo)
{
    // Only fig is already NO, which makes 4 of 5; the lower-case "no" differs from NO and so is
    // counted as a change.
    put_list(2, "1,apple,NG\r\n2,pear,OK\r\n3,fig,NO\r\n4,kiwi,ON\r\n5,lime,no\r\n");
    RunResult reset = tool({"reset", "2"});
    EXPECT_EQ(reset.exit_status, 0);
    EXPECT_EQ(reset.errors, "zelta-list: zelta_list2.txt: 4 of 5 statuses set back to NO\n");
    EXPECT_TRUE(same_bytes("1,apple,NO\r\n2,pear,NO\r\n3,fig,NO\r\n4,kiwi,NO\r\n5,lime,NO\r\n", list(2)));
}

TEST_F(ResetList, ItSaysHowManyOfHowMany)
{
    put_list(1, "1,apple,NO\r\n");
    // The noun follows the total, not the number changed: "0 of 1 status", but "0 of 0 statuses"
    // for an empty list.
    EXPECT_EQ(tool({"reset", "1"}).errors, "zelta-list: zelta_list1.txt: 0 of 1 status set back to NO\n");
    put_list(1, "");
    EXPECT_EQ(tool({"reset", "1"}).errors, "zelta-list: zelta_list1.txt: 0 of 0 statuses set back to NO\n");
}

TEST_F(ResetList, LinesWithoutATwoLetterStatusAreLeftAndReported)
{
    const std::string before = "1,apple\r\n2,pear,OK\r\n3,,OK\r\n4,plum,OKAY\r\n\r\n6,fig,OK\r\n";
    put_list(3, before);
    RunResult reset = tool({"reset", "3"});
    EXPECT_EQ(reset.exit_status, 1);
    EXPECT_EQ(reset.errors, "zelta_list3.txt:1: no two-letter status to set, so the line is left as it is\n"
                            "zelta_list3.txt:3: no two-letter status to set, so the line is left as it is\n"
                            "zelta_list3.txt:4: no two-letter status to set, so the line is left as it is\n"
                            "zelta_list3.txt:5: no two-letter status to set, so the line is left as it is\n"
                            "zelta-list: zelta_list3.txt: 2 statuses set to NO; the 4 lines named above are left as "
                            "they are, and 'zelta-list check 3' says what to mend\n");
    std::string after = before;
    after.replace(after.find("pear,OK") + 5, 2, "NO");
    after.replace(after.find("fig,OK") + 4, 2, "NO");
    EXPECT_TRUE(same_bytes(after, list(3)));
}

TEST_F(ResetList, OneLineLeftAndOneStatusSet)
{
    put_list(3, "1,apple\r\n2,pear,OK\r\n3,fig,NO\r\n");
    RunResult reset = tool({"reset", "3"});
    EXPECT_EQ(reset.exit_status, 1);
    EXPECT_EQ(reset.errors, "zelta_list3.txt:1: no two-letter status to set, so the line is left as it is\n"
                            "zelta-list: zelta_list3.txt: 1 status set to NO; the line named above is left as it is, "
                            "and 'zelta-list check 3' says what to mend\n");
    EXPECT_EQ(list(3), "1,apple\r\n2,pear,NO\r\n3,fig,NO\r\n");
}

TEST_F(ResetList, AListThatCannotBeWritten)
{
    RunResult missing = tool({"reset", "4"});
    EXPECT_EQ(missing.exit_status, 1);
    EXPECT_EQ(missing.errors, "zelta-list: zelta_list4.txt: no such list\n");
    // A failed reset must not create the list it was asked for.
    EXPECT_FALSE(has_list(4));
    if (!native_program())
        return;
    // Its owner may write it, but not the user who runs reset.
    put_list(5, "1,apple,OK\r\n");
    fs::permissions(file(list_name(5)),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    // Root is not held back by the permission bits, and only root can start the tool as another
    // user.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to run reset as another user than the list's owner";
    RunResult refused = tool_unprivileged({"reset", "5"}, dir_.path());
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_EQ(refused.errors, "zelta-list: zelta_list5.txt: cannot be written\n");
    EXPECT_EQ(list(5), "1,apple,OK\r\n");
}

}  // namespace
