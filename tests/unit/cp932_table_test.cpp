// The table that turns the messages into code page 932 as the program
// compiles, held to the system's converter entry by entry.
#include <string>

#include <gtest/gtest.h>

#include "messages/cp932.h"
#include "support/support.h"

namespace {

std::string utf8_of(char32_t code)
{
    std::string text;
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | code >> 6);
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | code >> 12);
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | code >> 18);
        text += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    return text;
}

TEST(Cp932Table, EveryEntryIsWhatIconvGives)
{
    ASSERT_GT(CP932_TABLE_ENTRIES.size(), 100u);
    char32_t previous = 0x7F;
    for (const auto& [code, form] : CP932_TABLE_ENTRIES) {
        SCOPED_TRACE(utf8_of(code));
        EXPECT_GT(code, previous) << "the table must be in code point order";
        previous = code;
        std::string expected;
        if (form > 0xFF)
            expected += static_cast<char>(form >> 8);
        expected += static_cast<char>(form & 0xFF);
        EXPECT_EQ(in_cp932(utf8_of(code)), expected);
    }
}

TEST(Cp932Table, LiteralsAreConvertedWhole)
{
    // ASCII as it is, the one-byte half-width katakana, and the two-byte
    // characters, 表 with its 0x5C trail byte among them.
    static_assert(cp932<u8"ab\n"> == "ab\n");
    EXPECT_EQ(cp932<u8"1～8、表示。">, in_cp932("1～8、表示。"));
    EXPECT_EQ(cp932<u8"">, "");
}

}  // namespace
