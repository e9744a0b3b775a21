// zelta-list focus and shuffle: the same lines, byte for byte, in another
// order, or the list left as it is.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "list_tool/change.h"
#include "tool_session.h"

namespace {

namespace fs = std::filesystem;

class Reorder : public ToolSession {};

// The lines of `bytes`, each with its line break, in order.
std::vector<std::string> lines_of(const std::string& bytes)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = std::min(bytes.find('\n', at), bytes.size() - 1) + 1;
        lines.push_back(bytes.substr(at, end - at));
        at = end;
    }
    return lines;
}

std::vector<std::string> sorted(std::vector<std::string> lines)
{
    std::sort(lines.begin(), lines.end());
    return lines;
}

// A 0x5C trail byte, a line in LF alone (only a note), a status that U
// shows though it is not NO, and one that P counts as remembered.
const std::string MIXED = "1,apple,OK\r\n"
                          "2,\x95\x5C,NO\r\n"
                          "3,cake,OK\r\n"
                          "4,dog,NO\n"
                          "5,egg,OK\r\n"
                          "6,fig,NO\r\n";

TEST_F(Reorder, FocusPutsTheUnrememberedFirstInTheirOrder)
{
    put_list(1, MIXED);
    RunResult focused = tool({"focus", "1"});
    EXPECT_EQ(focused.exit_status, 0);
    EXPECT_EQ(focused.errors, "zelta-list: zelta_list1.txt: its 3 words not yet remembered are now at the top\n");
    EXPECT_TRUE(same_bytes("2,\x95\x5C,NO\r\n"
                           "4,dog,NO\n"
                           "6,fig,NO\r\n"
                           "1,apple,OK\r\n"
                           "3,cake,OK\r\n"
                           "5,egg,OK\r\n",
                           list(1)));
    EXPECT_EQ(names(), std::vector<std::string>{"zelta_list1.txt"});

    // The next test starts with them.
    RunResult drilled = run_drill("T 1 e e x");
    EXPECT_NE(drilled.output.find(in_cp932("\n単語テストを始めます。\n") + "\n 2  \x95\x5C\n"), std::string::npos);

    // Focused already: nothing changes.
    std::string once = list(1);
    RunResult again = tool({"focus", "1"});
    EXPECT_EQ(again.exit_status, 0);
    EXPECT_EQ(again.errors, "zelta-list: zelta_list1.txt: its 3 words not yet remembered are at the top already\n");
    EXPECT_EQ(list(1), once);

    put_list(1, "1,apple,OK\r\n");
    EXPECT_EQ(tool({"focus", "1"}).errors, "zelta-list: zelta_list1.txt: every word is remembered, so none moved\n");
    put_list(1, "1,apple,OK\r\n2,bread,NO\r\n");
    EXPECT_EQ(tool({"focus", "1"}).errors,
              "zelta-list: zelta_list1.txt: its 1 word not yet remembered is now at the top\n");
    EXPECT_EQ(tool({"focus", "1"}).errors,
              "zelta-list: zelta_list1.txt: its 1 word not yet remembered is at the top already\n");
}

TEST_F(Reorder, ShuffleGivesAPermutationTheSameForTheSameSeed)
{
    std::string words;
    for (int i = 1; i <= 60; ++i)
        words += "word" + std::to_string(i) + (i % 3 ? "\n" : "\tOK\n");
    ASSERT_EQ(tool({"new", "2"}, words).exit_status, 0);
    const std::string made = list(2);

    ASSERT_EQ(tool({"shuffle", "2", "--seed", "7"}).exit_status, 0);
    const std::string seven = list(2);
    EXPECT_NE(seven, made);
    EXPECT_EQ(sorted(lines_of(seven)), sorted(lines_of(made)));
    EXPECT_EQ(seven.size(), made.size());

    // The same seed, the same order, whatever order the list was in.
    ASSERT_EQ(tool({"shuffle", "2", "--seed", "7"}).exit_status, 0);
    EXPECT_EQ(list(2), seven);
    ASSERT_EQ(tool({"focus", "2"}).exit_status, 0);
    ASSERT_EQ(tool({"shuffle", "2", "--seed=7"}).exit_status, 0);
    EXPECT_EQ(list(2), seven);

    ASSERT_EQ(tool({"shuffle", "2", "--seed", "8"}).exit_status, 0);
    EXPECT_NE(list(2), seven);
    ASSERT_EQ(tool({"shuffle", "2"}).exit_status, 0);
    EXPECT_EQ(sorted(lines_of(list(2))), sorted(lines_of(made)));
    EXPECT_EQ(names(), std::vector<std::string>{"zelta_list2.txt"});
}

