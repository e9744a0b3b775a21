// zelta-list over a range of lists: new filling them 60 words a list,
// export writing them so that new gives them back, and the commands that
// take a range doing for each list what they do for one.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tool_session.h"

namespace {

namespace fs = std::filesystem;

// "w1" to "wN", a line each.
std::string words(int from, int to)
{
    std::string text;
    // Both ends are included, so words(61, 120) is 60 lines, and a from above to gives empty text.
    // The last word has its line break too, which lets a test append a break line such as ",\n"
    // directly.
    for (int i = from; i <= to; ++i)
        text += "w" + std::to_string(i) + "\n";
    return text;
}

// The list new makes of words(from, to).
std::string made_of(int from, int to)
{
    std::string list;
    // Entry numbers start again at 1 in each list while the words keep their own numbers:
    // made_of(61, 120) runs from "1,w61,NO" to "60,w120,NO". The status is NO because words()
    // gives none.
    for (int i = from; i <= to; ++i)
        list += std::to_string(i - from + 1) + ",w" + std::to_string(i) + ",NO\r\n";
    return list;
}

// The tests compare names() with the full set of files they expect, so they count on a session
// that begins without any lists.
class Range : public ToolSession {
  protected:
    // Exports one range straight into new for another. By the usual rule of shells a pipeline's
    // status is that of its last command, so exit_status here is new's. --force is needed because
    // the target lists may be there already.
    RunResult pipe(const std::string& exported, const std::string& made)
    {
        return shell(shell_words(list_tool()) + " export " + exported + " | " + shell_words(list_tool()) + " new " +
                     made + " --force");
    }
};

TEST_F(Range, NewFillsTheListsSixtyAList)
{
    // 130 words split as 60, 60 and 10, so only list 4 is short. A short list earns a note on
    // standard error but the run still succeeds.
    RunResult made = tool({"new", "2-4"}, words(1, 130));
    EXPECT_EQ(made.exit_status, 0);
    EXPECT_EQ(made.errors, "zelta-list: zelta_list4.txt holds 10 words; P counts its share out of 60 all the same\n");
    EXPECT_EQ(list(2), made_of(1, 60));
    EXPECT_EQ(list(3), made_of(61, 120));
    EXPECT_EQ(list(4), made_of(121, 130));
    EXPECT_EQ(names(), (std::vector<std::string>{"zelta_list2.txt", "zelta_list3.txt", "zelta_list4.txt"}));
}

TEST_F(Range, ListBreaksGiveEachListItsOwnWords)
{
    // A break before the first word only begins the first list; the rest
    // of a break line is for the reader.
    RunResult made = tool({"new", "5-7"}, ",zelta_list1.txt\nw1\nw2\n\n,anything\nw3\n,\nw4\tOK\n");
    EXPECT_EQ(made.exit_status, 0);
    // The empty line after w2 makes no entry and starts no list; only a line that begins with a
    // comma does that.
    EXPECT_EQ(list(5), "1,w1,NO\r\n2,w2,NO\r\n");
    EXPECT_EQ(list(6), "1,w3,NO\r\n");
    EXPECT_EQ(list(7), "1,w4,OK\r\n");
    EXPECT_EQ(made.errors, "zelta-list: zelta_list5.txt holds 2 words; P counts its share out of 60 all the same\n"
                           "zelta-list: zelta_list6.txt holds 1 word; P counts its share out of 60 all the same\n"
                           "zelta-list: zelta_list7.txt holds 1 word; P counts its share out of 60 all the same\n");
    // And a part of more than 60 words goes on into the next list.
    ASSERT_EQ(tool({"new", "1-3", "--force"}, words(1, 70) + ",\nw71\n").exit_status, 0);
    EXPECT_EQ(list(1), made_of(1, 60));
    // The break ends list 2 at its 10 words instead of letting w71 fill it up, so w71 is alone in
    // list 3 and numbered 1 there.
    EXPECT_EQ(list(2), made_of(61, 70));
    EXPECT_EQ(list(3), made_of(71, 71));
}

TEST_F(Range, WordsThatDoNotFitTheRangeWriteNothing)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string text;
        std::string refusal;  // before "nothing written"
    } cases[] = {
        {{"new", "1-4"},
         words(1, 130),
         "zelta-list: the words fill 3 lists, and 1-4 is 4 lists: give 1-3, or more words, so that no list is left "
         "empty\n"},
        {{"new", "1-3"},
         words(1, 181),
         "<stdin>:181: no room for this word: the words need 4 lists at 60 a list, and 1-3 is 3 lists; give a range "
         "of 4, such as 1-4\n"},
        {{"new", "6-8"},
         words(1, 181),
         "<stdin>:181: no room for this word: the words need 4 lists at 60 a list, and 6-8 is 3 lists; give a range "
         "of 4, such as 5-8\n"},
        {{"new", "1-8"},
         words(1, 481),
         "<stdin>:481: no room for this word: the words need 9 lists at 60 a list, and 1-8 is 8 lists; the 8 lists "
         "hold 480 words at most\n"},
        {{"new", "1-2"},
         "w1\n,\nw2\n,\nw3\n",
         "<stdin>:5: no room for this word: the words need 3 lists at 60 a list, each line that begins with a comma "
         "starting one, and 1-2 is 2 lists; give a range of 3, such as 1-3\n"},
        {{"new", "1-2"}, ",one\n,two\nw1\n", "<stdin>:1: a list break with no words before the next one\n"},
        {{"new", "1-2"}, "w1\n,\n", "<stdin>:2: a list break with no words after it\n"},
        {{"new", "1-2"},
         "w1\nw2, w3\n",
         "<stdin>:2: the word \"w2, w3\" holds a comma, which ends a field in a list\n"
         "zelta-list: if <stdin> has lines of fields between commas, --format csv takes the first field of each line "
         "as its word, and --column N another\n"},
    };
    // List 2 lies in every range above but 6-8. With --force given it may be replaced, so its old
    // bytes show that new settles whether the words fit before it writes.
    put_list(2, "1,kept,OK\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        std::vector<std::string> arguments = c.arguments;
        // Added at the end so that arguments[1] is still the range, which the expected message is
        // built from.
        arguments.push_back("--force");
        RunResult refused = tool(arguments, c.text);
        EXPECT_EQ(refused.exit_status, 1);
        // Takes the range apart by position, so it must be two single digits around a hyphen:
        // "1-3" gives lists 1 and 3. A last digit of 2 stands for a range of two lists, joined by
        // "and"; that holds while 1-2 is the only such range among the cases, and a case like 2-3
        // would need another test here.
        EXPECT_EQ(refused.errors, c.refusal + "zelta-list: nothing written to zelta_list" + arguments[1].substr(0, 1) +
                                      ".txt " + (arguments[1][2] == '2' ? "and" : "to") + " zelta_list" +
                                      arguments[1].substr(2) + ".txt\n");
        EXPECT_EQ(names(), std::vector<std::string>{"zelta_list2.txt"});
        EXPECT_EQ(list(2), "1,kept,OK\r\n");
    }
}

