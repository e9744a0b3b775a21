// zelta-list new: a list from a text of words, or nothing and the reason.
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "tool_session.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a session of its own from the base class, so lists and files that one test makes
// are not there for the next. The tests run the tool, then check exit status, messages, the bytes
// of the list and, in many cases, the names left in the folder.
class NewList : public ToolSession {};

// Joins `times` copies of `text`, so a character of several bytes can be repeated, which the count
// constructor of std::string cannot do. A count of zero gives an empty string.
std::string repeated(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

// Words of every kind a learner's list holds, and the bytes the drill
// gets: 表 and ソ end in 0x5C, which a byte-minded tool takes for a
// backslash; ～ is 81 60, ① an NEC code, ｱｲｳ half-width katakana.
const std::string WORDS = "apple\n表\tOK\nソフト\n～\n①\nｱｲｳ\nice cream\n";
// The list is written as escaped bytes because this source is UTF-8 and the list is code page 932.
// Word 2 is OK because its line in WORDS has a tab and OK after it; a line with no tab gets NO.
// Each line ends in CR LF, whatever the text had.
const std::string LIST = "1,apple,NO\r\n"
                         "2,\x95\x5C,OK\r\n"
                         "3,\x83\x5C\x83\x74\x83\x67,NO\r\n"
                         "4,\x81\x60,NO\r\n"
                         "5,\x87\x40,NO\r\n"
                         "6,\xB1\xB2\xB3,NO\r\n"
                         "7,ice cream,NO\r\n";
// The hints after the refusals of a text that seems to be one of fields.
const std::string CSV_HINT =
    "zelta-list: if <stdin> has lines of fields between commas, --format csv takes the first field of each line "
    "as its word, and --column N another\n";
// Both hints end in a line break, so a test can append them between the refusals and the closing
// "nothing written" line. They name <stdin>, and so fit runs that get their text on standard
// input.
const std::string TSV_HINT =
    "zelta-list: <stdin> has lines of fields between tabs: --format tsv takes the first field of each line as "
    "its word, and --column N another\n";

// This note goes to standard error although the run succeeds with status 0. It names list 3, so a
// test that expects it must make that list.
const std::string SEVEN_WORDS =
    "zelta-list: zelta_list3.txt holds 7 words; P counts its share out of 60 all the same\n";

// Goes the whole way round: new writes the list, the drill tests and saves it, and the saved bytes
// are compared again. A list that looks right but that the drill misreads would fail in the second
// half.
TEST_F(NewList, WordsOfEveryKindMakeAListTheDrillTests)
{
    put("words.txt", WORDS);
    RunResult made = tool({"new", "3", "words.txt"});
    EXPECT_EQ(made.exit_status, 0);
    EXPECT_EQ(made.errors, SEVEN_WORDS);
    EXPECT_EQ(made.output, "");
    EXPECT_TRUE(same_bytes(LIST, list(3)));
    // No temporary file may be left beside the list once it is in place.
    EXPECT_EQ(names(), (std::vector<std::string>{"words.txt", "zelta_list3.txt"}));

    // Every answer is saved where new put the status, and read back.
    RunResult drilled = run_drill("T 3 y n y y n y y P 3 U 3 e x");
    // The seven answers y n y y n y y fall on words 1 to 7 in order: y saves OK and n saves NO.
    // Word 2 thus goes from OK to NO and word 1 from NO to OK, so the status field is overwritten
    // in both directions while the bytes around it stay the same.
    EXPECT_TRUE(same_bytes("1,apple,OK\r\n"
                           "2,\x95\x5C,NO\r\n"
                           "3,\x83\x5C\x83\x74\x83\x67,OK\r\n"
                           "4,\x81\x60,OK\r\n"
                           "5,\x87\x40,NO\r\n"
                           "6,\xB1\xB2\xB3,OK\r\n"
                           "7,ice cream,OK\r\n",
                           list(3)));
    // The drill prints in code page 932, so the text to look for is converted first. This is its
    // message for a failed save; without this check a save that failed could go unnoticed in the
    // output.
    EXPECT_EQ(drilled.output.find(in_cp932("保存できませんでした")), std::string::npos);
    // Five answers were y and two were n, which gives the counts 5 and 2.
    EXPECT_NE(drilled.output.find(in_cp932("覚えた単語　　　：5個\n覚えていない単語：2個\n")), std::string::npos);
    // The two words answered n are 2 and 5, and they are listed with their double-byte forms
    // whole, the 0x5C of word 2 included.
    EXPECT_NE(drilled.output.find("\n  2  \x95\x5C\n  5  \x87\x40\n\n"), std::string::npos);
}

// The same seven words arrive with other line breaks, blank lines, a byte-order mark or another
// encoding, and must give the same bytes as LIST. A row that holds other words needs its own
// expected list in the loop below.
TEST_F(NewList, EveryShapeOfTextMakesTheSameList)
{
    const std::string cp932_words = "apple\n\x95\x5C\tOK\n\x83\x5C\x83\x74\x83\x67\n\x81\x60\n\x87\x40\n"
                                    "\xB1\xB2\xB3\nice cream\n";
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> options;
    } cases[] = {
        {"LF", WORDS, {}},
        {"CR LF", "apple\r\n表\tOK\r\nソフト\r\n～\r\n①\r\nｱｲｳ\r\nice cream\r\n", {}},
        {"byte-order mark", "\xEF\xBB\xBF" + WORDS, {}},
        {"blank lines", "\napple\n \n表\tOK\n\t\n\r\nソフト\n～\n①\nｱｲｳ\n\nice cream\n\n", {}},
        {"no last line break", WORDS.substr(0, WORDS.size() - 1), {}},
        {"code page 932", cp932_words, {"--encoding", "cp932"}},
        {"code page 932, named in capitals", cp932_words, {"--encoding=CP932"}},
        // 0x8790 and 0x81E0 are both ≒: the list gets the one that the
        // same word given as UTF-8 gets, so export and new give it back.
        {"a duplicate code", "\x87\x90\n", {"--encoding", "cp932"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // new refuses a list that exists unless --force is given, so the list of the row before
        // has to go first.
        fs::remove(file(list_name(3)));
        std::vector<std::string> arguments{"new", "3"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        RunResult made = tool(arguments, c.text);
        EXPECT_EQ(made.exit_status, 0) << made.errors;
        // The name is a plain char pointer, and comparing it with a literal directly would compare
        // addresses; the string_view compares the text. This row has one word, which comes in as
        // 87 90 and must be written as 81 E0.
        if (std::string_view(c.name) == "a duplicate code")
            EXPECT_TRUE(same_bytes("1,\x81\xE0,NO\r\n", list(3)));
        else
            EXPECT_TRUE(same_bytes(LIST, list(3)));
    }
}

// Both limits are met exactly: 60 words in a list and 79 bytes in a word. The even words are 1 +
// 39 × 2 = 79 bytes in code page 932 but 1 + 39 × 3 = 118 in UTF-8, so a limit counted on the
// input bytes would refuse them.
TEST_F(NewList, SixtyWordsOfUpTo79BytesAreAList)
{
    std::string text;
    std::string expected;
    for (int i = 1; i <= 60; ++i) {
        // 79 bytes in code page 932, and 79 or 118 in UTF-8.
        std::string word = i % 2 ? std::string(79, 'w') : "x" + repeated("表", 39);
        text += word + "\n";
        expected += std::to_string(i) + "," + (i % 2 ? word : "x" + repeated("\x95\x5C", 39)) + ",NO\r\n";
    }
    RunResult made = tool({"new", "8"}, text);
    EXPECT_EQ(made.exit_status, 0);
    EXPECT_EQ(made.errors, "");  // sixty words: nothing to say
    EXPECT_TRUE(same_bytes(expected, list(8)));
}

TEST_F(NewList, RefusalsNameTheLineAndWriteNothing)
{
    // Some rows differ in small ways that matter. In "a\rz\r\n" the last CR belongs to the line
    // break, but the one inside the word is a control character. C0 AF is an overlong form of a
    // slash and ED A0 80 encodes a surrogate, U+D800; both have the bit pattern of UTF-8 and are
    // still invalid.
    struct Case {
        std::string text;
        std::string refusal;  // on standard error, before "nothing written"
        // The default lets a row leave out its options, which then means UTF-8 input.
        std::vector<std::string> options = {};
    } cases[] = {
        {"apple\napple, pie\n",
         "<stdin>:2: the word \"apple, pie\" holds a comma, which ends a field in a list\n" + CSV_HINT},
        {"a\x07z\n", "<stdin>:1: the word \"a\\x07z\" holds a control character, U+0007\n"},
        {"a\rz\r\n", "<stdin>:1: the word \"a\\x0Dz\" holds a control character, U+000D\n"},
        {"a\xC2\x85z\n", "<stdin>:1: the word \"a\\xC2\\x85z\" holds a control character, U+0085\n"},
        {"10 €\n", "<stdin>:1: the word \"10 €\" holds U+20AC \"€\", which has no code page 932 form\n"},
        {"😀\n", "<stdin>:1: the word \"😀\" holds U+1F600 \"😀\", which has no code page 932 form\n"},
        {std::string(80, 'w') + "\n", "<stdin>:1: the word \"" + std::string(80, 'w') +
                                          "\" is 80 bytes in code page 932, and the drill holds at most 79\n"},
        {repeated("表", 40) + "\n", "<stdin>:1: the word \"" + repeated("表", 40) +
                                        "\" is 80 bytes in code page 932, and the drill holds at most 79\n"},
        {"caf\xC3\n", "<stdin>:1: the word \"caf\\xC3\" is not valid UTF-8: the byte 0xC3 at byte 4 is no character\n"},
        {"\xC0\xAF\n",
         "<stdin>:1: the word \"\\xC0\\xAF\" is not valid UTF-8: the byte 0xC0 at byte 1 is no character\n"},
        {"\xED\xA0\x80\n",
         "<stdin>:1: the word \"\\xED\\xA0\\x80\" is not valid UTF-8: the byte 0xED at byte 1 is no character\n"},
        {"\tOK\n", "<stdin>:1: no word before the tab\n"},
        {"apple\tok\n", "<stdin>:1: the status \"ok\" is neither OK nor NO: after the tab write OK for a word "
                        "remembered or NO for one not yet, or leave out the tab\n"},
        {"apple\t\n", "<stdin>:1: the status \"\" is neither OK nor NO: after the tab write OK for a word "
                      "remembered or NO for one not yet, or leave out the tab\n"},
        {"apple\tOK\tNO\n",
         "<stdin>:1: the status \"OK\\x09NO\" is neither OK nor NO: after the tab write OK for a word "
         "remembered or NO for one not yet, or leave out the tab\n" +
             TSV_HINT},
        {"a\x81\x20\n",
         "<stdin>:1: the word \"a\\x81 \" is not valid code page 932: the byte 0x81 at byte 2 begins no character\n",
         {"--encoding", "cp932"}},
        {"", "zelta-list: <stdin> holds no words\n"},
        {"\n \n\r\n", "zelta-list: <stdin> holds no words\n"},
        {"one\ntwo, three\nfour\n\xFF\n",
         "<stdin>:2: the word \"two, three\" holds a comma, which ends a field in a list\n"
         "<stdin>:4: the word \"\\xFF\" is not valid UTF-8: the byte 0xFF at byte 1 is no character\n" +
             CSV_HINT},
    };
    // List 2 is there for the second run of each row, which tries to replace it.
    put_list(2, "1,kept,OK\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        std::vector<std::string> arguments{"new", "1"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        RunResult refused = tool(arguments, c.text);
        EXPECT_EQ(refused.exit_status, 1);
        // The whole of standard error is compared, so an extra hint or a missing one fails as
        // well.
        EXPECT_EQ(refused.errors, c.refusal + "zelta-list: nothing written to zelta_list1.txt\n");
        EXPECT_FALSE(has_list(1));

        // --force or not, the list that is there stays as it is.
        arguments[1] = "2";
        arguments.push_back("--force");
        EXPECT_EQ(tool(arguments, c.text).exit_status, 1);
        EXPECT_EQ(list(2), "1,kept,OK\r\n");
    }
    // Checked after all rows, so a stray file left by any of these runs shows up here.
    EXPECT_EQ(names(), std::vector<std::string>{"zelta_list2.txt"});
}

// 0x95 and 0x83 cannot begin a UTF-8 character, so both Japanese lines are refused, yet the text
// as a whole reads as code page 932. The quoted words escape just the invalid bytes: 83 5C 83 74
// 83 67 shows 5C, 74 and 67 as a backslash, t and g.
TEST_F(NewList, CodePage932TextGivenAsUtf8GetsOneHint)
{
    RunResult refused = tool({"new", "1"}, "apple\n\x95\x5C\n\x83\x5C\x83\x74\x83\x67\n");
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_EQ(
        refused.errors,
        "<stdin>:2: the word \"\\x95\\\" is not valid UTF-8: the byte 0x95 at byte 1 is no character\n"
        "<stdin>:3: the word \"\\x83\\\\x83t\\x83g\" is not valid UTF-8: the byte 0x83 at byte 1 is no character\n"
        "zelta-list: <stdin> is not UTF-8, but reads as code page 932 text: if it is, add --encoding cp932\n"
        "zelta-list: nothing written to zelta_list1.txt\n");
    EXPECT_FALSE(has_list(1));
    // Stray bytes that happen to read as half-width katakana get no hint.
    EXPECT_EQ(tool({"new", "1"}, "caf\xC3\n").errors.find("--encoding"), std::string::npos);
}

TEST_F(NewList, CharacterReadBackAsAnotherIsRefused)
{
    // The converter writes 〜 (U+301C) as 81 60, which reads back as ～
    // (U+FF5E): the learner would not get back what was typed.
    RunResult refused = tool({"new", "1"}, "〜\n");
    EXPECT_EQ(refused.exit_status, 1);
    // Searching backwards from position 0 can match at the very start alone, so this tests how the
    // message begins and leaves the rest of it open.
    EXPECT_EQ(
        refused.errors.rfind("<stdin>:1: the word \"〜\" holds U+301C \"〜\", which has no code page 932 form", 0), 0u)
        << refused.errors;
    EXPECT_FALSE(has_list(1));
}

TEST_F(NewList, MoreThanSixtyWordsAreRefusedAtTheSixtyFirst)
{
    std::string text;
    for (int i = 1; i <= 61; ++i)
        text += "word" + std::to_string(i) + (i == 30 ? "\n\n" : "\n");
    RunResult refused = tool({"new", "1"}, text);
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_EQ(refused.errors, "<stdin>:62: no room for this word: the words need 2 lists at 60 a list, and 1 is one "
                              "list; give a range of 2, such as 1-2\n"
                              "zelta-list: nothing written to zelta_list1.txt\n");
    EXPECT_FALSE(has_list(1));
}

// The words are good in both runs, so the existing file is the sole reason for the first refusal.
// The mode is set to 0640 beforehand so that the replacement can be seen to take it over.
TEST_F(NewList, AnExistingListIsReplacedOnlyWithForce)
{
    put_list(3, "1,old,OK\r\n");
    fs::permissions(file(list_name(3)), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    RunResult kept = tool({"new", "3"}, WORDS);
    EXPECT_EQ(kept.exit_status, 1);
    EXPECT_EQ(kept.errors, "zelta-list: zelta_list3.txt already exists; --force replaces it\n");
    EXPECT_EQ(list(3), "1,old,OK\r\n");

    RunResult replaced = tool({"new", "3", "--force"}, WORDS);
    EXPECT_EQ(replaced.exit_status, 0);
    EXPECT_EQ(replaced.errors, SEVEN_WORDS);
    EXPECT_TRUE(same_bytes(LIST, list(3)));
    EXPECT_EQ(names(), std::vector<std::string>{"zelta_list3.txt"});
    if (native_program()) {
        EXPECT_EQ(fs::status(file(list_name(3))).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }
}

// --force replaces a list, not whatever has its name: a directory there is refused and stays a
// directory.
TEST_F(NewList, WhatIsNoRegularFileIsLeftAlone)
{
    fs::create_directory(file(list_name(4)));
    RunResult refused = tool({"new", "4", "--force"}, WORDS);
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_EQ(refused.errors, "zelta-list: zelta_list4.txt is not a regular file, and is left as it is\n");
    EXPECT_TRUE(fs::is_directory(file(list_name(4))));
}

// A text of words is read up to 1 MiB, and one longer is refused whole.
TEST_F(NewList, ATextOfOneMebibyteIsReadAndOneByteMoreIsNot)
{
    constexpr std::size_t MEBIBYTE = 1 << 20;
    const std::string word = "apple\n";
    // Six bytes of word and 1,048,570 line breaks make exactly 1,048,576 bytes. The padding is
    // blank lines, which add no words, so nothing but the size limit is put to the test.
    std::string text = word + std::string(MEBIBYTE - word.size(), '\n');
    RunResult made = tool({"new", "1"}, text);
    EXPECT_EQ(made.exit_status, 0) << made.errors.substr(0, 200);
    EXPECT_EQ(list(1), "1,apple,NO\r\n");

    // The one byte more is another blank line. The limit is on the bytes read, so the text is
    // refused although its words are the same.
    RunResult refused = tool({"new", "2"}, text + "\n");
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_EQ(refused.errors, "zelta-list: <stdin> goes on past 1 MiB, far more than lists of words\n"
                              "zelta-list: nothing written to zelta_list2.txt\n");
    EXPECT_FALSE(has_list(2));
}

// A line of a megabyte is quoted in part: a message stays a line long.
TEST_F(NewList, AHugeLineIsQuotedInPart)
{
    // The cut counts characters of the word, not bytes or what is printed for them. Eighty NUL
    // characters become 320 printed ones as \x00, and 80 of 表 take 240 bytes of UTF-8. The size in
    // the last message is still that of the whole word: 100 × 2 = 200 bytes.
    const std::string cut = " (cut short at 80 characters)";
    struct Case {
        std::string line;
        std::string refusal;
    } cases[] = {
        {std::string(1000000, '\0'),
         "<stdin>:1: the word \"" + repeated("\\x00", 80) + "\"" + cut + " holds a control character, U+0000\n"},
        {"apple\t" + std::string(1000000, 'x'),
         "<stdin>:1: the status \"" + std::string(80, 'x') + "\"" + cut +
             " is neither OK nor NO: after the tab write OK for a word remembered or NO for one not yet, or leave "
             "out the tab\n"
             "zelta-list: <stdin> has lines of fields between tabs: --format tsv takes the first field of each line "
             "as its word, and --column N another\n"},
        {repeated("表", 100), "<stdin>:1: the word \"" + repeated("表", 80) + "\"" + cut +
                                  " is 200 bytes in code page 932, and the drill holds at most 79\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal.substr(0, 40));
        RunResult refused = tool({"new", "1"}, c.line + "\n");
        EXPECT_EQ(refused.exit_status, 1);
        EXPECT_EQ(refused.errors, c.refusal + "zelta-list: nothing written to zelta_list1.txt\n");
    }
}

// The reason given is the system's own text for the error. No line saying that nothing was written
// follows it here, unlike the refusals of a text that was read.
TEST_F(NewList, WordsFromAFileThatCannotBeRead)
{
    RunResult missing = tool({"new", "1", "nowhere.txt"});
    EXPECT_EQ(missing.exit_status, 1);
    EXPECT_EQ(missing.errors, "zelta-list: cannot read nowhere.txt: No such file or directory\n");
    EXPECT_FALSE(has_list(1));
}

// The write fails after the new file has been begun. The old list must still be whole, and the
// unfinished file must be gone from the folder.
TEST_F(NewList, AReplacementThatFailsLeavesTheOldListAndNoStrayFile)
{
    if (!native_program())
        GTEST_SKIP() << "needs a limit on file sizes";
    put_list(1, "1,old,OK\r\n");
    RunSetup small;
    small.file_size_limit = 40;  // the new list is 72 bytes
    RunResult failed = tool({"new", "1", "--force"}, WORDS, small);
    EXPECT_EQ(failed.exit_status, 1);
    EXPECT_EQ(failed.errors, "zelta-list: zelta_list1.txt not written: cannot write it: File too large\n");
    EXPECT_EQ(list(1), "1,old,OK\r\n");
    EXPECT_EQ(names(), std::vector<std::string>{"zelta_list1.txt"});
}

TEST_F(NewList, AFolderThatCannotBeWrittenIsReported)
{
    if (!native_program())
        GTEST_SKIP() << "needs another user";
    fs::create_directory(file("locked"));
    put("locked/zelta_list1.txt", "1,old,OK\r\n");
    // The folder gets mode 0755, so other users may enter and read it but not make files in it.
    // The list itself is made writable for everyone below, which leaves the folder as the
    // obstacle.
    fs::permissions(file("locked"), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(file("locked/zelta_list1.txt"), fs::perms::all);
    // The learner's own list, in a folder of another's.
    if (::geteuid() == 0) {
        // Without this the list would be root's, and the run as another user would be refused for
        // its owner before it tried to make a new file. The number is the user and group given to
        // the list.
        ASSERT_EQ(::chown(file("locked/zelta_list1.txt").c_str(), 65534, 65534), 0);
    }
    RunResult failed = tool_unprivileged({"new", "1", "--force"}, file("locked"), WORDS);
    EXPECT_EQ(failed.exit_status, 1);
    EXPECT_EQ(failed.errors, "zelta-list: zelta_list1.txt not written: cannot make a new file beside it: Permission "
                             "denied; the folder that holds it must be one this user may write in\n");
    EXPECT_EQ(get("locked/zelta_list1.txt"), "1,old,OK\r\n");
    // The locked folder is listed directly, to show that the failed run left nothing beside the
    // list.
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(file("locked")))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"zelta_list1.txt"});
}

}  // namespace