// A seed told by an earlier shuffle gives the order it gave then, on any
// platform: lines that differ first at a byte of 0x80 or more among them,
// which are ordered as bytes from 0 to 255 before they are shuffled.
TEST_F(Reorder, ASeedGivesTheOrderItGaveBefore)
{
    put_list(1, "1,a,NO\r\n1,\x82\xA0,NO\r\n1,b,NO\r\n1,\x95\x5C,OK\r\n1,A,NO\r\n");
    ASSERT_EQ(tool({"shuffle", "1", "--seed", "5"}).exit_status, 0);
    EXPECT_TRUE(same_bytes("1,a,NO\r\n1,\x82\xA0,NO\r\n1,\x95\x5C,OK\r\n1,A,NO\r\n1,b,NO\r\n", list(1)));
}

TEST_F(Reorder, ASeedIsADecimalNumberThatFitsIn64BitsAndNothingElse)
{
    std::string words;
    for (int i = 1; i <= 12; ++i)
        words += "word" + std::to_string(i) + "\n";
    ASSERT_EQ(tool({"new", "2"}, words).exit_status, 0);
    const std::string made = list(2);
    struct Wrong {
        std::string given;
        std::string shown;  // as the message quotes it
    } wrongs[] = {
        {"", ""},
        {"-1", "-1"},
        {"-2", "-2"},
        {"+1", "+1"},
        {" 7", " 7"},
        {"7 ", "7 "},
        {"0x10", "0x10"},
        {"1e3", "1e3"},
        {"7a", "7a"},
        {"18446744073709551616", "18446744073709551616"},
        {"99999999999999999999999", "99999999999999999999999"},
        {"\xD9\xA1", "\xD9\xA1"},  // an Arabic-Indic one, a digit of another script
        {"7\x1b[2J", "7\\x1B[2J"},
    };
    for (const Wrong& wrong : wrongs) {
        SCOPED_TRACE(wrong.shown);
        // Windows gives a program its arguments in its code page, where this has no form.
        if (!native_program() && wrong.given == "\xD9\xA1")
            continue;
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"shuffle", "2", "--seed", wrong.given},
              {"shuffle", "2", "--seed=" + wrong.given}}) {
            RunResult refused = tool(arguments);
            EXPECT_EQ(refused.exit_status, 2);
            EXPECT_EQ(list(2), made);
            // "--seed=" alone CLI11 takes for an option without its value.
            if (arguments.size() == 3 && wrong.given.empty())
                continue;
            EXPECT_EQ(refused.errors, "zelta-list: --seed: \"" + wrong.shown +
                                          "\" is no seed: give a whole number from 0 to 18446744073709551615, such as "
                                          "7\nRun 'zelta-list help shuffle' for what it takes.\n");
        }
    }
    for (const char* seed : {"0", "1", "18446744073709551614", "18446744073709551615"}) {
        SCOPED_TRACE(seed);
        RunResult shuffled = tool({"shuffle", "2", "--seed", seed});
        EXPECT_EQ(shuffled.exit_status, 0);
        EXPECT_EQ(shuffled.errors, std::string("zelta-list: zelta_list2.txt shuffled with seed ") + seed + "\n");
    }
    // Written with zeros before it, the same number.
    ASSERT_EQ(tool({"shuffle", "2", "--seed", "7"}).exit_status, 0);
    const std::string seven = list(2);
    RunResult padded = tool({"shuffle", "2", "--seed", "007"});
    EXPECT_EQ(padded.errors, "zelta-list: zelta_list2.txt shuffled with seed 7\n");
    EXPECT_EQ(list(2), seven);
}