TEST_F(Range, ListsThatExistAreReplacedOnlyWithForce)
{
    put_list(2, "1,two,OK\r\n");
    put_list(3, "1,three,OK\r\n");
    // 200 words fill exactly the 4 lists asked for, so the lists already there are the only ground
    // for refusal.
    RunResult kept = tool({"new", "1-4"}, words(1, 200));
    EXPECT_EQ(kept.exit_status, 1);
    EXPECT_EQ(kept.errors, "zelta-list: zelta_list2.txt and zelta_list3.txt already exist; --force replaces them\n");
    put_list(4, "1,four,OK\r\n");
    // 200 words do not fit in 3 lists either, yet the message is about the existing lists: without
    // --force that refusal comes before the one about room.
    EXPECT_EQ(
        tool({"new", "2-4"}, words(1, 200)).errors,
        "zelta-list: zelta_list2.txt, zelta_list3.txt and zelta_list4.txt already exist; --force replaces them\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"zelta_list2.txt", "zelta_list3.txt", "zelta_list4.txt"}));

    // A directory under a list's name is something even --force must not replace. It is the last
    // of the range, so lists 2 to 4 keeping their bytes shows that the targets are looked at
    // before the first one is written.
    fs::create_directory(file(list_name(5)));
    RunResult other = tool({"new", "2-5", "--force"}, words(1, 200));
    EXPECT_EQ(other.exit_status, 1);
    EXPECT_EQ(other.errors, "zelta-list: zelta_list5.txt is not a regular file, and is left as it is\n");
    EXPECT_EQ(list(2), "1,two,OK\r\n");
    EXPECT_EQ(list(3), "1,three,OK\r\n");
    EXPECT_EQ(list(4), "1,four,OK\r\n");
}

TEST_F(Range, ExportWritesEachListAfterABreakAndNewGivesThemBack)
{
    // 60, 1 and 59 words make 120, which would fill just two lists if the breaks were lost. The
    // middle list also carries a status of OK and a word outside ASCII through the round trip.
    ASSERT_EQ(tool({"new", "1"}, words(1, 60)).exit_status, 0);
    ASSERT_EQ(tool({"new", "2"}, "表\tOK\n").exit_status, 0);
    ASSERT_EQ(tool({"new", "3"}, words(1, 59)).exit_status, 0);
    RunResult exported = tool({"export", "1-3"});
    EXPECT_EQ(exported.exit_status, 0);
    EXPECT_EQ(exported.errors, "");
    std::string expected_text;
    for (int i = 1; i <= 60; ++i)
        expected_text += "w" + std::to_string(i) + "\tNO\n";
    // The right side is built in full before the assignment, so both uses see the 60 plain lines.
    // Cutting at "w60\t" leaves w1 to w59 for list 3.
    expected_text = ",zelta_list1.txt\n" + expected_text + ",zelta_list2.txt\n表\tOK\n,zelta_list3.txt\n" +
                    expected_text.substr(0, expected_text.find("w60\t"));
    EXPECT_EQ(exported.output, expected_text);

    std::vector<std::string> before = {list(1), list(2), list(3)};
    // Source and target are the same files, so this works only if new has taken in the text before
    // it replaces a list that export may still have to read.
    RunResult back = pipe("1-3", "1-3");
    EXPECT_EQ(back.exit_status, 0) << back.errors;
    RunResult moved = pipe("1-3", "6-8");
    EXPECT_EQ(moved.exit_status, 0) << moved.errors;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list(1 + i), before[static_cast<std::size_t>(i)]);
        EXPECT_EQ(list(6 + i), before[static_cast<std::size_t>(i)]);
    }
    // One list more or less than the text holds is refused.
    EXPECT_EQ(pipe("1-3", "1-2").exit_status, 1);
    EXPECT_EQ(pipe("1-3", "1-4").exit_status, 1);
    EXPECT_EQ(list(1), before[0]);
    EXPECT_FALSE(has_list(4));
}

