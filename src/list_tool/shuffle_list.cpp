// shuffle N [--seed S]: the entries in a random order, so that the learner
// learns the words and not their order; the same seed, the same order.
#include <algorithm>
#include <limits>
#include <random>

#include "list_tool.h"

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

}  // namespace

void shuffle_lines(std::vector<ListLine>& lines, std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    // From the same start whatever the order now, so that a seed gives
    // one order of the list however often it is shuffled.
    std::sort(lines.begin(), lines.end(), [](const ListLine& a, const ListLine& b) { return a.bytes < b.bytes; });
    // Fisher and Yates: each order as likely as any other.
    for (std::size_t i = lines.size(); i > 1; --i)
        std::swap(lines[i - 1], lines[below(random, i)]);
}

int shuffle_list(int list, std::optional<std::uint64_t> seed)
{
    std::uint64_t drawn = seed ? *seed : (std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}();
    return reorder_list(list, [&](std::vector<ListLine>& lines) { shuffle_lines(lines, drawn); });
}