TEST_F(Reorder, AShuffleWithoutASeedSaysTheSeedThatGivesItsOrderAgain)
{
    std::string words;
    for (int i = 1; i <= 20; ++i)
        words += "word" + std::to_string(i) + "\n";
    ASSERT_EQ(tool({"new", "2"}, words).exit_status, 0);
    ASSERT_EQ(tool({"new", "3"}, words).exit_status, 0);
    const std::string made = list(2);
    RunResult shuffled = tool({"shuffle", "2-3"});
    EXPECT_EQ(shuffled.exit_status, 0);
    // One line a list, each with its own seed.
    std::vector<std::string> lines = lines_of(shuffled.errors);
    ASSERT_EQ(lines.size(), 2u) << shuffled.errors;
    for (int list_number : {2, 3}) {
        const std::string& line = lines[static_cast<std::size_t>(list_number - 2)];
        std::string start = "zelta-list: zelta_list" + std::to_string(list_number) + ".txt shuffled with seed ";
        ASSERT_EQ(line.rfind(start, 0), 0u) << line;
        std::string seed = line.substr(start.size(), line.find(';') - start.size());
        EXPECT_EQ(line, start + seed + "; 'zelta-list shuffle " + std::to_string(list_number) + " --seed " + seed +
                            "' gives this order again\n");
        const std::string order = list(list_number);
        put_list(list_number, made);
        ASSERT_EQ(tool({"shuffle", std::to_string(list_number), "--seed", seed}).exit_status, 0);
        EXPECT_EQ(list(list_number), order);
    }
}

TEST_F(Reorder, ALineThatCannotBeMovedLeavesTheListAsItIs)
{
    struct Case {
        std::string bytes;
        std::string refusal;  // the first line of standard error
    } cases[] = {
        {"1,a,NO\r\n2,b,OK", "zelta_list3.txt:2: the last line has no CR LF, and would join a line put after it"},
        {"1,a,NO\r\n2,b,OK\r", "zelta_list3.txt:2: the last line has no CR LF, and would join a line put after it"},
        {"1,a,NO\r\n2,b\r\n3,c,NO\r\n",
         "zelta_list3.txt:2: a missing field: the drill reads number \"2\", word \"b\" and no status, so an answer to "
         "this word cannot be saved"},
        {"1,a,OK\r\n2,b,ok\r\n", "zelta_list3.txt:2: the status \"ok\" is neither OK nor NO: P counts it as not "
                                 "remembered, and U does not show "
                                 "it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        put_list(3, c.bytes);
        for (const char* command : {"focus", "shuffle"}) {
            RunResult refused = tool({command, "3"});
            EXPECT_EQ(refused.exit_status, 1);
            EXPECT_EQ(refused.errors, c.refusal +
                                          "\nzelta-list: zelta_list3.txt is left as it is; 'zelta-list check 3' "
                                          "says what to mend\n");
            EXPECT_EQ(list(3), c.bytes);
        }
    }
}

// What the drill reads as whole lines, and what follows them: from the
// line of the first end mark, or a last line of CRs alone. Worked out here
// from the bytes alone, apart from the program's reader.
struct Split {
    std::vector<std::string> lines;
    std::string rest;
};

Split split_at_what_is_not_read(const std::string& bytes)
{
    Split split;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t lf = bytes.find('\n', at);
        std::size_t end = lf == std::string::npos ? bytes.size() : lf + 1;
        std::string line = bytes.substr(at, end - at);
        bool crs_alone = lf == std::string::npos && line.find_first_not_of('\r') == std::string::npos;
        if (line.find('\x1A') != std::string::npos || crs_alone) {
            split.rest = bytes.substr(at);
            break;
        }
        split.lines.push_back(line);
        at = end;
    }
    return split;
}

