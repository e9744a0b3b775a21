// zelta-list add: words at the end of a list, the rest of it byte for
// byte as it was, or nothing written and the reason.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tool_session.h"

namespace {

namespace fs = std::filesystem;

// Adds no members to ToolSession: the name alone groups these tests in a suite of their own.
class AddWords : public ToolSession {};

// `count` entries "wN", numbered from 1, their statuses OK.
std::string entries(int count)
{
    // Each line ends in CR LF, the last one too, so a test can put a further line straight after
    // the result: entries(2) is "1,w1,OK\r\n2,w2,OK\r\n". A count of 0 gives an empty list.
    std::string list;
    for (int i = 1; i <= count; ++i)
        list += std::to_string(i) + ",w" + std::to_string(i) + ",OK\r\n";
    return list;
}

TEST_F(AddWords, AtTheEndNumberedOnAndTheRestAsItWas)
{
    // The first new number is one past the highest in the list, wherever that stands: after 3, 7
    // and 5 comes 8, not 6. "one" and "-4" count as no numbers, so numbering starts at 1 there.
    // Old lines keep their own endings, while added lines end in CR LF even among lines in LF
    // alone.
    struct Case {
        const char* name;
        std::string list;
        std::string after;    // with cake and dog added
        std::string numbers;  // theirs
    } cases[] = {
        {"numbered on from the highest", "3,apple,OK\r\n7,bread,NO\r\n5,egg,OK\r\n",
         "3,apple,OK\r\n7,bread,NO\r\n5,egg,OK\r\n8,cake,NO\r\n9,dog,NO\r\n", "8 and 9"},
        {"lines in LF alone", "1,apple,OK\n2,bread,NO\n", "1,apple,OK\n2,bread,NO\n3,cake,NO\r\n4,dog,NO\r\n",
         "3 and 4"},
        // What the drill does not read stays after the words, which it reads.
        {"an end mark", "1,apple,OK\r\n\x1A", "1,apple,OK\r\n2,cake,NO\r\n3,dog,NO\r\n\x1A", "2 and 3"},
        {"an end mark before lines", "1,apple,OK\r\n\x1A\r\n2,bread,NO\r\n",
         "1,apple,OK\r\n2,cake,NO\r\n3,dog,NO\r\n\x1A\r\n2,bread,NO\r\n", "2 and 3"},
        {"a CR alone at the end", "1,apple,OK\r\n\r", "1,apple,OK\r\n2,cake,NO\r\n3,dog,NO\r\n\r", "2 and 3"},
        {"a number that is none", "one,apple,OK\r\n-4,bread,NO\r\n",
         "one,apple,OK\r\n-4,bread,NO\r\n1,cake,NO\r\n2,dog,NO\r\n", "1 and 2"},
        {"an empty list", "", "1,cake,NO\r\n2,dog,NO\r\n", "1 and 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case puts its list over what the case before it left, so none depends on another.
        put_list(1, c.list);
        RunResult added = tool({"add", "1", "cake", "dog"});
        EXPECT_EQ(added.exit_status, 0);
        EXPECT_EQ(added.errors, "zelta-list: zelta_list1.txt: 2 words added, numbered " + c.numbers + "\n");
        EXPECT_TRUE(same_bytes(c.after, list(1)));
        // With the list as the one name there, no temporary file or copy is left behind.
        EXPECT_EQ(names(), std::vector<std::string>{"zelta_list1.txt"});
    }
    // The drill tests them, not yet remembered.
    put_list(1, "1,apple,OK\r\n");
    // An ASSERT, since the drill run below means nothing if the word was not added. A single word
    // is quoted in the message, where two or more are counted.
    ASSERT_EQ(tool({"add", "1", "表"}).errors, "zelta-list: zelta_list1.txt: \"表\" added, numbered 2\n");
    RunResult drilled = run_drill("U 1 e x");
    // 0x95 0x5C is 表 in code page 932. Its second byte is also the ASCII backslash, so this shows
    // too that the word was converted and then read back as one character.
    EXPECT_NE(drilled.output.find("\n  2  \x95\x5C\n"), std::string::npos);
}

TEST_F(AddWords, WordsOfEveryKindAndFromStandardInput)
{
    // List 2 does not exist yet, hence "made with" and numbers from 1. The words cover a character
    // whose second byte is a backslash (ソ, 0x83 0x5C), two-byte symbols, half-width katakana of
    // one byte each, and a space inside a word, which stays.
    RunResult added = tool({"add", "2", "ソフト", "～", "①", "ｱｲｳ", "ice cream"});
    EXPECT_EQ(added.exit_status, 0);
    EXPECT_EQ(added.errors, "zelta-list: zelta_list2.txt: made with 5 words, numbered 1 to 5\n");
    EXPECT_TRUE(same_bytes("1,\x83\x5C\x83\x74\x83\x67,NO\r\n2,\x81\x60,NO\r\n3,\x87\x40,NO\r\n4,\xB1\xB2\xB3,NO\r\n"
                           "5,ice cream,NO\r\n",
                           list(2)));

    // With no words on the command line they are read from standard input, one a line. CR LF and
    // LF both end a line, and the empty line and the line of one space are passed over, which
    // leaves two words for 6 and 7.
    RunResult piped = tool({"add", "2"}, "apple\r\n\n \nbread\n");
    EXPECT_EQ(piped.exit_status, 0);
    EXPECT_EQ(piped.errors, "zelta-list: zelta_list2.txt: 2 words added, numbered 6 and 7\n");
    // Compares from the first "6," to the end, which is just the added lines; the five before them
    // were compared above.
    EXPECT_EQ(list(2).substr(list(2).find("6,")), "6,apple,NO\r\n7,bread,NO\r\n");

    // Input without a single word is an error, with exit status 1, unlike words that are all in
    // the lists already, which exit with 0.
    RunResult none = tool({"add", "2"}, "\n");
    EXPECT_EQ(none.exit_status, 1);
    EXPECT_EQ(none.errors, "zelta-list: <stdin> holds no words\nzelta-list: nothing added to zelta_list2.txt\n");
}

TEST_F(AddWords, BlanksAroundAWordAreDropped)
{
    // The bytes 0xE3 0x80 0x80 are the UTF-8 form of U+3000, the ideographic space, so trimming
    // covers more than ASCII blanks. The tab after "pear" is dropped as well, though a tab inside
    // a word is refused.
    RunResult added = tool({"add", "1", " bread ", "\xE3\x80\x80pear\t"});
    EXPECT_EQ(added.exit_status, 0);
    EXPECT_EQ(list(1), "1,bread,NO\r\n2,pear,NO\r\n");
    EXPECT_EQ(tool({"add", "1"}, "  plum\t\n").exit_status, 0);
    EXPECT_EQ(list(1), "1,bread,NO\r\n2,pear,NO\r\n3,plum,NO\r\n");
}

TEST_F(AddWords, WhatNewRefusesIsRefusedAndNothingWritten)
{
    // One bad word refuses the whole command. In the last case "apple" is a good word and still is
    // not added, and both bad lines are reported in one run. The line of a lone tab is skipped but
    // counted, so the emoji is at <stdin>:4. The 80 letters are one byte past the 79 that fit.
    struct Case {
        std::vector<std::string> words;
        std::string input;
        std::string refusal;
    } cases[] = {
        {{"apple", "pie, hot"}, "", "zelta-list: the word \"pie, hot\" holds a comma, which ends a field in a list\n"},
        {{"a\tb"}, "", "zelta-list: the word \"a\\x09b\" holds a control character, U+0009\n"},
        {{"10 €"}, "", "zelta-list: the word \"10 €\" holds U+20AC \"€\", which has no code page 932 form\n"},
        {{std::string(80, 'w')},
         "",
         "zelta-list: the word \"" + std::string(80, 'w') +
             "\" is 80 bytes in code page 932, and the drill holds at most 79\n"},
        {{" "}, "", "zelta-list: the word \" \" is blank: no word to add\n"},
        {{},
         "apple\nx,y\n\t\n😀\n",
         "<stdin>:2: the word \"x,y\" holds a comma, which ends a field in a list\n"
         "<stdin>:4: the word \"😀\" holds U+1F600 \"😀\", which has no code page 932 form\n"},
    };
    // The list starts with an entry, so that a list emptied or written anew would show in the
    // comparison.
    put_list(1, "1,kept,OK\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        std::vector<std::string> arguments = {"add", "1"};
        arguments.insert(arguments.end(), c.words.begin(), c.words.end());
        // The input matters just for the case without words; the others name theirs as arguments
        // and pass an empty input.
        RunResult refused = tool(arguments, c.input);
        EXPECT_EQ(refused.exit_status, 1);
        EXPECT_EQ(refused.errors, c.refusal + "zelta-list: nothing added to zelta_list1.txt\n");
        EXPECT_EQ(list(1), "1,kept,OK\r\n");
    }
    EXPECT_EQ(names(), std::vector<std::string>{"zelta_list1.txt"});
}

TEST_F(AddWords, AListThatFocusRefusesIsLeftAsItIs)
{
    // Three lists that new lines cannot simply follow. Without a CR LF at the end, the result
    // would run together as "2,b,OK3,cake,NO". The end mark here stands inside the line of entry
    // 2, unlike the marks at the start of a line in the first test, which the words go in front
    // of.
    struct Case {
        std::string list;
        std::string refusal;
    } cases[] = {
        {"1,a,NO\r\n2,b,OK", "zelta_list3.txt:2: the last line has no CR LF, and would join a line put after it\n"},
        {"1,a,NO\r\n2,b\r\n", "zelta_list3.txt:2: a missing field: the drill reads number \"2\", word \"b\" and no "
                              "status, so an answer to this word cannot be saved\n"},
        {"1,a,NO\r\n2,b,OK\x1A", "zelta_list3.txt:2: an entry that an end mark 0x1A cuts short, which cannot move "
                                 "without the bytes after it\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        put_list(3, c.list);
        RunResult refused = tool({"add", "3", "cake"});
        EXPECT_EQ(refused.exit_status, 1);
        EXPECT_EQ(refused.errors,
                  c.refusal + "zelta-list: zelta_list3.txt is left as it is; 'zelta-list check 3' says what to mend\n");
        EXPECT_EQ(list(3), c.list);
    }
    // A folder under the list's name is refused with a message of its own, before any talk of what
    // the list holds.
    fs::create_directory(file(list_name(4)));
    RunResult folder = tool({"add", "4", "cake"});
    EXPECT_EQ(folder.exit_status, 1);
    EXPECT_EQ(folder.errors, "zelta-list: zelta_list4.txt is not a regular file, and is left as it is\n");
}

TEST_F(AddWords, AWordAListHoldsIsPassedOver)
{
    // Words are looked for in both lists of the range, not just in the one that takes the new
    // ones: 表 is found in list 1 and "bread" in list 2. The second "cake" is dropped, and "Apple"
    // differs from "apple" by case, so two of the five words remain, numbered 3 and 4. List 2
    // gains nothing and has no message of its own.
    put_list(1, "1,apple,OK\r\n2,\x95\x5C,NO\r\n");
    put_list(2, "1,bread,OK\r\n");
    RunResult added = tool({"add", "1-2", "cake", "表", "bread", "cake", "Apple"});
    EXPECT_EQ(added.exit_status, 0);
    EXPECT_EQ(added.errors, "zelta_list1.txt:2: note: \"表\" is here already, and is not added again\n"
                            "zelta_list2.txt:1: note: \"bread\" is here already, and is not added again\n"
                            "zelta-list: note: \"cake\" is given twice, and is added once\n"
                            "zelta-list: zelta_list1.txt: 2 words added, numbered 3 and 4\n");
    EXPECT_EQ(list(1), "1,apple,OK\r\n2,\x95\x5C,NO\r\n3,cake,NO\r\n4,Apple,NO\r\n");
    EXPECT_EQ(list(2), "1,bread,OK\r\n");

    RunResult again = tool({"add", "1"}, "cake\napple\n");
    EXPECT_EQ(again.exit_status, 0);
    EXPECT_EQ(again.errors, "zelta_list1.txt:3: note: \"cake\" is here already, and is not added again\n"
                            "zelta_list1.txt:1: note: \"apple\" is here already, and is not added again\n"
                            "zelta-list: nothing added: the lists hold every word already\n");
    EXPECT_EQ(list(1), "1,apple,OK\r\n2,\x95\x5C,NO\r\n3,cake,NO\r\n4,Apple,NO\r\n");

    // A word the list holds twice is named at the first of its lines.
    put_list(2, "1,bread,OK\r\n2,egg,NO\r\n3,egg,OK\r\n");
    // A word that is in the list and also given twice gets the "here already" note for each time
    // it is given, and no "given twice" note.
    RunResult twice = tool({"add", "2", "egg", "egg"});
    EXPECT_EQ(twice.exit_status, 0);
    EXPECT_EQ(twice.errors, "zelta_list2.txt:2: note: \"egg\" is here already, and is not added again\n"
                            "zelta_list2.txt:2: note: \"egg\" is here already, and is not added again\n"
                            "zelta-list: nothing added: the lists hold every word already\n");
}

TEST_F(AddWords, OverARangeTheWordsFillItsListsInTurn)
{
    // With 59 entries, list 1 has room for one word at 60 a list, so "x" fills it. List 2 is
    // absent and is made for "y" and "z". List 3 is in the range, but no word is left for it, so
    // it is neither changed nor mentioned.
    put_list(1, entries(59));
    put_list(3, "1,c,OK\r\n");
    RunResult added = tool({"add", "1-3", "x", "y", "z"});
    EXPECT_EQ(added.exit_status, 0);
    EXPECT_EQ(added.errors, "zelta-list: zelta_list1.txt: \"x\" added, numbered 60\n"
                            "zelta-list: zelta_list2.txt: made with 2 words, numbered 1 and 2\n");
    EXPECT_EQ(list(1), entries(59) + "60,x,NO\r\n");
    EXPECT_EQ(list(2), "1,y,NO\r\n2,z,NO\r\n");
    EXPECT_EQ(list(3), "1,c,OK\r\n");
}

TEST_F(AddWords, PastSixtyNothingIsWrittenAndWhatFitsIsSaid)
{
    // 58 and 3 make 61, one past the limit of 60. The two words that would fit are not added
    // either.
    put_list(1, entries(58));
    RunResult refused = tool({"add", "1", "x", "y", "z"});
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_EQ(refused.errors, "zelta-list: no room for 3 words: zelta_list1.txt has room for 2 more, at 60 words a "
                              "list\nzelta-list: nothing added to zelta_list1.txt\n");
    EXPECT_EQ(list(1), entries(58));

    // A list already past 60 counts as having no room, not less than none: the range has 2 + 0
    // places, not 2 - 1.
    put_list(2, entries(61));
    RunResult range = tool({"add", "1-2", "x", "y", "z"});
    EXPECT_EQ(range.exit_status, 1);
    EXPECT_EQ(range.errors, "zelta-list: no room for 3 words: zelta_list1.txt and zelta_list2.txt have room for 2 "
                            "more, at 60 words a list\nzelta-list: nothing added to zelta_list1.txt and "
                            "zelta_list2.txt\n");
    EXPECT_EQ(list(1), entries(58));
    EXPECT_EQ(list(2), entries(61));
    EXPECT_EQ(names(), (std::vector<std::string>{"zelta_list1.txt", "zelta_list2.txt"}));
}

TEST_F(AddWords, NumbersPastThreeDigitsAreRefused)
{
    // One entry leaves plenty of room by count, so it is the numbering that refuses: two words
    // after 998 would be 999 and 1000, and 1000 has four digits.
    put_list(1, "998,apple,OK\r\n");
    RunResult refused = tool({"add", "1", "x", "y"});
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_EQ(refused.errors, "zelta-list: zelta_list1.txt is numbered up to 998, and the words would be numbered "
                              "past 999, of which the drill shows only 3 digits; 'zelta-list edit 1' numbers its "
                              "entries from 1 again\nzelta-list: nothing added to zelta_list1.txt\n");
    EXPECT_EQ(list(1), "998,apple,OK\r\n");
    // The same list takes one word, as 999 is still three digits.
    EXPECT_EQ(tool({"add", "1", "x"}).exit_status, 0);
    EXPECT_EQ(list(1), "998,apple,OK\r\n999,x,NO\r\n");
}

TEST_F(AddWords, AFailedWriteLeavesTheListsAsTheyWere)
{
    if (!native_program())
        GTEST_SKIP() << "needs a limit on file sizes";
    // With 59 entries in list 1, "x" belongs there and "y" in a new list 2, so the command has two
    // files to write.
    put_list(1, entries(59));
    RunSetup small;
    // The new list 2 would be "1,y,NO\r\n", 8 bytes and well within the limit. That it is still
    // absent afterwards shows that a failure on one list keeps the other from being written.
    small.file_size_limit = 100;  // list 1 is over 600 bytes
    RunResult failed = tool({"add", "1-2", "x", "y"}, "", small);
    EXPECT_EQ(failed.exit_status, 1);
    EXPECT_EQ(failed.errors, "zelta-list: zelta_list1.txt not written: cannot write it: File too large\n");
    EXPECT_EQ(list(1), entries(59));
    EXPECT_EQ(names(), std::vector<std::string>{"zelta_list1.txt"});
}

}  // namespace
