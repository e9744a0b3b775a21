// Random word lists, well-formed and not, and random sessions thrown at the
// built program. Whatever they hold, the program must end in time and by
// itself with nothing on standard error (where a sanitizer reports), never
// create a list, never change a list it was not asked to test, and in a
// tested list change nothing but two-byte status fields, to OK or NO.
//
// A quick pass runs with the other tests. A longer one, or one case again:
//   ZELTA_STRESS_SEED=123 ZELTA_STRESS_CASES=5000 stress_tests
// A failing case prints the seed that replays it alone.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "support/support.h"

namespace {

namespace fs = std::filesystem;

std::uint64_t setting(const char* name, std::uint64_t fallback)
{
    const char* value = std::getenv(name);
    return value ? std::strtoull(value, nullptr, 10) : fallback;
}

class Random {
  public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    std::size_t below(std::size_t n) { return n == 0 ? 0 : engine_() % n; }
    bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }
    char byte() { return static_cast<char>(below(256)); }
    template <typename T, std::size_t N> const T& pick(const T (&items)[N]) { return items[below(N)]; }

  private:
    std::mt19937_64 engine_;
};

const char* const WORDS[] = {"apple", "take part in", "\x96\xf1\x91\xa9", "\x95\x5c\x8e\xa6 show", "\xb1\xb2", "x"};
const char* const STATUSES[] = {"OK", "NO", "", "O", "N", "ok", "NOT", "OKAY", "XX", "NO  ", " OK"};

std::string random_bytes(Random& r, std::size_t size)
{
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i)
        bytes += r.byte();
    return bytes;
}

// Puts `bytes` at a random place in `line`.
void insert_somewhere(Random& r, std::string& line, const std::string& bytes)
{
    line.insert(r.below(line.size() + 1), bytes);
}

std::string random_line(Random& r)
{
    std::string number = std::to_string(1 + r.below(r.chance(10) ? 99999999 : 999));
    std::string word = r.chance(10) ? std::string(90 + r.below(200), 'w') : r.pick(WORDS);
    std::string status = r.chance(70) ? (r.chance(50) ? "OK" : "NO") : r.pick(STATUSES);
    std::string line = number + "," + word + "," + status;
    switch (r.below(14)) {
    case 0:
        line.clear();  // an empty line
        break;
    case 1:
        insert_somewhere(r, line, std::string(1, '\0'));
        break;
    case 2:
        insert_somewhere(r, line, "\x1a");
        break;
    case 3:
        insert_somewhere(r, line, "\r");
        break;
    case 4:
        insert_somewhere(r, line, std::string(1 + r.below(4), ','));
        break;
    case 5:
        line += ",extra";
        break;
    case 6:
        line = random_bytes(r, r.below(150));
        break;
    default:
        break;  // well-formed
    }
    return line + (r.chance(85) ? "\r\n" : r.chance(50) ? "\n" : "\r\r\n");
}

std::string random_list(Random& r)
{
    if (r.chance(5))
        return "";
    if (r.chance(5))
        return random_bytes(r, r.below(5000));
    std::string list;
    for (std::size_t lines = r.below(120); lines > 0; --lines)
        list += r.chance(97) ? random_line(r) : std::string(r.below(300), 'z');
    if (r.chance(2)) {  // megabytes of it
        std::string block = list;
        for (int i = 0; i < 500 && !block.empty(); ++i)
            list += block;
    }
    if (!list.empty() && r.chance(20))
        list.resize(list.size() - 1 - r.below(std::min<std::size_t>(list.size(), 3)));  // no last terminator
    return list;
}

const char* const COMMANDS[] = {"L", "l", "list", "P", "p", "U", "u", "\x82\x6b", "X", "?", "0"};
const char* const NUMBERS[] = {"1",   "2",    "3",   "4",          "5",           "6",
                               "7",   "8",    "0",   "9",          "-1",          "+3",
                               "007", "3abc", "abc", "4294967297", "-4294967295", "99999999999999999999",
                               "+",   "-"};
const char* const ANSWERS[] = {"y", "n", "Y", "N", "yes", "No", "?", "\x82\x78", "e", "end"};
const char* const SPACES[] = {" ", "\n", "\r\n", "\t", "\v", "\f", "  \n\n  ", "\r"};