// After focus or shuffle: the list as it was, or its lines in another
// order and then what followed them, unchanged.
testing::AssertionResult same_lines_then_the_rest(const std::string& before, const std::string& after)
{
    Split was = split_at_what_is_not_read(before);
    if (after.size() != before.size())
        return testing::AssertionFailure() << "the list is " << after.size() << " bytes, not " << before.size();
    if (after.substr(after.size() - was.rest.size()) != was.rest)
        return testing::AssertionFailure() << "what the drill does not read has changed";
    std::vector<std::string> moved = lines_of(after.substr(0, after.size() - was.rest.size()));
    if (sorted(moved) != sorted(was.lines))
        return testing::AssertionFailure() << "the lines are not those of the list";
    return testing::AssertionSuccess();
}

TEST_F(Reorder, WhatTheDrillDoesNotReadStaysAfterTheMovedLines)
{
    const std::string cases[] = {
        "1,a,OK\r\n2,b,NO\r\n\x1A"
        "3,c,NO\r\n",
        "1,a,OK\r\n2,b,NO\r\n3,c,NO\r\n\r",
        "1,a,OK\r\n2,b,NO\r\n3,c,NO\r\n\r\r\x1A\x1A",
        "1,a,OK\r\n2,b,OK\r\n3,c,NO\r\n4,d,OK\r\n5,e,NO\r\n\x1A\r\n6,f,NO",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        for (const std::vector<std::string>& command : {std::vector<std::string>{"focus", "3"},
                                                        {"shuffle", "3", "--seed", "1"},
                                                        {"shuffle", "3", "--seed", "2"}}) {
            put_list(3, bytes);
            RunResult reordered = tool(command);
            EXPECT_EQ(reordered.exit_status, 0) << reordered.errors;
            if (command[0] == "focus") {
                EXPECT_EQ(reordered.errors.rfind("zelta-list: zelta_list3.txt: ", 0), 0u) << reordered.errors;
                EXPECT_EQ(std::count(reordered.errors.begin(), reordered.errors.end(), '\n'), 1);
            } else {
                EXPECT_EQ(reordered.errors, "zelta-list: zelta_list3.txt shuffled with seed " + command[3] + "\n");
            }
            EXPECT_TRUE(same_lines_then_the_rest(bytes, list(3)));
        }
    }
    // An entry that the mark cuts short is one the drill reads, and cannot
    // move without what follows it: such a list is left as it is.
    for (const std::string& bytes : {std::string("1,a,OK\r\n2,b,NO\r\n3,c\x1A,NO\r\n4,d,NO\r\n"),
                                     std::string("1,a,OK\r\n2,b,OK\r\n3,c,NO\x1A\r\n")}) {
        SCOPED_TRACE(bytes);
        put_list(3, bytes);
        RunResult refused = tool({"focus", "3"});
        EXPECT_EQ(refused.exit_status, 1);
        EXPECT_EQ(refused.errors,
                  "zelta_list3.txt:3: an entry that an end mark 0x1A cuts short, which cannot move without the bytes "
                  "after it\nzelta-list: zelta_list3.txt is left as it is; 'zelta-list check 3' says what to mend\n");
        EXPECT_TRUE(same_bytes(bytes, list(3)));
    }
    put_list(3, cases[0]);
    ASSERT_EQ(tool({"focus", "3"}).exit_status, 0);
    EXPECT_TRUE(same_bytes("2,b,NO\r\n1,a,OK\r\n\x1A"
                           "3,c,NO\r\n",
                           list(3)));
    EXPECT_EQ(names(), std::vector<std::string>{"zelta_list3.txt"});
}

