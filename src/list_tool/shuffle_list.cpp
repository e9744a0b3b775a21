// shuffle N [--seed S]: the entries in a random order, so that the learner
// learns the words and not their order; the same seed, the same order.
#include <algorithm>
#include <charconv>
#include <limits>
#include <random>

#include "change.h"
#include "commands.h"
#include "text.h"
#include "wordlist/wordlist.h"

namespace {

// A number from 0 to `bound` - 1, each as likely, drawn in the same way by
// every build: the standard distributions may draw differently from one
// library to the next, and a seed must give the same order everywhere.
std::uint64_t below(std::mt19937_64& random, std::uint64_t bound)
{
    std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % bound;
    for (;;) {
        std::uint64_t value = random();
        if (value < limit)
            return value % bound;
    }
}

// Whether line `a` sorts before line `b`, their bytes compared as strings
// are: taken up to the first byte that differs, or the LF that ends both,
// as each ends at its LF, rather than found to their ends first.
bool line_before(const PlacedLine& a, const PlacedLine& b, std::string_view bytes)
{
    for (std::size_t i = a.offset, j = b.offset;; ++i, ++j) {
        auto x = static_cast<unsigned char>(bytes[i]);
        auto y = static_cast<unsigned char>(bytes[j]);
        if (x != y)
            return x < y;
        if (x == '\n')
            return false;  // the same line
    }
}

}  // namespace

void shuffle_lines(std::vector<PlacedLine>& lines, std::string_view bytes, std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    // From the same start whatever the order now, so that a seed gives
    // one order of the list however often it is shuffled.
    std::sort(lines.begin(), lines.end(),
              [&](const PlacedLine& a, const PlacedLine& b) { return line_before(a, b, bytes); });
    // Fisher and Yates: each order as likely as any other.
    for (std::size_t i = lines.size(); i > 1; --i)
        std::swap(lines[i - 1], lines[below(random, i)]);
}

std::optional<std::uint64_t> parse_seed(std::string_view text)
{
    // from_chars alone would take no sign, but the digits are looked at
    // all the same: nothing but them is a seed.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::uint64_t seed = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return seed;
}

int shuffle_list(int list, std::optional<std::uint64_t> seed)
{
    std::uint64_t drawn = seed ? *seed : (std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}();
    int status = reorder_list(
        list, [&](std::vector<PlacedLine>& lines, std::string_view bytes) { shuffle_lines(lines, bytes, drawn); });
    if (status != EXIT_DONE)
        return status;
    // A seed drawn is told, so that the learner can have the order again.
    std::string told = list_path(list) + " shuffled with seed " + std::to_string(drawn);
    if (!seed)
        told += "; 'zelta-list shuffle " + std::to_string(list) + " --seed " + std::to_string(drawn) +
                "' gives this order again";
    complain(told);
    return status;
}
