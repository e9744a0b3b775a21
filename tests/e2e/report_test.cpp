// P and U: the remembered ratio and the words not yet remembered.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "session.h"

namespace {

namespace fs = std::filesystem;

class Reports : public Session {};

// A list of `ok` lines marked OK followed by `no` lines marked NO.
std::string list_of(int ok, int no)
{
    std::string lines;
    for (int i = 1; i <= ok + no; ++i)
        lines += std::to_string(i) + ",word" + std::to_string(i) + (i <= ok ? ",OK\r\n" : ",NO\r\n");
    return lines;
}

struct RatioCase {
    const char* name;
    std::string list;
    int remembered;
    int not_remembered;
    const char* share;
};

class RatioReport : public Session, public testing::WithParamInterface<RatioCase> {};

TEST_P(RatioReport, CountsAndShareOfSixty)
{
    const RatioCase& c = GetParam();
    put_list(2, c.list);
    expect_session("P 2 e x", RATIO_PROMPT + ratio_heading(2) + ratio_report(c.remembered, c.not_remembered, c.share));
    EXPECT_EQ(list(2), c.list);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, RatioReport,
    testing::Values(
        RatioCase{"none_remembered", list_of(0, 60), 0, 60, "0.0"}, RatioCase{"one", list_of(1, 59), 1, 59, "1.7"},
        RatioCase{"ten_of_ten_lines", list_of(10, 0), 10, 0, "16.7"},
        RatioCase{"half", list_of(30, 30), 30, 30, "50.0"}, RatioCase{"fifty_nine", list_of(59, 1), 59, 1, "98.3"},
        RatioCase{"all", list_of(60, 0), 60, 0, "100.0"}, RatioCase{"more_than_sixty", list_of(61, 0), 61, 0, "101.7"},
        RatioCase{"empty_list", "", 0, 0, "0.0"},
        // Anything but a first "O" counts as not remembered: a
        // status of another letter, a lower-case one, none at all.
        RatioCase{"other_statuses", "1,a,OK\r\n2,b,XX\r\n3,c,ok\r\n4,d\r\n\r\n6,f,O\r\n7,g,NO\r\n", 2, 5, "3.3"}),
    [](const auto& test_case) { return test_case.param.name; });

TEST_F(Reports, RatioHeadingNamesEachListInFullWidth)
{
    const char* shares[] = {"1.7", "3.3", "5.0", "6.7", "8.3", "10.0", "11.7", "13.3"};
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        put_list(n, list_of(n, 1));
        expect_session("P " + std::to_string(n) + " e x",
                       RATIO_PROMPT + ratio_heading(n) + ratio_report(n, 1, shares[n - 1]));
    }
}

TEST_F(Reports, RatioOfAListOutOfRange)
{
    for (const char* reply : {"0", "9", "-3", "x"}) {
        SCOPED_TRACE(reply);
        expect_session(std::string("P ") + reply + " e x", RATIO_PROMPT + RATIO_INVALID);
    }
}

TEST_F(Reports, RatioOfAMissingListSaysSo)
{
    expect_session("P 4 e x", RATIO_PROMPT + ratio_heading(4) + NOT_OPENED);
    EXPECT_FALSE(fs::exists(list_file(4)));
}

TEST_F(Reports, UnrememberedShowsTheNEntriesOnly)
{
    // "X" is neither: P counts it as not remembered, U does not show it.
    put_list(6, "1,apple,OK\r\n2,bread,NO\r\n3,cake,XX\r\n4,dog\r\n10,egg,NO\r\n100,fig,NO\r\n7,\x95\x5c,No\r\n");
    expect_session("U 6 e x", UNREMEMBERED_PROMPT + unremembered("  2  bread\n 10  egg\n 100  fig\n  7  \x95\x5c\n"));
}

TEST_F(Reports, UnrememberedOfAnAllRememberedList)
{
    put_list(1, list_of(5, 0));
    expect_session("u 1 e x", UNREMEMBERED_PROMPT + unremembered(""));
}

TEST_F(Reports, UnrememberedOfAListOutOfRange)
{
    for (const char* reply : {"0", "9", "-1", "abc"}) {
        SCOPED_TRACE(reply);
        expect_session(std::string("U ") + reply + " e x", UNREMEMBERED_PROMPT + UNREMEMBERED_INVALID);
    }
}

TEST_F(Reports, UnrememberedOfAMissingListSaysSo)
{
    expect_session("U 8 e x", UNREMEMBERED_PROMPT + NOT_OPENED + unremembered(""));
    EXPECT_FALSE(fs::exists(list_file(8)));
}

// A whole test answered N at entries 3 and 7 and Y elsewhere, then U and P
// over the same list: both read what the test wrote.
TEST_F(Reports, ReportsReadWhatTheTestWrote)
{
    put_list(3, list_of(0, 60));
    std::string answers;
    for (int i = 1; i <= 60; ++i)
        answers += i == 3 || i == 7 ? "n " : "y ";
    RunResult result = run("T 3 " + answers + "U 3 P 3 e x");
    std::string after_test = result.output.substr(result.output.find(TEST_END) + TEST_END.size());
    EXPECT_TRUE(same_bytes(AT_MENU + UNREMEMBERED_PROMPT + unremembered("  3  word3\n  7  word7\n") + AT_MENU +
                               RATIO_PROMPT + ratio_heading(3) + ratio_report(58, 2, "96.7") + AT_MENU + EXIT_PROMPT,
                           after_test));
    EXPECT_EQ(result.exit_status, 0);
}

// A long list, with lines of every kind the reader takes apart in its own
// way, crosses the list's buffer and the output's many times over: every
// display shows all of it, in order, byte for byte.
TEST_F(Reports, LongListIsShownWholeByEveryDisplay)
{
    std::string lines, all, not_yet;
    int remembered = 0;
    for (int i = 1; i <= 12000; ++i) {
        std::string number = std::to_string(i);
        std::string word = i % 7 == 0 ? std::string(30 + i % 60, 'w') : "word" + number;  // long ones cut at 79
        bool ok = i % 3 == 0;
        lines += number + "," + word + (ok ? ",OK" : ",NO") + (i % 11 == 0 ? "\n" : "\r\n");
        std::string shown_number = number.substr(0, 3);
        std::string shown =
            std::string(shown_number.size() < 2 ? 2 : 1, ' ') + shown_number + "  " + word.substr(0, 79) + "\n";
        all += shown;
        if (ok)
            ++remembered;
        else
            not_yet += shown;
    }
    put_list(5, lines);
    expect_session("L 5 U 5 P 5 e x", LIST_PROMPT + shown_list(5, all) + AT_MENU + UNREMEMBERED_PROMPT +
                                          unremembered(not_yet) + AT_MENU + RATIO_PROMPT + ratio_heading(5) +
                                          ratio_report(remembered, 12000 - remembered, "6666.7"));
    EXPECT_EQ(list(5), lines);
}

}  // namespace