// Every list the fuzzers keep: focus and shuffle change its order or refuse
// it, and lose no byte either way.
TEST_F(Reorder, NoListOfTheCorpusLosesAByte)
{
    int moved = 0;
    for (const fs::directory_entry& input : fs::directory_iterator(fs::path(ZELTA_CORPUS_DIR) / "list_reader")) {
        std::string bytes = read_file(input.path());
        SCOPED_TRACE(input.path().filename().string());
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"focus", "4"}, {"shuffle", "4", "--seed", "3"}}) {
            put_list(4, bytes);
            RunResult reordered = tool(command);
            if (reordered.exit_status == 0) {
                ++moved;
                EXPECT_TRUE(same_lines_then_the_rest(bytes, list(4)));
            } else {
                EXPECT_EQ(reordered.exit_status, 1);
                EXPECT_EQ(reordered.errors.find("cannot be read"), std::string::npos) << reordered.errors;
                EXPECT_TRUE(same_bytes(bytes, list(4)));
            }
        }
    }
    EXPECT_GT(moved, 0);
}

// Random lists of lines the drill reads whole, some in LF alone, followed
// by what it does not read: no byte is lost to either command.
TEST_F(Reorder, NoRandomListLosesAByte)
{
    const std::string rests[] = {"",
                                 "\x1A",
                                 "\x1A\r\n",
                                 "\r",
                                 "\r\r",
                                 "\x1A"
                                 "9,never,NO\r\n\r\n",
                                 "7,cut\x1A,NO\r\n8,after,OK\r\n"};
    std::mt19937 random(23);
    int cases = native_program() ? 60 : 8;
    for (int c = 0; c < cases; ++c) {
        std::string bytes;
        int lines = 1 + static_cast<int>(random() % 12);
        for (int i = 1; i <= lines; ++i)
            bytes += std::to_string(i) + ",w" + std::to_string(random() % 100) + (random() % 2 ? ",OK" : ",NO") +
                     (random() % 5 ? "\r\n" : "\n");
        bytes += rests[random() % std::size(rests)];
        SCOPED_TRACE(bytes);
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"focus", "5"}, {"shuffle", "5", "--seed", std::to_string(c)}}) {
            put_list(5, bytes);
            RunResult reordered = tool(command);
            if (bytes.find("7,cut\x1A") != std::string::npos) {
                EXPECT_EQ(reordered.exit_status, 1);  // an entry cut short by the mark
                EXPECT_TRUE(same_bytes(bytes, list(5)));
                continue;
            }
            EXPECT_EQ(reordered.exit_status, 0) << reordered.errors;
            EXPECT_TRUE(same_lines_then_the_rest(bytes, list(5)));
        }
    }
}

TEST_F(Reorder, MoreThanSixtyEntriesMoveAllTheSame)
{
    std::string bytes;
    for (int i = 1; i <= 61; ++i)
        bytes += std::to_string(i) + ",w," + (i % 2 ? "OK" : "NO") + "\r\n";
    put_list(4, bytes);
    EXPECT_EQ(tool({"focus", "4"}).exit_status, 0);
    EXPECT_EQ(list(4).substr(0, 8), "2,w,NO\r\n");
    EXPECT_EQ(sorted(lines_of(list(4))), sorted(lines_of(bytes)));
}

TEST_F(Reorder, AListThatIsNotThere)
{
    RunResult missing = tool({"focus", "5"});
    EXPECT_EQ(missing.exit_status, 1);
    EXPECT_EQ(missing.errors, "zelta-list: zelta_list5.txt: no such list\n");
    fs::create_directory(file(list_name(6)));
    EXPECT_EQ(tool({"shuffle", "6"}).errors,
              "zelta-list: zelta_list6.txt is not a regular file, and is left as it is\n");
    EXPECT_EQ(names(), std::vector<std::string>{"zelta_list6.txt"});
}

}  // namespace

namespace {

// How often each order of `count` lines comes out of shuffle over `seeds`
// seeds, each order named by its lines' first letters.
std::map<std::string, int> orders_drawn(std::size_t count, std::uint64_t seeds)
{
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i)
        bytes += std::string(1, static_cast<char>('a' + i)) + ",w,NO\r\n";
    constexpr std::size_t LINE_SIZE = 8;  // "a,w,NO" and CR LF
    std::map<std::string, int> drawn;
    for (std::uint64_t seed = 0; seed < seeds; ++seed) {
        std::vector<PlacedLine> lines;
        for (std::size_t i = 0; i < count; ++i)
            lines.push_back({i * LINE_SIZE, 0});
        shuffle_lines(lines, bytes, seed);
        std::string order;
        for (const PlacedLine& line : lines)
            order += bytes[line.offset];
        ++drawn[order];
    }
    return drawn;
}