TEST_F(Range, ExportOfARangeWithAListMissingWritesNothing)
{
    put_list(1, "1,apple,OK\r\n");
    put_list(3, "1,pear,OK\r\n");
    RunResult refused = tool({"export", "1-3"});
    EXPECT_EQ(refused.exit_status, 1);
    // List 1 could be read, but its text is held back: partial output would look like a complete
    // export to a new at the other end of a pipe.
    EXPECT_EQ(refused.output, "");
    EXPECT_EQ(refused.errors, "zelta-list: zelta_list2.txt: no such list; nothing written\n");
}

TEST_F(Range, SpoiledLinesAreNamedWithTheirList)
{
    put_list(1, "1,apple\r\n");
    put_list(2, "1,pear,OK\r\n\r\n");
    RunResult exported = tool({"export", "1-2"});
    EXPECT_EQ(exported.exit_status, 1);
    // Unlike a missing list, a spoiled line does not stop the export. What can be read is written,
    // and the status of 1 tells a script that the text would not give the same bytes back.
    EXPECT_EQ(exported.output, ",zelta_list1.txt\napple\n,zelta_list2.txt\npear\tOK\n");
    EXPECT_EQ(exported.errors,
              "zelta_list1.txt:1: no status: the text has \"apple\" alone, which new makes not remembered\n"
              "zelta_list2.txt:2: an empty line: the text leaves it out\n"
              "zelta-list: the text is not an exact copy of zelta_list1.txt and zelta_list2.txt: the lines named "
              "above say how\n");
}

TEST_F(Range, AFailureHalfwayNamesTheListsThatAreNew)
{
    if (!native_program())
        GTEST_SKIP() << "needs a limit on file sizes";
    for (int number = 1; number <= 3; ++number)
        put_list(number, "1,old,OK\r\n");
    RunSetup small;
    small.file_size_limit = 100;  // list 1 is 9 bytes, list 2 over 500
    // The breaks give lists of 1, 60 and 1 words, which fit the range, so the run gets as far as
    // writing and fails only on the size of list 2.
    RunResult failed = tool({"new", "1-3", "--force"}, "w1\n,\n" + words(1, 60) + ",\nw1\n", small);
    EXPECT_EQ(failed.exit_status, 1);
    EXPECT_EQ(failed.errors, "zelta-list: zelta_list2.txt not written: cannot write it: File too large\n"
                             "zelta-list: zelta_list1.txt holds the new words, and zelta_list2.txt and "
                             "zelta_list3.txt are as they were: once the cause is mended, the same command with "
                             "--force writes them all\n");
    EXPECT_EQ(list(1), "1,w1,NO\r\n");
    EXPECT_EQ(list(2), "1,old,OK\r\n");
    // List 3 would need only 9 bytes, well under the limit. That it is still old shows the run
    // stops at the first failure and does not go on to later lists.
    EXPECT_EQ(list(3), "1,old,OK\r\n");
    // The new file begun for list 2 must be gone as well.
    EXPECT_EQ(names(), (std::vector<std::string>{"zelta_list1.txt", "zelta_list2.txt", "zelta_list3.txt"}));
}

