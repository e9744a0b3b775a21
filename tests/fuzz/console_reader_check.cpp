/*
 * Compares the program's console reader with Plain, a simple model that has the whole input in
 * memory. check_console_reader takes two bytes as settings and the rest as typed input, then makes
 * the same sequence of token and number reads on both sides. They must agree at each step,
 * including the step at which input ends.
 */
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string_view>

#include "checks.h"
#include "console/console.h"
#include "main/menu.h"
#include "memory_file.h"
#include "platform/fault_switch.h"

namespace {

void require(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "console reader: %s\n", what);
        std::abort();
    }
}

bool space(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

// Tokens and numbers read from the whole input at once, in the plainest way.
struct Plain {
    std::string_view input;
    std::size_t pos = 0;

    bool at_end() const { return pos == input.size(); }
    void skip_space()
    {
        while (!at_end() && space(input[pos]))
            ++pos;
    }
    void skip_token()
    {
        while (!at_end() && !space(input[pos]))
            ++pos;
    }
    // Only the first byte is returned, but the whole token is used up. It is unsigned, so bytes
    // from 0x80 up do not turn negative.
    std::optional<unsigned char> token()
    {
        skip_space();
        if (at_end())
            return std::nullopt;
        auto first = static_cast<unsigned char>(input[pos]);
        skip_token();
        return first;
    }
    // Digits end at the first other byte, which stays for the next read: "12ab" gives 12, then
    // "ab" is left. A token with no digit after its optional sign gives 0 and is skipped whole.
    std::optional<int> number()
    {
        skip_space();
        if (at_end())
            return std::nullopt;
        bool negative = input[pos] == '-';
        if (input[pos] == '+' || input[pos] == '-')
            ++pos;
        if (at_end() || !digit(input[pos])) {
            skip_token();
            return 0;
        }
        long long value = 0;
        bool beyond = false;  // past anything an int holds
        for (; !at_end() && digit(input[pos]); ++pos) {
            value = value * 10 + (input[pos] - '0');
            // INT_MAX + 1 is let through because its negative is INT_MIN. Past that, value is held
            // at 0 so that it cannot overflow however many digits follow.
            beyond = beyond || value > static_cast<long long>(INT_MAX) + 1;
            if (beyond)
                value = 0;
        }
        if (negative)
            return beyond ? INT_MIN : static_cast<int>(-value);
        return beyond || value > INT_MAX ? INT_MAX : static_cast<int>(value);
    }
};

}  // namespace

void check_console_reader(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return;
    const unsigned pattern = data[0];  // bit k: the k-th read (of every eight) is a number
    // Gives 1 to 23 bytes, never 0: a second byte of 22 gives 23, and 23 gives 1 again.
    const std::size_t read_size = 1 + data[1] % 23;
    const std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);

    MemoryFile in(input);
    auto con = std::make_unique<Console>();
    con->input_fd = in.fd();
    con->output_fd = ::open("/dev/null", O_WRONLY);
    ReadLimit limit(read_size);
    Plain plain{input};
    // Each read that returns a value uses up at least one byte, so the loop ends. With pattern 5,
    // steps 0, 2, 8 and 10 read numbers and the steps between read tokens.
    for (unsigned step = 0;; ++step) {
        if (pattern >> (step % 8) & 1) {
            std::optional<int> want = plain.number();
            require(read_list_number(*con) == want, "a number differs");
            if (!want)
                break;
        } else {
            std::optional<unsigned char> want = plain.token();
            require(read_token(*con) == want, "a token differs");
            if (!want)
                break;
        }
    }
    require(con->replies_ended, "the end of input went unnoticed");
    ::close(con->output_fd);
}
