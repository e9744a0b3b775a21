// The converter behind zelta-list, over every code of code page 932: what
// new writes, export must read back as the same character, and the
// Windows converter must agree with this one.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <iconv.h>

#include <gtest/gtest.h>

#include "list_tool/text.h"
#include "platform/platform.h"
#include "support/support.h"

namespace {

// Every single byte, and every lead byte with every trail byte.
std::vector<std::string> every_code()
{
    std::vector<std::string> codes;
    for (unsigned first = 0; first <= 0xFF; ++first) {
        bool lead = (first >= 0x81 && first <= 0x9F) || (first >= 0xE0 && first <= 0xFC);
        if (!lead) {
            codes.emplace_back(1, static_cast<char>(first));
            continue;
        }
        for (unsigned second = 0x40; second <= 0xFC; ++second)
            if (second != 0x7F)
                codes.push_back(std::string(1, static_cast<char>(first)) + static_cast<char>(second));
    }
    return codes;
}

std::string convert(std::string_view text, Encoding from, Encoding to)
{
    std::size_t failed_at = 0;
    return convert_text(text, from, to, failed_at).value_or("");
}

TEST(Cp932, EveryCharacterReadsBackAsItself)
{
    int two_byte = 0;
    int written_otherwise = 0;
    for (const std::string& code : every_code()) {
        std::string character = convert(code, Encoding::Cp932, Encoding::Utf8);
        if (character.empty())
            continue;
        SCOPED_TRACE(testing::PrintToString(code));
        two_byte += code.size() == 2;
        // What new writes for the character reads back as it, and is
        // itself written as itself: export then new changes nothing.
        std::string written = convert(character, Encoding::Utf8, Encoding::Cp932);
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(convert(written, Encoding::Cp932, Encoding::Utf8), character);
        EXPECT_EQ(convert(convert(written, Encoding::Cp932, Encoding::Utf8), Encoding::Utf8, Encoding::Cp932), written);
        written_otherwise += written != code;
    }
    // JIS X 0208 (6,879), NEC's row 13 (83), NEC's and IBM's extensions
    // (374 and 388) and the user-defined area (1,880).
    EXPECT_EQ(two_byte, 9604);
    // Codes for characters that have another code too, NEC's and IBM's
    // copies of the same character: new writes the other.
    EXPECT_EQ(written_otherwise, 398);
}

TEST(Cp932, ConversionsFailWhereTheyShould)
{
    struct Case {
        std::string text;
        Encoding from;
        std::size_t failed_at;
    } cases[] = {
        {"ab\x81", Encoding::Cp932, 2},        // a lead byte at the end
        {"ab\x81\x20", Encoding::Cp932, 2},    // a lead byte before no trail byte
        {"a\xFF", Encoding::Cp932, 1},         // no code
        {"a\xE2\x82\xAC", Encoding::Utf8, 1},  // € has no code page 932 form
        {"ab\xC3", Encoding::Utf8, 2},         // cut short
        {"\xC0\xAF", Encoding::Utf8, 0},       // not the shortest form
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::size_t failed_at = 99;
        Encoding to = c.from == Encoding::Utf8 ? Encoding::Cp932 : Encoding::Utf8;
        EXPECT_FALSE(convert_text(c.text, c.from, to, failed_at));
        EXPECT_EQ(failed_at, c.failed_at);
    }
}

// The code points of UTF-8 `text`, none where it is no UTF-8 of characters.
std::vector<char32_t> code_points(const std::string& text)
{
    std::vector<char32_t> points;
    for (std::size_t at = 0; at < text.size();) {
        auto lead = static_cast<unsigned char>(text[at]);
        std::size_t size = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
        if (size == 0 || at + size > text.size())
            return {};
        char32_t point = size == 1 ? lead : lead & (0x7F >> size);
        for (std::size_t i = 1; i < size; ++i)
            point = point << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        points.push_back(point);
        at += size;
    }
    return points;
}

// What the C library's converter itself makes of `code`, or nothing.
std::optional<std::string> by_iconv(const std::string& code)
{
    iconv_t converter = iconv_open("UTF-8", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string in = code;
    char out[16];
    char* from = in.data();
    char* to = out;
    std::size_t left = in.size();
    std::size_t room = sizeof out;
    std::size_t result = iconv(converter, &from, &left, &to, &room);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1) || left != 0)
        return std::nullopt;
    return std::string(out, static_cast<std::size_t>(to - out));
}

// The quick judge of text that export converts many lines of at once and
// check passes over, held to the converter code by code: plain is a code
// that the converter makes one character of, and no control character.
TEST(Cp932, APlainCharacterIsOneTheConverterMakesOneCharacterOfAndNoControl)
{
    if (!by_iconv("a"))
        GTEST_SKIP() << "the C library's converter has no CP932";
    int plain = 0;
    for (const std::string& code : every_code()) {
        std::optional<std::string> made = by_iconv(code);
        std::vector<char32_t> points = made ? code_points(*made) : std::vector<char32_t>{};
        bool expected = points.size() == 1 && !(points[0] < 0x20 || (points[0] >= 0x7F && points[0] < 0xA0));
        EXPECT_EQ(plain_cp932(code), expected) << testing::PrintToString(code);
        plain += expected;
        // Among plain ASCII, at every place of a run that is read eight bytes at a time.
        for (std::size_t before : {0, 3, 7, 8, 9, 15}) {
            std::string text = std::string(before, 'a') + code + std::string(17 - before, 'b');
            EXPECT_EQ(plain_cp932(text), expected) << testing::PrintToString(text);
        }
    }
    EXPECT_GT(plain, 9000);
}

// The tables of this build's converter and of another's
// (ZELTA_TEST_CP932_TABLE, the Windows one under Wine), code by code.
// They differ only where this list says.
TEST(Cp932, EveryPlatformReadsEveryCodeAlike)
{
    if (std::getenv("ZELTA_TEST_CP932_TABLE") == nullptr)
        GTEST_SKIP() << "no other build's table named";
    const std::vector<std::pair<std::string, std::string>> known = {
        // Windows reads the single byte 0x80 as U+0080; iconv has no
        // character for it.
        {"80 -", "80 U+0080 80"},
    };
    TempDir scratch;
    RunResult here = run_program({ZELTA_CP932_TABLE}, scratch.path(), "");
    RunResult there = with_lf(run_program(command_named_by("ZELTA_TEST_CP932_TABLE", ""), scratch.path(), ""));
    ASSERT_EQ(here.exit_status, 0);
    ASSERT_EQ(there.exit_status, 0) << there.errors;
    std::string expected = here.output;
    for (const auto& [line_here, line_there] : known) {
        std::size_t at = expected.find("\n" + line_here + "\n");
        ASSERT_NE(at, std::string::npos) << line_here;
        expected.replace(at + 1, line_here.size(), line_there);
    }
    EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), 11476);
    EXPECT_TRUE(same_bytes(expected, there.output));
}

}  // namespace
