// zelta-list check: each line the drill will not take as it looks.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tool_session.h"

namespace {

namespace fs = std::filesystem;

class CheckLists : public ToolSession {};

// One line of each kind that check reports, and what it says of it.
struct Line {
    std::string bytes;
    std::string findings;  // after "zelta_list1.txt:N: ", one a line
    bool saved = true;     // whether the drill saves an answer to it
};

const Line LINES[] = {
    {"1,apple,NO\r\n", ""},
    {"2,pear\r\n",
     "a missing field: the drill reads number \"2\", word \"pear\" and no status, so an answer to this word cannot be "
     "saved\n",
     false},
    {"3,,NO\r\n",
     "a missing field: the drill reads number \"3\", word \"NO\" and no status, so an answer to this word cannot be "
     "saved\n",
     false},
    {"\r\n", "an empty line: the drill shows it as an entry with no word, and an answer to it cannot be saved\n",
     false},
    // A status that is not two letters is said to be so, once.
    {"5,plum,OKAY\r\n",
     "the status \"OKAY\" is not two letters, OK or NO, so an answer to this word cannot be saved: P counts it as "
     "remembered, and U does not show it\n",
     false},
    {"5,plum,N\r\n",
     "the status \"N\" is not two letters, OK or NO, so an answer to this word cannot be saved: P counts it as not "
     "remembered\n",
     false},
    {"6,fig,ok\r\n", "the status \"ok\" is neither OK nor NO: P counts it as not remembered, and U does not show it\n"},
    {"7,kiwi,NX\r\n", "the status \"NX\" is neither OK nor NO: P counts it as not remembered\n"},
    {"1234,lime,NO\r\n", "a number of 4 bytes: the drill shows only its first 3\n"},
    {"9," + std::string(80, 'w') + ",NO\r\n", "a word of 80 bytes: the drill shows only its first 79\n"},
    {"10," + std::string(79, 'w') + ",NO," + std::string(14, 'x') + "\r\n",
     "a line of 100 bytes, more than the 98 that the drill reads whole\n"},
    // Cut within its third field, which is then no two-letter status.
    {"11," + std::string(79, 'w') + "," + std::string(14, 'x') + ",NO\r\n",
     "a line of 100 bytes, more than the 98 that the drill reads whole\n"
     "@the status \"xxxxxxxxxxxxxx\" is not two letters, OK or NO, so an answer to this word cannot be saved: P "
     "counts it as not remembered, and U does not show it\n",
     false},
    // Cut within its status, which is then no two-letter status either.
    {"13," + std::string(93, 'w') + ",Ok\r\n",
     "a line of 99 bytes, more than the 98 that the drill reads whole\n"
     "@a word of 93 bytes: the drill shows only its first 79\n"
     "@the status \"Ok\" is neither OK nor NO, and an answer to this word cannot be saved: P counts it as "
     "remembered, and U does not show it\n",
     false},
    // At the limit, and just past it, where the status may go on.
    {"1," + std::string(79, 'w') + ",NO," + std::string(13, 'x') + "\r\n", ""},
    {"13," + std::string(93, 'w') + ",NO\r\n",
     "a line of 99 bytes, more than the 98 that the drill reads whole\n"
     "@a word of 93 bytes: the drill shows only its first 79\n"
     "@no status: an answer to this word cannot be saved\n",
     false},
    {"12,da\x81 te,NO\r\n", "bytes that are not valid code page 932, from 0x81 at byte 6: \"12,da\\x81 te,NO\"\n"},
    // A lead byte and a byte that may follow it are one character, the
    // code page has one for them or not: each byte shown, none taken apart.
    {"12,da\x85\x40te,NO\r\n",
     "bytes that are not valid code page 932, from 0x85 at byte 6: \"12,da\\x85\\x40te,NO\"\n"},
    // A lead byte that ends the line, with nothing to follow it.
    {"12,w,NO,\x81\r\n", "bytes that are not valid code page 932, from 0x81 at byte 9: \"12,w,NO,\\x81\"\n"},
    {std::string("13,nu\0l,NO\r\n", 12), "a NUL byte: the drill shows its field only up to it\n"},
    // Quoted in part: 80 characters, the \xFF one of them.
    {"14,\xFF" + std::string(120, 'y') + ",NO\r\n",
     "a line of 127 bytes, more than the 98 that the drill reads whole\n"
     "@a word of 121 bytes: the drill shows only its first 79\n"
     "@no status: an answer to this word cannot be saved\n"
     "@bytes that are not valid code page 932, from 0xFF at byte 4: \"14,\\xFF" +
         std::string(76, 'y') + "\" (cut short at 80 characters)\n",
     false},
    {"14,pear,N\rO\r\n", "no status: an answer to this word cannot be saved\n", false},
    {"15,pear,NO\n", "note: lines end in LF alone, not CR LF: the drill reads them and saves answers all the same\n"},
};

// The findings for line `n`, each after its place.
std::string findings_at(const std::string& path, std::size_t n, const std::string& findings)
{
    std::string place = path + ":" + std::to_string(n) + ": ";
    std::string out = findings.empty() ? "" : place + findings;
    for (std::size_t at; (at = out.find('@')) != std::string::npos;)
        out.replace(at, 1, place);
    return out;
}

TEST_F(CheckLists, EveryKindOfFindingAtItsLine)
{
    std::string bytes;
    std::string expected;
    for (std::size_t i = 0; i < std::size(LINES); ++i) {
        bytes += LINES[i].bytes;
        expected += findings_at("zelta_list1.txt", i + 1, LINES[i].findings);
    }
    std::size_t mark = std::size(LINES) + 1;
    bytes += "16,a\x1A"
             "b,NO\r\n17,never,read\r\n";
    expected += findings_at("zelta_list1.txt", mark, "an end mark 0x1A: the drill reads nothing after it\n");
    put_list(1, bytes);

    std::string sixty_one;
    for (int i = 1; i <= 61; ++i)
        sixty_one += std::to_string(i) + ",w,OK" + (i < 61 ? "\r\n" : "");
    put_list(2, sixty_one);
    expected += "zelta_list2.txt:61: more than 60 entries: P takes every list as 60 words, so its share can pass 100%\n"
                "zelta_list2.txt:61: note: the last line has no CR LF: a line added after it would join it\n";

    RunResult checked = tool({"check", "1", "2"});
    EXPECT_EQ(checked.exit_status, 1);
    EXPECT_EQ(checked.errors, "");
    EXPECT_TRUE(same_bytes(expected, checked.output));
    EXPECT_EQ(list(1), bytes);
}

// A line of a megabyte: each finding quotes a piece of it at most.
TEST_F(CheckLists, AHugeLineIsQuotedInPart)
{
    put_list(1, "1,w," + std::string(1000000, 'x') + "\x81\r\n");
    RunResult checked = tool({"check", "1"});
    EXPECT_EQ(checked.exit_status, 1);
    const std::string piece = "\"" + std::string(80, 'x') + "\" (cut short at 80 characters)";
    EXPECT_EQ(checked.output,
              "zelta_list1.txt:1: a line of 1000005 bytes, more than the 98 that the drill reads whole\n"
              "zelta_list1.txt:1: the status " +
                  piece +
                  " is not two letters, OK or NO, so an answer to this word cannot be saved: P counts it as not "
                  "remembered, and U does not show it\n"
                  "zelta_list1.txt:1: bytes that are not valid code page 932, from 0x81 at byte "
                  "1000005: \"1,w," +
                  std::string(76, 'x') + "\" (cut short at 80 characters)\n");
}

TEST_F(CheckLists, WhatTheDrillDoesNotReadIsNamed)
{
    struct Case {
        std::string bytes;
        std::string findings;
        int exit_status;
    } cases[] = {
        {"1,a,OK\r\n2,b,NO\r\n\x1A"
         "3,c,NO\r\n",
         "zelta_list3.txt:3: an end mark 0x1A: the drill reads nothing after it\n", 1},
        {"1,a,OK\r\n2,b,NO\x1A\r\n"
         "3,c,NO\r\n",
         "zelta_list3.txt:2: an end mark 0x1A: the drill reads nothing after it\n", 1},
        // As editors once ended a text: nothing is lost.
        {"1,a,OK\r\n2,b,NO\r\n\x1A", "zelta_list3.txt:3: note: an end mark 0x1A: the drill reads nothing after it\n",
         0},
        {"1,a,OK\r\n2,b,NO\r\n\r",
         "zelta_list3.txt:3: note: a CR alone at the end, with no LF: the drill reads nothing of it\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        put_list(3, c.bytes);
        RunResult checked = tool({"check", "3"});
        EXPECT_EQ(checked.exit_status, c.exit_status);
        EXPECT_EQ(checked.output, c.findings);
        EXPECT_EQ(list(3), c.bytes);
    }
}

TEST_F(CheckLists, CheckAndTheDrillAgreeOnWhatCanBeSaved)
{
    const std::string not_saved = in_cp932("この行は形式が正しくないため、答えを保存できませんでした。\n");
    for (const Line& line : LINES) {
        SCOPED_TRACE(line.bytes);
        put_list(1, line.bytes);
        std::string findings = tool({"check", "1"}).output;
        bool check_says_saved = findings.find("cannot be saved") == std::string::npos;
        EXPECT_EQ(check_says_saved, line.saved);
        bool drill_saved = run_drill("T 1 y e x").output.find(not_saved) == std::string::npos;
        EXPECT_EQ(drill_saved, check_says_saved);
    }
}

TEST_F(CheckLists, NothingToSayOfACleanList)
{
    ASSERT_EQ(tool({"new", "3", "--force"}, "apple\n表\tOK\n").exit_status, 0);
    RunResult named = tool({"check", "3"});
    EXPECT_EQ(named.exit_status, 0);
    EXPECT_EQ(named.output, "");
    EXPECT_EQ(named.errors, "");

    // With no list named, each that is absent is noted, not found.
    RunResult all = tool({"check"});
    EXPECT_EQ(all.exit_status, 0);
    std::string notes;
    for (int number : {1, 2, 4, 5, 6, 7, 8})
        notes += list_name(number) + ": note: no such list\n";
    EXPECT_EQ(all.output, notes);

    // LF alone is a note, not a finding.
    put_list(3, "1,apple,NO\n2,pear,OK\n");
    RunResult lf = tool({"check", "3"});
    EXPECT_EQ(lf.exit_status, 0);
    EXPECT_EQ(lf.output, "zelta_list3.txt:1: note: lines end in LF alone, not CR LF: the drill reads them and saves "
                         "answers all the same\n");
}

TEST_F(CheckLists, ListsThatTheDrillCannotOpen)
{
    fs::create_directory(file(list_name(5)));
    RunResult checked = tool({"check", "4", "5"});
    EXPECT_EQ(checked.exit_status, 1);
    EXPECT_EQ(checked.output, "zelta_list4.txt: no such list: the drill cannot open it\n"
                              "zelta_list5.txt: not a regular file: the drill cannot open it\n");
    EXPECT_EQ(tool({"check"}).exit_status, 1);  // the folder is found without a name too

    if (!native_program())
        return;
    put_list(6, "1,apple,NO\r\n");
    fs::permissions(file(list_name(6)), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    RunResult unwritable = tool_unprivileged({"check", "6"}, dir_.path());
    EXPECT_EQ(unwritable.exit_status, 1);
    EXPECT_EQ(unwritable.output, "zelta_list6.txt: cannot be written: a test of it cannot save an answer\n");
}

}  // namespace
