// L: showing a whole list.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "session.h"

namespace {

namespace fs = std::filesystem;

class ListCommand : public Session {};

TEST_F(ListCommand, ShowsAListInFull)
{
    put_list(3, "1,apple,NO\r\n2,bread,OK\r\n");
    expect_session("L\n3\ne x\n", LIST_PROMPT + shown_list(3, "  1  apple\n  2  bread\n"));
    EXPECT_EQ(list(3), "1,apple,NO\r\n2,bread,OK\r\n");
}

TEST_F(ListCommand, ListNumberOnTheCommandLine)
{
    put_list(4, "1,dog,OK\r\n");
    for (const char* input : {"L 4 e x", "l 4\ne\nx\n", "list 4\n exit 9", "L\t\t4\n\ne x"}) {
        SCOPED_TRACE(input);
        expect_session(input, LIST_PROMPT + shown_list(4, "  1  dog\n"));
    }
}

TEST_F(ListCommand, ListNumberOutOfRange)
{
    put_list(1, "1,one,OK\r\n");
    for (const char* reply : {"9", "0", "-1", "+0", "abc", "4294967297", "99999999999999999999", "\x82\x50"}) {
        SCOPED_TRACE(reply);
        expect_session(std::string("L ") + reply + "\ne x\n", LIST_PROMPT + LIST_INVALID);
    }
}

TEST_F(ListCommand, MissingListIsReportedAndNotCreated)
{
    expect_session("L 5 e x", LIST_PROMPT + NOT_OPENED + shown_list(5, ""));
    EXPECT_FALSE(fs::exists(list_file(5)));
}

TEST_F(ListCommand, ListThatIsAFolderCannotBeOpened)
{
    fs::create_directory(list_file(6));
    expect_session("L 6 e x", LIST_PROMPT + NOT_OPENED + shown_list(6, ""));
}

TEST_F(ListCommand, EmptyList)
{
    put_list(2, "");
    expect_session("L 2 e x", LIST_PROMPT + shown_list(2, ""));
}

TEST_F(ListCommand, EntriesAreShownAsTheyAre)
{
    // Numbers of one, two and three digits; OK and NO alike; code page 932
    // words byte for byte (表示 has a backslash byte, ｱ is one byte).
    put_list(7, "1,apple,OK\r\n10,take part in,NO\r\n100,\x95\x5c\x8e\xa6 \xb1,OK\r\n");
    expect_session("L 7 e x",
                   LIST_PROMPT + shown_list(7, "  1  apple\n 10  take part in\n 100  \x95\x5c\x8e\xa6 \xb1\n"));
}

TEST_F(ListCommand, MalformedLinesAreShownAndLeftAlone)
{
    // An empty line, an empty field, no status, a line past the limit, a
    // NUL (which ends the word as the entry holds it) and no last LF.
    const std::string lines = "\r\n1,,NO\r\n2,apple\r\n3,bread,OK" + std::string(150, 'x') + "\r\n" +
                              std::string("5,ab\0cd,OK\r\n", 12) + "4,end,NO";
    put_list(8, lines);
    expect_session("L 8 e x",
                   LIST_PROMPT + shown_list(8, "     \n  1  NO\n  2  apple\n  3  bread\n  5  ab\n  4  end\n"));
    EXPECT_EQ(list(8), lines);
}

TEST_F(ListCommand, InputEndingAtTheListPromptEndsTheProgram)
{
    RunResult result = run("L");
    EXPECT_TRUE(same_bytes(AT_MENU + LIST_PROMPT + "\n", result.output));
    EXPECT_EQ(result.exit_status, 1);
}

}  // namespace