// A token that cannot start a test: lists that may change are only those
// named right after a T.
std::string random_token(Random& r)
{
    std::string token;
    do
        token = random_bytes(r, 1 + r.below(8));
    while (token.find_first_of(" \t\n\v\f\r") != std::string::npos);
    if (token[0] == 't' || token[0] == 'T')
        token[0] = 'x';
    return token;
}

struct Case {
    std::map<int, std::string> lists;  // the lists there at the start
    std::string input;
    std::set<int> tested;  // lists a T may have opened
};

Case random_case(std::uint64_t seed)
{
    Random r(seed);
    Case c;
    for (int n = 1; n <= 8; ++n)
        if (r.chance(70))
            c.lists[n] = random_list(r);
    std::size_t steps = r.below(40);
    for (std::size_t i = 0; i < steps; ++i) {
        switch (r.below(8)) {
        case 0:
        case 1: {
            int list = 1 + static_cast<int>(r.below(8));
            c.tested.insert(list);
            c.input += std::string(r.chance(50) ? "T" : "test") + r.pick(SPACES) + std::to_string(list);
            break;
        }
        case 2:
            c.input += std::string(r.pick(COMMANDS)) + r.pick(SPACES) + r.pick(NUMBERS);
            break;
        case 3:
        case 4:
            c.input += r.pick(ANSWERS);
            break;
        case 5:
            c.input += r.pick(NUMBERS);
            break;
        case 6:
            c.input += random_token(r);
            break;
        default:
            if (r.chance(10))  // a token of a megabyte or more
                c.input += std::string((1 + r.below(3)) << 20, r.chance(50) ? 'y' : '9');
            else
                c.input += r.chance(20) ? "e" : "x";
        }
        c.input += r.pick(SPACES);
    }
    if (r.chance(30))
        c.input.resize(r.below(c.input.size() + 1));  // cut anywhere
    return c;
}

// Every byte that differs lies in a field of exactly two bytes that now
// reads OK or NO: a status the test wrote, and nothing else.
testing::AssertionResult only_statuses_changed(const std::string& before, const std::string& after)
{
    if (before.size() != after.size())
        return testing::AssertionFailure() << "length " << before.size() << " became " << after.size();
    auto ends_field = [&](std::size_t i) {
        return i >= before.size() || std::string_view(",\r\n\x1a").find(before[i]) != std::string_view::npos;
    };
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] == after[i])
            continue;
        std::size_t begin = i;
        while (begin > 0 && !ends_field(begin - 1))
            --begin;
        std::size_t end = i;
        while (!ends_field(end))
            ++end;
        std::string now = after.substr(begin, end - begin);
        if (end - begin != 2 || (now != "OK" && now != "NO"))
            return testing::AssertionFailure() << "bytes " << begin << " to " << end << " changed to \"" << now << '"';
        i = end;
    }
    return testing::AssertionSuccess();
}

TEST(Stress, RandomListsAndSessions)
{
    std::uint64_t seed = setting("ZELTA_STRESS_SEED", 20261222);
    std::uint64_t cases = setting("ZELTA_STRESS_CASES", 300);
    for (std::uint64_t i = 0; i < cases; ++i) {
        std::uint64_t case_seed = seed + i;
        SCOPED_TRACE("replay with ZELTA_STRESS_SEED=" + std::to_string(case_seed) + " ZELTA_STRESS_CASES=1");
        Case c = random_case(case_seed);
        TempDir dir;
        for (const auto& [n, bytes] : c.lists)
            write_file(dir.path() / ("zelta_list" + std::to_string(n) + ".txt"), bytes);

        RunSetup setup;
        setup.timeout_seconds = 60;
        RunResult result = run_program({ZELTA_PROGRAM}, dir.path(), c.input, setup);
        ASSERT_FALSE(result.timed_out);
        ASSERT_EQ(result.signal, 0);
        ASSERT_TRUE(result.exit_status == 0 || result.exit_status == 1) << result.exit_status;
        ASSERT_EQ(result.errors, "");

        for (int n = 1; n <= 8; ++n) {
            fs::path path = dir.path() / ("zelta_list" + std::to_string(n) + ".txt");
            auto before = c.lists.find(n);
            if (before == c.lists.end()) {
                ASSERT_FALSE(fs::exists(path)) << "list " << n << " was created";
                continue;
            }
            std::string after = read_file(path);
            if (c.tested.count(n))
                ASSERT_TRUE(only_statuses_changed(before->second, after)) << "list " << n;
            else
                ASSERT_TRUE(after == before->second) << "list " << n << " changed, but was not tested";
        }
    }
}

}  // namespace
