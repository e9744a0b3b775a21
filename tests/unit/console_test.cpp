/*
 * Scripted input goes through the token and number readers, or calls go to the writers, and the
 * results are compared with exact expected values. Two tables drive the parameterized tests of
 * reading; single tests then cover printed text, line ends and a descriptor that fails. The last
 * test watches the input's file position to tell whether a reply reported as buffered really
 * needed no read. Several inputs are sized from CONSOLE_BUFFER_SIZE, so they outgrow the buffer
 * even if that constant changes.
 */
#include <climits>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "console/console.h"
#include "main/menu.h"
#include "platform/fault_switch.h"
#include "support/scripted_console.h"

namespace {

// The first bytes of every token until the input runs out.
std::string token_heads(std::string_view input)
{
    ScriptedConsole script(input);
    std::string heads;
    while (std::optional<unsigned char> head = read_token(script.con()))
        heads += static_cast<char>(*head);
    // The loop stops at the first empty result, so this confirms that the replies had ended by
    // then.
    EXPECT_TRUE(script.con().replies_ended);
    return heads;
}

// The name becomes part of the test's name, so it must be unique in its table and hold only
// letters, digits and underscores. Input and heads are std::string so that a case can hold NUL
// bytes.
struct TokenCase {
    const char* name;
    std::string input;
    std::string heads;
};

class TokenTest : public testing::TestWithParam<TokenCase> {};

TEST_P(TokenTest, FirstByteOfEachToken)
{
    EXPECT_EQ(token_heads(GetParam().input), GetParam().heads);
}

// One byte is expected per token, however long the token is: the run of 3 * CONSOLE_BUFFER_SIZE +
// 5 x's must give a single x, where a reader that began a new token at each refill would give
// several. The NUL case passes its lengths, 4 and 2, because a plain literal would end at the
// first NUL.
INSTANTIATE_TEST_SUITE_P(
    Tokens, TokenTest,
    testing::Values(TokenCase{"empty", "", ""}, TokenCase{"only_white_space", " \t\r\n\v\f \n", ""},
                    TokenCase{"one_letter", "L", "L"}, TokenCase{"words_judged_by_first_byte", "list exit", "le"},
                    TokenCase{"every_kind_of_white_space", "a\tb\nc\vd\fe\rf g", "abcdefg"},
                    TokenCase{"empty_lines_skipped", "\n\n\r\n  T\n\n\n2", "T2"},
                    TokenCase{"ideographic_space_is_not_white_space", "\x81\x40x y", "\x81y"},
                    TokenCase{"full_width_letter", "\x82\x6b", "\x82"},
                    TokenCase{"bytes_above_0x7f_stay_in_the_token", "a\xa0\xffz b", "ab"},
                    TokenCase{"nul_byte_is_a_token_byte", std::string("\0a b", 4), std::string("\0b", 2)},
                    TokenCase{"no_line_break_at_the_end", "t 2 y e", "t2ye"},
                    TokenCase{"token_longer_than_the_buffer", std::string(3 * CONSOLE_BUFFER_SIZE + 5, 'x') + " y",
                              "xy"},
                    TokenCase{"white_space_longer_than_the_buffer",
                              "a" + std::string(2 * CONSOLE_BUFFER_SIZE + 1, ' ') + "b", "ab"}),
    [](const auto& test_case) { return test_case.param.name; });

struct NumberCase {
    const char* name;
    std::string input;
    std::vector<int> numbers;  // read one after another until the input ends
    std::string rest;          // token heads left after the last number
};

class NumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberTest, ReadsLikePercentD)
{
    ScriptedConsole script(GetParam().input);
    std::vector<int> numbers;
    // The expected list sets how many numbers are read, and the assertion stops the test before an
    // empty result could be dereferenced. What is left is then read as tokens: "3abc" gives 3 and
    // leaves "abc", whose head is "a".
    for (std::size_t i = 0; i < GetParam().numbers.size(); ++i) {
        std::optional<int> number = read_list_number(script.con());
        ASSERT_TRUE(number.has_value()) << "number " << i;
        numbers.push_back(*number);
    }
    EXPECT_EQ(numbers, GetParam().numbers);
    std::string rest;
    while (std::optional<unsigned char> head = read_token(script.con()))
        rest += static_cast<char>(*head);
    EXPECT_EQ(rest, GetParam().rest);
}

// Out-of-range values must stop at the int limits. 4294967297 is 2^32 + 1 and would wrap to 1, an
// ordinary list number, so INT_MAX is expected instead. A token with no number in it counts as 0
// and is used up whole: "+x - 5" gives 0 for "+x", 0 for the lone sign, then 5.
INSTANTIATE_TEST_SUITE_P(
    Numbers, NumberTest,
    testing::Values(
        NumberCase{"digit", "3", {3}, ""}, NumberCase{"after_white_space", " \n\n\t 8\n", {8}, ""},
        NumberCase{"plus_sign", "+5", {5}, ""}, NumberCase{"minus_sign", "-1", {-1}, ""},
        NumberCase{"zero", "0", {0}, ""}, NumberCase{"leading_zeros", "0007", {7}, ""},
        NumberCase{"letters_after_digits_stay_unread", "3abc", {3}, "a"},
        NumberCase{"several_on_one_line", "1 2 3", {1, 2, 3}, ""},
        NumberCase{"not_a_number_is_used_up_whole", "abc 4", {0, 4}, ""},
        NumberCase{"sign_without_digits", "+x - 5", {0, 0, 5}, ""},
        NumberCase{"full_width_digit_is_not_a_number", "\x82\x52 2", {0, 2}, ""},
        NumberCase{"largest_int", "2147483647", {INT_MAX}, ""},
        NumberCase{"just_past_int", "2147483648", {INT_MAX}, ""},
        NumberCase{"smallest_int", "-2147483648", {INT_MIN}, ""},
        NumberCase{"does_not_wrap_into_a_list", "4294967297 4294967298", {INT_MAX, INT_MAX}, ""},
        NumberCase{"negative_does_not_wrap", "-4294967295", {INT_MIN}, ""},
        NumberCase{"digits_longer_than_the_buffer", std::string(2 * CONSOLE_BUFFER_SIZE, '9') + " 1", {INT_MAX, 1}, ""},
        NumberCase{"zeros_longer_than_the_buffer", std::string(2 * CONSOLE_BUFFER_SIZE, '0') + "6", {6}, ""}),
    [](const auto& test_case) { return test_case.param.name; });