// Within five standard deviations of what `draws` draws of chance `p`
// give: a fair shuffle stays inside for these seeds, and one that is off
// by one (never leaving a line in its place) is far out.
testing::AssertionResult near(int count, double draws, double p)
{
    double mean = draws * p;
    double bound = 5 * std::sqrt(draws * p * (1 - p));
    if (std::abs(count - mean) <= bound)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << count << " of " << draws << ", where about " << mean << " were due";
}

TEST(Shuffle, EachOrderOfThreeLinesComesOutAboutAsOften)
{
    constexpr int SEEDS = 6000;
    std::map<std::string, int> drawn = orders_drawn(3, SEEDS);
    EXPECT_EQ(drawn.size(), 6u);
    for (const char* order : {"abc", "acb", "bac", "bca", "cab", "cba"}) {
        SCOPED_TRACE(order);
        EXPECT_TRUE(near(drawn[order], SEEDS, 1.0 / 6));
    }
}

TEST(Shuffle, EachLineOfALongerListComesFirstAboutAsOften)
{
    constexpr int SEEDS = 6000;
    constexpr std::size_t LINES = 12;
    std::map<char, int> first;
    for (const auto& [order, count] : orders_drawn(LINES, SEEDS))
        first[order[0]] += count;
    for (std::size_t i = 0; i < LINES; ++i) {
        char line = static_cast<char>('a' + i);
        SCOPED_TRACE(std::string(1, line));
        EXPECT_TRUE(near(first[line], SEEDS, 1.0 / LINES));
    }
}

}  // namespace

namespace {

class Leftovers : public ToolSession {};

// A run killed between making its new file and renaming it leaves that
// file; the next run that replaces the same list removes it, and only
// files of that list's own pattern.
TEST_F(Leftovers, TheNextReplacementOfAListRemovesItsNewFilesLeftBehind)
{
    // mkstemp's six letters and digits here; Windows' 32 hex digits.
    const std::string random = native_program() ? "Ab3xYz" : "0123456789abcdef0123456789abcdef";
    const std::string left = "zelta_list1.txt.new-by-zelta-list-" + random;
    // A learner's own files kept beside a list, whatever their names look like.
    const std::vector<std::string> kept = {"zelta_list1.txt.new-by-zelta-list-" + random + "0",
                                           "zelta_list1.txt.new-backup", "zelta_list1.txt.new-" + random,
                                           "zelta_list2.txt.new-by-zelta-list-" + random};
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"focus", "1"}, {"shuffle", "1", "--seed", "4"}, {"new", "1", "--force", "words"}}) {
        SCOPED_TRACE(command[0]);
        put_list(1, "1,apple,OK\r\n2,bread,NO\r\n3,cake,NO\r\n");
        put("words", "egg\n");
        put(left, "1,apple,OK\r\n");
        for (const std::string& name : kept)
            put(name, "mine");
        RunResult replaced = tool(command);
        EXPECT_EQ(replaced.exit_status, 0) << replaced.errors;
        std::vector<std::string> expected = kept;
        expected.push_back("words");
        expected.push_back("zelta_list1.txt");
        EXPECT_EQ(names(), sorted(expected));
        for (const std::string& name : kept)
            EXPECT_EQ(get(name), "mine");
    }
}

