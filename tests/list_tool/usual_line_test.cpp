// The quick way through a list: a line of the usual form, which check
// finds nothing in and export writes as its word and status, is told
// from every line that falls short of it by a byte.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "list_tool/examination.h"

namespace {

TEST(UsualLine, EachFieldAtItsLimitIsTheUsualForm)
{
    struct Case {
        std::string raw;  // up to the LF
        std::string number, word, status;
    } cases[] = {
        {"1,apple,OK\r", "1", "apple", "OK"},
        {"999,\x95\x5C\x8C\xBB,NO\r", "999", "\x95\x5C\x8C\xBB", "NO"},
        {"12," + std::string(79, 'w') + ",OK\r", "12", std::string(79, 'w'), "OK"},
        {"7,two words,NO\r", "7", "two words", "NO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.raw));
        std::optional<LineFields> fields = usual_fields(c.raw);
        ASSERT_TRUE(fields);
        EXPECT_EQ(fields->number, c.number);
        EXPECT_EQ(fields->word, c.word);
        EXPECT_EQ(fields->status, c.status);
    }
}

TEST(UsualLine, ALineAByteFromItIsNot)
{
    const std::string refused[] = {
        "1,apple,OK",                           // no CR before the LF
        "1,apple,OK\r\r",                       // two
        ",apple,OK\r",                          // no number
        "1000,apple,OK\r",                      // a number of four bytes
        "1,,OK\r",                              // no word
        "1," + std::string(80, 'w') + ",OK\r",  // a word past what the drill holds
        "1,apple,ok\r",                         // no status
        "1,apple,OKAY\r",
        "1,apple,O\r",
        "1,apple\r",
        "1,apple,OK,\r",  // more after the status
        "1,apple,OK,x\r",
        std::string("1,ap\0ple,OK\r", 12),  // a NUL, where the drill ends the word
        "1,ap\tple,OK\r",                   // a control character
        "1,apple\x7F,OK\r",
        "1,\x81,OK\r",       // a lead byte with no trail byte
        "1,\xFF,OK\r",       // no code
        "1,\x85\x40,OK\r",   // a code with no character
        "1,apple,OK\x1A\r",  // an end mark
    };
    for (const std::string& raw : refused)
        EXPECT_FALSE(usual_fields(raw)) << testing::PrintToString(raw);
}

}  // namespace