TEST(NumberTest, NothingAtTheEndOfInput)
{
    // Blank input must give no value at all, since 0 is already the answer for a token that is not
    // a number.
    for (const char* input : {"", "  \n\n"}) {
        ScriptedConsole script(input);
        EXPECT_EQ(read_list_number(script.con()), std::nullopt) << '"' << input << '"';
        EXPECT_TRUE(script.con().replies_ended);
    }
}

TEST(ConsoleOutput, RulesAndIntegers)
{
    ScriptedConsole script("");
    Console& con = script.con();
    write_rule(con, 3);
    write_rule(con, 0);
    write_rule(con, 250);
    write_integer(con, -42);
    write_integer(con, 9223372036854775807);
    // A rule of width 0 is still a line break, while integers bring none, so -42 and the largest
    // 64-bit value run together.
    EXPECT_EQ(script.output(), "---\n\n" + std::string(250, '-') + "\n-429223372036854775807");
}

TEST(ConsoleOutput, EndLineOnlyWhenALineIsOpen)
{
    ScriptedConsole script("");
    Console& con = script.con();
    // Nothing has been written yet, so this call must add nothing, nor may the one after "a\n";
    // only the open "prompt" gets a break.
    end_line(con);
    write_text(con, "a\n");
    end_line(con);
    write_text(con, "prompt");
    end_line(con);
    EXPECT_EQ(script.output(), "a\nprompt\n");
}

TEST(ConsoleOutput, TextLongerThanTheBuffer)
{
    ScriptedConsole script("");
    std::string big(CONSOLE_BUFFER_SIZE * 2 + 3, 'z');
    write_text(script.con(), "<");
    write_text(script.con(), big);
    write_text(script.con(), ">");
    EXPECT_EQ(script.output(), "<" + big + ">");
}

TEST(ConsoleOutput, FailedOutputEndsTheReplies)
{
    ScriptedConsole script("L 3\n");
    Console& con = script.con();
    con.output_fd = -1;  // every write fails
    write_text(con, "prompt");
    // The input still holds "L 3", yet no token may come back: once a prompt cannot be shown, the
    // replies count as ended.
    EXPECT_EQ(read_token(con), std::nullopt);
    EXPECT_TRUE(con.output_failed);
    EXPECT_TRUE(con.replies_ended);
    EXPECT_FALSE(flush_output(con));
}

}  // namespace

// A reply said to be buffered is read without a read of the input: the
// word test flushes the list to the disk before any read that may wait.
TEST(ConsoleInput, ABufferedReplyIsReadWithoutReading)
{
    struct Case {
        const char* input;
        bool typed_ahead;  // a reply follows another
    } cases[] = {{"y n y\n", true}, {"yes  no\n\n", true}, {"y", false},
                 {"  \n", false},   {"abc def", true},     {"\n\ny\tn e", true}};
    for (const auto& [input, typed_ahead] : cases) {
        for (std::size_t read_size : {std::size_t{1}, std::size_t{2}, std::size_t{3}, CONSOLE_BUFFER_SIZE}) {
            SCOPED_TRACE(testing::PrintToString(input) + " read " + std::to_string(read_size));
            ScriptedConsole scripted(input);
            Console& con = scripted.con();
            // Small reads make tokens and white space straddle reads, while the full size can take
            // in several replies at once.
            ReadLimit limit(read_size);
            int buffered_replies = 0;
            // No input here holds more than three tokens, so the bound matters only if the reader
            // never reports the end.
            for (int token = 0; token < 8; ++token) {
                bool buffered = reply_buffered(con);
                // Seeking by 0 from the current place gives the file position without moving it. A
                // read that returns bytes would advance it, so an equal position afterwards means
                // that none were taken from the input.
                off_t before = ::lseek(con.input_fd, 0, SEEK_CUR);
                std::optional<unsigned char> first = read_token(con);
                if (buffered) {
                    EXPECT_EQ(::lseek(con.input_fd, 0, SEEK_CUR), before);
                    ++buffered_replies;
                }
                if (!first)
                    break;
            }
            // With reads of a byte or so, the next reply may not have arrived yet, so seeing one
            // ahead is required only at the full size. There "y n y\n" arrives in one read, and
            // "n" is waiting after the first "y".
            if (read_size == CONSOLE_BUFFER_SIZE && typed_ahead) {
                EXPECT_GT(buffered_replies, 0);  // once read, the replies typed ahead are seen
            }
        }
    }
}
