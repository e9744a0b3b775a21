// zelta-list stats: each list as P counts it, with a bar.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tool_session.h"

namespace {

namespace fs = std::filesystem;

class Stats : public ToolSession {
  protected:
    // A list of `entries` lines, the first `remembered` of them OK.
    void put_counted(int number, int entries, int remembered)
    {
        std::string bytes;
        for (int i = 1; i <= entries; ++i)
            bytes += std::to_string(i) + ",w" + std::to_string(i) + (i <= remembered ? ",OK\r\n" : ",NO\r\n");
        put_list(number, bytes);
    }
    void SetUp() override
    {
        std::string why;
        latin_ = locale_without_japanese(why);
        if (latin_.empty())
            GTEST_SKIP() << why;
    }
    // stats run after env(1)'s `locale`: where the output shows UTF-8 its
    // bars are blocks, elsewhere # and ..
    RunResult stats_in(const std::vector<std::string>& locale)
    {
        std::vector<std::string> command = {"env"};
        command.insert(command.end(), locale.begin(), locale.end());
        for (const std::string& word : list_tool())
            command.push_back(word);
        command.push_back("stats");
        RunResult result = with_lf(run_program(command, dir_.path(), ""));
        EXPECT_FALSE(result.timed_out);
        return result;
    }
    // In a locale whose character set has no Japanese, nor blocks.
    RunResult stats_in_latin() { return stats_in(latin_); }

    std::vector<std::string> latin_;
};

TEST_F(Stats, EveryListAtAGlanceWithBars)
{
    put_counted(1, 60, 0);
    put_counted(2, 60, 30);
    put_counted(3, 60, 60);
    put_counted(5, 12, 1);
    RunResult stats = stats_in_latin();
    EXPECT_EQ(stats.exit_status, 0);
    EXPECT_EQ(stats.errors, "");
    EXPECT_TRUE(same_bytes("list  entries  remembered   share\n"
                           "   1       60           0    0.0%  ....................\n"
                           "   2       60          30   50.0%  ##########..........\n"
                           "   3       60          60  100.0%  ####################\n"
                           "   4  zelta_list4.txt: no such list\n"
                           "   5       12           1    1.7%  ....................\n"
                           "   6  zelta_list6.txt: no such list\n"
                           "   7  zelta_list7.txt: no such list\n"
                           "   8  zelta_list8.txt: no such list\n"
                           " all      192          91   37.9%  #######.............\n",
                           stats.output));

    if (!native_program())
        return;  // a Windows console alone shows blocks
    // A UTF-8 locale, and the C locale, where nobody chose one, taken as UTF-8.
    const std::vector<std::vector<std::string>> utf8_locales = {
        {"LC_ALL=C.UTF-8"},
        {"LC_ALL=C"},
        {"LC_ALL=POSIX"},
        {"-u", "LC_ALL", "-u", "LC_CTYPE", "-u", "LANG"},
    };
    for (const std::vector<std::string>& locale : utf8_locales) {
        SCOPED_TRACE(testing::PrintToString(locale));
        RunResult blocks = stats_in(locale);
        EXPECT_NE(blocks.output.find("   2       60          30   50.0%  ██████████░░░░░░░░░░\n"), std::string::npos)
            << blocks.output;
    }
}

TEST_F(Stats, CountsAndSharesAreThoseOfP)
{
    // Over 100 percent, a status P counts as not remembered, a line with
    // no status, an empty line, and the rest of an odd list.
    put_counted(1, 61, 61);
    put_list(2, "1,a,OK\r\n2,b,ok\r\n3,c\r\n\r\n5,e,Oh\n6,f,NX\r\n");
    put_counted(3, 59, 59);
    put_list(4, "");
    std::string stats = stats_in_latin().output;
    for (int number = 1; number <= 4; ++number) {
        SCOPED_TRACE(number);
        std::string report = run_drill("P " + std::to_string(number) + " e x").output;
        auto between = [&](const std::string& before, const std::string& after) {
            std::size_t from = report.find(before);
            if (from == std::string::npos)
                return std::string("(none)");
            from += before.size();
            return report.substr(from, report.find(after, from) - from);
        };
        long long remembered = std::stoll(between(in_cp932("覚えた単語　　　："), in_cp932("個")));
        long long not_remembered = std::stoll(between(in_cp932("覚えていない単語："), in_cp932("個")));
        std::string share = between(in_cp932("『"), in_cp932("％』"));
        char row[64];
        std::snprintf(row, sizeof row, "   %d  %7lld  %10lld  %5s%%  ", number, remembered + not_remembered, remembered,
                      share.c_str());
        EXPECT_NE(stats.find(row), std::string::npos) << row << "\n" << stats;
    }
    EXPECT_NE(stats.find("   1       61          61  101.7%  ####################\n"), std::string::npos);
    EXPECT_NE(stats.find("   3       59          59   98.3%  ###################.\n"), std::string::npos);
}

TEST_F(Stats, AListThatCannotBeReadIsAFailure)
{
    fs::create_directory(file(list_name(7)));
    RunResult stats = stats_in_latin();
    EXPECT_EQ(stats.exit_status, 1);
    EXPECT_NE(stats.output.find("   7  zelta_list7.txt: not a regular file\n"), std::string::npos);
    EXPECT_NE(stats.output.find(" all        0           0    0.0%  ....................\n"), std::string::npos);
}

}  // namespace
