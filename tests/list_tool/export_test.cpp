// zelta-list export: a list as UTF-8, and new taking it back.
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tool_session.h"

namespace {

namespace fs = std::filesystem;

class ExportList : public ToolSession {};

TEST_F(ExportList, WordTabStatusALine)
{
    put_list(3, "1,apple,NO\r\n2,\x95\x5C,OK\r\n3,\x83\x5C\x83\x74\x83\x67,NO\r\n4,\x81\x60,OK\r\n5,\xB1,NO\r\n");
    RunResult exported = tool({"export", "3"});
    EXPECT_EQ(exported.exit_status, 0);
    EXPECT_EQ(exported.errors, "");
    EXPECT_TRUE(same_bytes("apple\tNO\n表\tOK\nソフト\tNO\n～\tOK\nｱ\tNO\n", exported.output));
}

TEST_F(ExportList, NewTakesItBackByteForByte)
{
    // The demo lists, and one made by new of every kind of word.
    for (int number = 1; number <= 8; ++number)
        put_list(number, read_file(std::string(ZELTA_DEMO_DIR) + "/" + list_name(number)));
    ASSERT_EQ(tool({"new", "1", "--force"}, "apple\n表\tOK\n～\n①\nｱｲｳ\n" + std::string(79, 'w') + "\n").exit_status,
              0);
    for (int number = 1; number <= 8; ++number) {
        SCOPED_TRACE(number);
        std::string before = list(number);
        std::string n = std::to_string(number);
        RunResult piped = shell(shell_words(list_tool()) + " export " + n + " | " + shell_words(list_tool()) + " new " +
                                n + " --force");
        EXPECT_EQ(piped.exit_status, 0) << piped.errors;
        EXPECT_TRUE(same_bytes(before, list(number)));
    }
}

class SpoiledLines : public ExportList {
  protected:
    // export piped into new, as a learner mends a list: the status is new's.
    RunResult export_into(const std::string& from, const std::string& into)
    {
        return shell(shell_words(list_tool()) + " export " + from + " 2>/dev/null | " + shell_words(list_tool()) +
                     " new " + into + " --force");
    }
};

// Each kind of line that export cannot give as the file holds it: what the
// text has in its place, what standard error says of it, and the list new
// makes of the text, which the drill reads as the text has it.
TEST_F(SpoiledLines, EachIsNamedAndNewTakesTheTextBack)
{
    const std::string w85(85, 'w');
    const std::string w79(79, 'w');
    // 30 digits, a comma and the first 68 bytes of the word make the 99
    // bytes the drill reads of a longer line.
    const std::string long_word = "apple pie with cream and a very long name besides it all and more words";
    const std::string long_line = std::string(30, '1') + "," + long_word + ",OK\r\n";
    const std::string read = long_word.substr(0, 68);
    struct Case {
        const char* name;
        std::string line;     // line 2 of the list, between two good ones
        std::string text;     // what export writes for it
        std::string finding;  // after "zelta_list5.txt:2: "
        std::string made;     // the line new makes of the text
    } cases[] = {
        {"a NUL in the word", std::string("2,af\0raid,NO\r\n", 14), "af\tNO\n",
         "a NUL byte, where the drill ends the word: the text has \"af\" and NO", "2,af,NO\r\n"},
        {"a NUL where the word begins", std::string("2,\0raid,NO\r\n", 12), "",
         "a NUL byte where the word begins, so that the drill reads no word: the text leaves the line out", ""},
        {"a word cut", "2," + w85 + ",OK\r\n", w79 + "\tOK\n",
         "a word of 85 bytes, of which the drill reads 79: the text has \"" + w79 + "\" and OK",
         "2," + w79 + ",OK\r\n"},
        {"a word cut within a character", "2," + std::string(78, 'w') + "\x95\x5C\x95\x5C,NO\r\n",
         std::string(78, 'w') + "?\tNO\n",
         "a word of 82 bytes, of which the drill reads 79; the byte 0x95 at byte 79 of the word is no code page 932 "
         "character, and stands as \"?\": the text has \"" +
             std::string(78, 'w') + "?\" and NO",
         "2," + std::string(78, 'w') + "?,NO\r\n"},
        {"a line cut", long_line, read + "\n",
         "a line of " + std::to_string(long_line.size() - 2) +
             " bytes, of which the drill reads the first 99; no status: the text has \"" + read +
             "\" alone, which new makes not remembered",
         "2," + read + ",NO\r\n"},
        {"no status", "2,apple\r\n", "apple\n",
         "no status: the text has \"apple\" alone, which new makes not remembered", "2,apple,NO\r\n"},
        {"an empty field", "2,,OK\r\n", "OK\n",
         "an empty field, so that the drill reads no status: the text has \"OK\" alone, which new makes not "
         "remembered",
         "2,OK,NO\r\n"},
        {"a blank word and no status", "2, \r\n", "",
         "a word of blanks alone, which new takes for no word: the text leaves the line out", ""},
        {"a word of ideographic spaces", "2,\x81\x40\x81\x40,OK\r\n", "",
         "a word of blanks alone, which new takes for no word: the text leaves the line out", ""},
        {"blanks around a word", "2, bread\x81\x40,OK\r\n", "bread\tOK\n",
         "blanks at an end of the word, which new drops: the text has \"bread\" and OK", "2,bread,OK\r\n"},
        // Each end alone, as a line of the usual form otherwise.
        {"a blank after a word", "2,bread ,OK\r\n", "bread\tOK\n",
         "blanks at an end of the word, which new drops: the text has \"bread\" and OK", "2,bread,OK\r\n"},
        {"a blank before a word", "2, bread,NO\r\n", "bread\tNO\n",
         "blanks at an end of the word, which new drops: the text has \"bread\" and NO", "2,bread,NO\r\n"},
        {"an ideographic space after a word", "2,bread\x81\x40,OK\r\n", "bread\tOK\n",
         "blanks at an end of the word, which new drops: the text has \"bread\" and OK", "2,bread,OK\r\n"},
        {"an ideographic space before a word",
         "2,\x81\x40"
         "bread,OK\r\n",
         "bread\tOK\n", "blanks at an end of the word, which new drops: the text has \"bread\" and OK",
         "2,bread,OK\r\n"},
        {"an empty line", "\r\n", "", "an empty line: the text leaves it out", ""},
        {"a number alone", "2\r\n", "", "no word after the number: the text leaves the line out", ""},
        {"a byte that is no character", "2,caf\xFF,OK\r\n", "caf?\tOK\n",
         "the byte 0xFF at byte 4 of the word is no code page 932 character, and stands as \"?\": the text has "
         "\"caf?\" and OK",
         "2,caf?,OK\r\n"},
        {"a lead byte without its trail byte", "2,\x81\x20\x95\x5C\x81,NO\r\n", "? 表?\tNO\n",
         "the bytes 0x81 at byte 1 and 0x81 at byte 5 of the word are no code page 932 characters, and stand as "
         "\"?\": the text has \"? 表?\" and NO",
         "2,? \x95\x5C?,NO\r\n"},
        // A lead byte and a byte that may follow it are one character, one
        // that the code page has or not: one stand-in, and the word within
        // the bytes the drill holds.
        {"a pair that is no character", "2,\x85\x40!,NO\r\n", "?!\tNO\n",
         "the bytes 0x85 0x40 at byte 1 of the word are no code page 932 character, and stand as \"?\": the text "
         "has \"?!\" and NO",
         "2,?!,NO\r\n"},
        {"a pair and a lead byte that are no characters",
         "2,ab\x85\x40"
         "cd\x81,NO\r\n",
         "ab?cd?\tNO\n",
         "the bytes 0x85 0x40 at byte 3 and 0x81 at byte 7 of the word are no code page 932 characters, and stand as "
         "\"?\": the text has \"ab?cd?\" and NO",
         "2,ab?cd?,NO\r\n"},
        // DEL may follow no lead byte: two characters, neither of which new takes.
        {"a lead byte before DEL",
         "2,a\x81\x7F"
         "b,NO\r\n",
         "a??b\tNO\n",
         "the byte 0x81 at byte 2 of the word is no code page 932 character, and stands as \"?\"; the byte 0x7F at "
         "byte 3 of the word is a control character, and stands as \"?\": the text has \"a??b\" and NO",
         "2,a??b,NO\r\n"},
        {"control characters", "2,a\tb\x07,NO\r\n", "a?b?\tNO\n",
         "the bytes 0x09 at byte 2 and 0x07 at byte 4 of the word are control characters, and stand as \"?\": the "
         "text has \"a?b?\" and NO",
         "2,a?b?,NO\r\n"},
        {"a status in small letters", "2,pear,ok\r\n", "pear\tNO\n",
         "the status \"ok\" is neither OK nor NO: the text has \"pear\" and NO", "2,pear,NO\r\n"},
        {"a status P counts as remembered", "2,pear,OKAY\r\n", "pear\tOK\n",
         "the status \"OKAY\" is neither OK nor NO: the text has \"pear\" and OK", "2,pear,OK\r\n"},
        {"more after the status", "2,pear,OK,ripe\r\n", "pear\tOK\n",
         "more after the status, which the drill does not read: the text has \"pear\" and OK", "2,pear,OK\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_list(5, "1,apple,OK\r\n" + c.line + "3,bread,NO\r\n");
        RunResult exported = tool({"export", "5"});
        EXPECT_EQ(exported.exit_status, 1);
        EXPECT_TRUE(same_bytes("apple\tOK\n" + c.text + "bread\tNO\n", exported.output));
        EXPECT_EQ(exported.errors, "zelta_list5.txt:2: " + c.finding +
                                       "\nzelta-list: the text is not an exact copy of zelta_list5.txt: the lines "
                                       "named above say how\n");

        RunResult taken = export_into("5", "5");
        EXPECT_EQ(taken.exit_status, 0) << taken.errors;
        std::string after = "1,apple,OK\r\n" + c.made + (c.made.empty() ? "2" : "3") + ",bread,NO\r\n";
        EXPECT_TRUE(same_bytes(after, list(5)));
        // What new made exports exactly.
        RunResult again = tool({"export", "5"});
        EXPECT_EQ(again.exit_status, 0);
        EXPECT_EQ(again.errors, "");
    }
}

TEST_F(SpoiledLines, NothingIsReadPastAnEndMark)
{
    put_list(5, "1,apple,OK\r\n2,pear\x1A,NO\r\n3,bread,NO\r\n");
    RunResult exported = tool({"export", "5"});
    EXPECT_EQ(exported.exit_status, 1);
    EXPECT_EQ(exported.output, "apple\tOK\npear\n");
    EXPECT_EQ(exported.errors, "zelta_list5.txt:2: no status: the text has \"pear\" alone, which new makes not "
                               "remembered\n"
                               "zelta_list5.txt:2: a byte 0x1A, after which the drill reads nothing: the text leaves "
                               "out the 17 bytes after it\n"
                               "zelta-list: the text is not an exact copy of zelta_list5.txt: the lines named above "
                               "say how\n");
    // A mark that ends the file loses nothing.
    put_list(6, "1,apple,OK\r\n\x1A");
    RunResult ended = tool({"export", "6"});
    EXPECT_EQ(ended.exit_status, 0);
    EXPECT_EQ(ended.errors, "");
    EXPECT_EQ(ended.output, "apple\tOK\n");
}

TEST_F(SpoiledLines, LinesAsTheDrillReadsThemWithNoFindingWhereTheWordsHold)
{
    // LF alone, no last line break, numbers out of order as focus leaves
    // them: the words and statuses are exact, and new numbers them afresh.
    put_list(4, "3,apple,NO\n1,bread,OK\r\n2,cake,NO");
    RunResult exported = tool({"export", "4"});
    EXPECT_EQ(exported.exit_status, 0);
    EXPECT_EQ(exported.errors, "");
    EXPECT_EQ(exported.output, "apple\tNO\nbread\tOK\ncake\tNO\n");
}

TEST_F(SpoiledLines, AListOfMoreThanSixtyGoesBackOnlyIntoARange)
{
    std::string lines;
    for (int i = 1; i <= 61; ++i)
        lines += std::to_string(i) + ",w" + std::to_string(i) + ",NO\r\n";
    put_list(5, lines);
    RunResult exported = tool({"export", "5"});
    EXPECT_EQ(exported.exit_status, 1);
    EXPECT_EQ(exported.errors, "zelta_list5.txt:61: more than 60 words, the most new puts into one list: new takes "
                               "the text back only into a range of lists, such as 5-6\n"
                               "zelta-list: the text is not an exact copy of zelta_list5.txt: the lines named above "
                               "say how\n");
    // Into the one list: refused, and nothing is lost.
    EXPECT_EQ(export_into("5", "5").exit_status, 1);
    EXPECT_EQ(list(5), lines);
    ASSERT_EQ(export_into("5", "5-6").exit_status, 0);
    EXPECT_EQ(list(5), lines.substr(0, lines.find("61,")));
    EXPECT_EQ(list(6), "1,w61,NO\r\n");
}

// Lists of every kind of spoiled line at once, made at random: new takes
// back whatever export writes of them.
TEST_F(SpoiledLines, NewTakesBackTheExportOfAnyList)
{
    const std::vector<std::string> pieces = {"a",        "b",
                                             ",",        "\r",
                                             "\n",       std::string(1, '\0'),
                                             "\t",       " ",
                                             "\x81",     "\x95\x5C",
                                             "\xFF",     "\xA0",
                                             "OK",       "NO",
                                             "\x1A",     "\x07",
                                             "\x82\xA0", "\xE0",
                                             "\xFD",     std::string(40, 'w')};
    std::mt19937 random(24);
    auto below = [&](std::size_t bound) { return static_cast<std::size_t>(random() % bound); };
    for (int round = 0; round < 60; ++round) {
        std::string bytes;
        for (std::size_t line = below(12) + 1; line > 0; --line) {
            for (std::size_t piece = below(12); piece > 0; --piece)
                bytes += pieces[below(pieces.size())];
            bytes += below(4) == 0 ? "" : "\r\n";
        }
        SCOPED_TRACE(testing::PrintToString(bytes));
        put_list(5, bytes);
        RunResult exported = tool({"export", "5"});
        ASSERT_NE(exported.exit_status, 2);
        if (exported.output.find_first_not_of(" \t\n") == std::string::npos) {
            // No word: new makes no empty list, and export says so.
            EXPECT_EQ(exported.exit_status, 1);
            EXPECT_NE(exported.errors.find("new makes no empty list"), std::string::npos) << exported.errors;
            continue;
        }
        RunResult taken = export_into("5", "6");
        EXPECT_EQ(taken.exit_status, 0) << taken.errors;
        // And what new made exports exactly.
        RunResult again = tool({"export", "6"});
        EXPECT_EQ(again.exit_status, 0) << again.errors;
    }
}

// A list in which the drill reads no word exports as no text, which new
// does not take back: the export says so and is not exact.
TEST_F(ExportList, AListWithoutWordsIsNamed)
{
    put_list(5, "");
    put_list(6, "1,apple,OK\r\n");
    put_list(7, "\r\n1\r\n");
    RunResult exported = tool({"export", "5-7"});
    EXPECT_EQ(exported.exit_status, 1);
    EXPECT_EQ(exported.output, ",zelta_list5.txt\n,zelta_list6.txt\napple\tOK\n,zelta_list7.txt\n");
    const std::string none = ": no word the drill reads: new makes no empty list, so the text cannot make this one "
                             "again\n";
    EXPECT_EQ(exported.errors,
              "zelta-list: zelta_list5.txt" + none +
                  "zelta_list7.txt:1: an empty line: the text leaves it out\n"
                  "zelta_list7.txt:2: no word after the number: the text leaves the line out\n"
                  "zelta-list: zelta_list7.txt" +
                  none +
                  "zelta-list: the text is not an exact copy of zelta_list5.txt to zelta_list7.txt: the lines named "
                  "above say how\n");
}

TEST_F(ExportList, AListThatCannotBeOpened)
{
    RunResult missing = tool({"export", "6"});
    EXPECT_EQ(missing.exit_status, 1);
    EXPECT_EQ(missing.output, "");
    EXPECT_EQ(missing.errors, "zelta-list: zelta_list6.txt: no such list; nothing written\n");
    fs::create_directory(file(list_name(7)));
    EXPECT_EQ(tool({"export", "7"}).errors, "zelta-list: zelta_list7.txt: not a regular file; nothing written\n");
}

}  // namespace