TEST_F(Range, ResetFocusAndShuffleDoEachListOfTheRange)
{
    put_list(1, "1,a,OK\r\n2,b,NO\r\n3,c,OK\r\n");
    put_list(3, "1,d,OK\r\n2,e,NO\r\n");
    // The missing list 2 makes the exit status 1 but does not keep list 3 from being reset,
    // whereas export refuses the whole range for one missing list.
    RunResult reset = tool({"reset", "1-3"});
    EXPECT_EQ(reset.exit_status, 1);
    EXPECT_EQ(reset.errors, "zelta-list: zelta_list1.txt: 2 of 3 statuses set back to NO\n"
                            "zelta-list: zelta_list2.txt: no such list\n"
                            "zelta-list: zelta_list3.txt: 1 of 2 statuses set back to NO\n");
    EXPECT_EQ(list(1), "1,a,NO\r\n2,b,NO\r\n3,c,NO\r\n");
    EXPECT_EQ(list(3), "1,d,NO\r\n2,e,NO\r\n");
    EXPECT_FALSE(has_list(2));

    put_list(1, "1,a,OK\r\n2,b,NO\r\n3,c,OK\r\n");
    put_list(2, "1,d,OK\r\n2,e,NO\r\n");
    RunResult focused = tool({"focus", "1-2"});
    EXPECT_EQ(focused.exit_status, 0);
    EXPECT_EQ(focused.errors, "zelta-list: zelta_list1.txt: its 1 word not yet remembered is now at the top\n"
                              "zelta-list: zelta_list2.txt: its 1 word not yet remembered is now at the top\n");
    // Whole lines move, with their numbers, so the list now begins with entry 2. The remembered
    // lines a and c keep their order behind it.
    EXPECT_EQ(list(1), "2,b,NO\r\n1,a,OK\r\n3,c,OK\r\n");
    EXPECT_EQ(list(2), "2,e,NO\r\n1,d,OK\r\n");

    // The same seed over a range as over each list alone.
    std::string long_list = made_of(1, 40);
    for (int number : {1, 2, 5, 6})
        put_list(number, long_list);
    // The four lists start out identical, so list 2 can match list 6 only if the seed is applied
    // afresh to each list and no random state carries over from list 1.
    ASSERT_EQ(tool({"shuffle", "1-2", "--seed", "7"}).exit_status, 0);
    ASSERT_EQ(tool({"shuffle", "5", "--seed", "7"}).exit_status, 0);
    ASSERT_EQ(tool({"shuffle", "6", "--seed", "7"}).exit_status, 0);
    // Without this, a shuffle that did nothing would pass the two comparisons below.
    EXPECT_NE(list(1), long_list);
    EXPECT_EQ(list(1), list(5));
    EXPECT_EQ(list(2), list(6));
}

TEST_F(Range, CheckAndStatsShowTheListsOfTheRange)
{
    put_list(1, "1,a\r\n");
    put_list(2, "1,b\r\n");
    put_list(4, "1,c,OK\r\n");
    put_list(5, "1,d\r\n");
    // List 2 is named twice, by the range and alone, and must be reported once. List 4 has nothing
    // to report, and list 5, spoiled in the same way as 1 and 2, was not asked for.
    RunResult checked = tool({"check", "1-2", "4", "2"});
    EXPECT_EQ(checked.exit_status, 1);
    EXPECT_EQ(checked.output, "zelta_list1.txt:1: a missing field: the drill reads number \"1\", word \"a\" and no "
                              "status, so an answer to this word cannot be saved\n"
                              "zelta_list2.txt:1: a missing field: the drill reads number \"1\", word \"b\" and no "
                              "status, so an answer to this word cannot be saved\n");

    RunResult stats = tool({"stats", "3-4"});
    // A missing list is a row of the table here, not a failure.
    EXPECT_EQ(stats.exit_status, 0);
    // The bars are as the locale has them.
    EXPECT_EQ(stats.output.substr(0, stats.output.find("   4 ")), "list  entries  remembered   share\n"
                                                                  "   3  zelta_list3.txt: no such list\n");
    // The share is out of 60, not out of the entries present: 1 / 60 is 1.7%, where 1 of 1 would
    // be 100%.
    EXPECT_NE(stats.output.find("\n   4        1           1    1.7%  "), std::string::npos) << stats.output;
    // The total leaves the missing list out of its base; over two lists it would be 1 / 120, or
    // 0.8%.
    EXPECT_NE(stats.output.find("\n all        1           1    1.7%  "), std::string::npos) << stats.output;
    // The heading, a row each for lists 3 and 4, and the total.
    EXPECT_EQ(std::count(stats.output.begin(), stats.output.end(), '\n'), 4);
}

}  // namespace