// A run that makes a list that is not there yet sweeps too, and check
// names what it would sweep.
TEST_F(Leftovers, NewOverAMissingListRemovesThemAndCheckNamesThem)
{
    const std::string random = native_program() ? "Ab3xYz" : "0123456789abcdef0123456789abcdef";
    const std::string other = native_program() ? "Qq9Zz0" : "fedcba9876543210fedcba9876543210";
    const std::string left = "zelta_list1.txt.new-by-zelta-list-" + random;
    const std::string also_left = "zelta_list1.txt.new-by-zelta-list-" + other;
    put(left, "1,apple,OK\r\n");
    put(also_left, "1,app");
    put("words", "egg\n");
    RunResult checked = tool({"check", "1"});
    EXPECT_EQ(checked.exit_status, 1);
    EXPECT_EQ(checked.output, "zelta_list1.txt: no such list: the drill cannot open it\n"
                              "zelta_list1.txt: note: " +
                                  sorted({left, also_left})[0] + " and " + sorted({left, also_left})[1] +
                                  " are new files that runs of zelta-list left when they were stopped; the next "
                                  "change of the list removes them\n");
    RunResult made = tool({"new", "1", "words"});
    EXPECT_EQ(made.exit_status, 0) << made.errors;
    EXPECT_EQ(names(), (std::vector<std::string>{"words", "zelta_list1.txt"}));
    EXPECT_EQ(list(1), "1,egg,NO\r\n");
    EXPECT_EQ(tool({"check", "1"}).output, "");
}

// The new file of a run still under way, which it holds until its rename,
// is never taken for a killed run's: neither removed nor named.
TEST_F(Leftovers, TheNewFileOfARunUnderWayIsLeftAlone)
{
    if (!native_program() || std::system("command -v flock >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs flock(1) and the program as built";
    const std::string under_way = "zelta_list1.txt.new-by-zelta-list-Ab3xYz";
    put(under_way, "1,half");
    put("words", "egg\tOK\nfig\n");  // which focus changes
    LiveProgram holder({"sh", "-c", "exec 9<" + under_way + " && flock -x 9 && echo held && cat"}, dir_.path());
    ASSERT_TRUE(holder.wait_for("held\n"));
    EXPECT_EQ(tool({"check", "1"}).output, "zelta_list1.txt: no such list: the drill cannot open it\n");
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"new", "1", "words"}, {"focus", "1"}, {"new", "1", "--force", "words"}}) {
        SCOPED_TRACE(command[0]);
        RunResult made = tool(command);
        EXPECT_EQ(made.exit_status, 0) << made.errors;
        EXPECT_EQ(names(), (std::vector<std::string>{"words", "zelta_list1.txt", under_way}));
        EXPECT_EQ(get(under_way), "1,half");
    }
    holder.close_input();
    EXPECT_EQ(holder.wait(), 0);
    EXPECT_EQ(tool({"new", "1", "--force", "words"}).exit_status, 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"words", "zelta_list1.txt"}));
}

// Runs that make one missing list at once, each sweeping beside it: one
// makes it, the others find it there, and none loses its new file to
// another's sweep.
TEST_F(Leftovers, RunsThatMakeAListAtOnceSweepNoneOfEachOthersFiles)
{
    if (!native_program())
        GTEST_SKIP() << "the program as built, three at once";
    put("words", "egg\n");
    const std::string tool_words = shell_words(list_tool());
    constexpr int ROUNDS = 100;
    RunResult raced = shell("i=0; while [ $i -lt " + std::to_string(ROUNDS) + " ]; do i=$((i + 1)); rm -f " +
                            "zelta_list2.txt; " + tool_words + " new 2 words 2>>said & " + tool_words +
                            " new 2 words 2>>said & " + tool_words + " new 2 words 2>>said & wait; done");
    EXPECT_EQ(raced.exit_status, 0) << raced.errors;
    std::string said = get("said");
    for (std::size_t at = 0, end; at < said.size(); at = end + 1) {
        end = said.find('\n', at);
        std::string line = said.substr(at, end - at);
        bool expected = line == "zelta-list: zelta_list2.txt holds 1 word; P counts its share out of 60 all the same" ||
                        line == "zelta-list: zelta_list2.txt already exists; --force replaces it" ||
                        line == "zelta-list: zelta_list2.txt not written: another program made a file of its name "
                                "meanwhile; run the command again to go on from it";
        EXPECT_TRUE(expected) << line;
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"said", "words", "zelta_list2.txt"}));
}

}  // namespace
