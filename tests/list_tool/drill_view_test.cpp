// zelta-list drill: the drill run through the view, on a pseudo-terminal as
// a learner starts it, or with a stand-in drill that writes as the test
// needs. What the view shows is held to the drill's own output for the
// same keys, converted apart by iconv(1).
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "terminal.h"
#include "tool_session.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* UTF8_LOCALE = "LC_ALL=C.UTF-8";
constexpr const char* REPLACEMENT = "\xEF\xBF\xBD";  // U+FFFD

// The drill's prompts, as the view shows them on a UTF-8 terminal.
constexpr const char* COMMAND_PROMPT = "\n何をしますか：";
constexpr const char* EXIT_PROMPT = "何かキーを入力して終了してください：";
constexpr const char* TEST_QUESTION = "【憶えた…Y/憶えていない…N/終了する…E】";
constexpr const char* LIST_PROMPT_END = "1～8までの番号を入力して下さい：";
constexpr const char* TEST_PROMPT_END = "1～8までの番号を入力してください：";

class DrillView : public ToolSession {
  protected:
    void SetUp() override
    {
        for (int number = 1; number <= LIST_COUNT_IN_DEMO; ++number)
            put_list(number, read_file(fs::path(ZELTA_DEMO_DIR) / list_name(number)));
    }

    // zelta-list drill on a UTF-8 terminal.
    std::vector<std::string> view_command() const
    {
        std::vector<std::string> command = {"env", UTF8_LOCALE};
        for (const std::string& word : list_tool())
            command.push_back(word);
        command.push_back("drill");
        return command;
    }

    // What the drill itself writes for `keys`, over a copy of the lists
    // as they are now, and the lists it leaves.
    RunResult drill_alone(std::string_view keys, std::vector<std::string>* lists_after = nullptr)
    {
        TempDir copy;
        for (int number = 1; number <= LIST_COUNT_IN_DEMO; ++number)
            if (has_list(number))
                fs::copy_file(file(list_name(number)), copy.path() / list_name(number));
        RunResult result = with_lf(run_program(drill(), copy.path(), keys));
        if (lists_after != nullptr)
            for (int number = 1; number <= LIST_COUNT_IN_DEMO; ++number)
                lists_after->push_back(read_file(copy.path() / list_name(number)));
        return result;
    }

    // `cp932` as iconv(1) shows it in UTF-8.
    std::string in_utf8(const std::string& cp932)
    {
        RunResult converted = run_program({"iconv", "-f", "CP932", "-t", "UTF-8"}, dir_.path(), cp932);
        EXPECT_EQ(converted.exit_status, 0) << converted.errors;
        return converted.output;
    }

    std::vector<std::string> lists() const
    {
        std::vector<std::string> all;
        for (int number = 1; number <= LIST_COUNT_IN_DEMO; ++number)
            all.push_back(list(number));
        return all;
    }

    static constexpr int LIST_COUNT_IN_DEMO = 8;
};

TEST_F(DrillView, ASessionShowsTheDrillsTextAsUtf8AndItsAnswersReachTheList)
{
    if (!native_program())
        GTEST_SKIP() << "a pseudo-terminal for a native program";
    // Each reply is typed only once its prompt is on the screen; a reply
    // and the prompt it brings a line.
    // clang-format off
    const std::vector<std::pair<std::string, std::string>> steps = {
        {"", COMMAND_PROMPT},
        {"L\n", LIST_PROMPT_END},
        {"8\n", COMMAND_PROMPT},
        {"T 1\n", TEST_QUESTION},
        {"y\n", TEST_QUESTION},
        {"n\n", TEST_QUESTION},
        {"e\n", COMMAND_PROMPT},
        {"P 1\n", COMMAND_PROMPT},
        {"U\n", TEST_PROMPT_END},
        {"1\n", COMMAND_PROMPT},
        {"E\n", EXIT_PROMPT},
    };
    // clang-format on
    std::string keys;
    for (const auto& [reply, prompt] : steps)
        keys += reply;
    keys += "x\n";
    std::vector<std::string> lists_after;
    RunResult alone = drill_alone(keys, &lists_after);
    ASSERT_EQ(alone.exit_status, 0);

    Terminal view(view_command(), dir_.path());
    for (const auto& [reply, prompt] : steps) {
        view.send(reply);
        ASSERT_TRUE(view.wait_for(prompt)) << "after " << testing::PrintToString(reply) << ":\n" << view.output();
    }
    view.send("x\n");
    EXPECT_EQ(view.wait(), 0);
    EXPECT_TRUE(same_bytes(in_utf8(alone.output), view.output()));
    EXPECT_EQ(lists(), lists_after);
    EXPECT_NE(list(1), read_file(fs::path(ZELTA_DEMO_DIR) / list_name(1))) << "no answer reached the list";
}

TEST_F(DrillView, EndOfInputEndsWithOneAndCtrlCWithTheSignalLeavingTheTerminalAsItWas)
{
    if (!native_program())
        GTEST_SKIP() << "a pseudo-terminal for a native program";
    {
        Terminal view(view_command(), dir_.path());
        ASSERT_TRUE(view.wait_for(COMMAND_PROMPT)) << view.output();
        view.send("\x04");  // Ctrl-D: the end of input, at the start of a line
        EXPECT_EQ(view.wait(), 1);
        EXPECT_TRUE(same_bytes(in_utf8(drill_alone("").output), view.output()));
    }
    // The second word's question, which the drill asks once the first
    // answer is in the list; the first question alone would race the answer.
    const std::string alone = in_utf8(drill_alone("T 1 y").output);
    const std::string_view question = TEST_QUESTION;
    std::size_t first = alone.find(question);
    std::size_t second = alone.find(question, first + question.size());
    ASSERT_NE(second, std::string::npos) << alone;
    const std::string answered = alone.substr(first + question.size(), second - first);
    Terminal view(view_command(), dir_.path());
    struct termios before = view.settings();
    ASSERT_TRUE(view.wait_for(COMMAND_PROMPT)) << view.output();
    view.send("T 1\ny\n");
    ASSERT_TRUE(view.wait_for(answered)) << view.output();
    view.send("\x03");  // Ctrl+C, to the terminal's foreground programs
    EXPECT_EQ(view.wait(), 128 + SIGINT) << "the view ended before the drill, by signal " << view.signal();
    EXPECT_TRUE(alone.starts_with(view.output()));
    EXPECT_TRUE(view.output().ends_with(TEST_QUESTION));
    struct termios after = view.settings();
    EXPECT_EQ(before.c_iflag, after.c_iflag);
    EXPECT_EQ(before.c_oflag, after.c_oflag);
    EXPECT_EQ(before.c_lflag, after.c_lflag);
    EXPECT_EQ(before.c_cflag, after.c_cflag);
    EXPECT_EQ(list(1).substr(0, 12), "1,apple,OK\r\n") << list(1).substr(0, 40);
}

TEST_F(DrillView, AKilledViewLeavesTheDrillToEndAtItsNextWriteWithEveryAnswerInTheList)
{
    if (!native_program())
        GTEST_SKIP() << "a pseudo-terminal for a native program";
    // Not the controlling terminal: the view killed is not a shell's
    // session, whose end would hang up the drill at once.
    Terminal view(view_command(), dir_.path(), false);
    ASSERT_TRUE(view.wait_for(COMMAND_PROMPT)) << view.output();
    view.send("T 1\n");
    ASSERT_TRUE(view.wait_for(TEST_QUESTION));
    ::kill(view.pid(), SIGKILL);
    view.wait();
    EXPECT_EQ(view.signal(), SIGKILL);
    // The drill still reads the terminal: it saves the answer, and its
    // next word finds no reader.
    view.send("y\n");
    EXPECT_TRUE(view.wait_for_hangup()) << "the drill runs on";
    EXPECT_EQ(list(1).substr(0, 12), "1,apple,OK\r\n") << list(1).substr(0, 40);
}

TEST_F(DrillView, AListByteThatIsNoCharacterShowsAsAReplacementAndTheDrillGoesOn)
{
    if (!native_program())
        GTEST_SKIP() << "a pseudo-terminal for a native program";
    // 0x80 and 0xFF are no character; 0x81 0x20 a lead byte with a byte
    // that cannot follow it; 0x85 0x40 a pair with no character.
    put_list(1, "1,a\x80z,NO\r\n2,\x82\xA0,NO\r\n3,\xFF,NO\r\n4,\x81 b,NO\r\n5,\x85\x40!,NO\r\n");
    Terminal view(view_command(), dir_.path());
    ASSERT_TRUE(view.wait_for(COMMAND_PROMPT)) << view.output();
    view.send("L 1\n");
    ASSERT_TRUE(view.wait_for(COMMAND_PROMPT)) << view.output();
    view.send("e x\n");
    EXPECT_EQ(view.wait(), 0);
    std::string shown = std::string("  1  a") + REPLACEMENT + "z\n  2  あ\n  3  " + REPLACEMENT + "\n  4  " +
                        REPLACEMENT + " b\n  5  " + REPLACEMENT + "!\n";
    EXPECT_NE(view.output().find(shown), std::string::npos) << view.output();
    EXPECT_TRUE(view.output().ends_with(EXIT_PROMPT));
}

// The program `name` as the tests' own PATH finds it, for a folder of
// tools that a stand-in needs: no program of the project is ever among them.
fs::path system_program(const std::string& name)
{
    std::string folders = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t colon = std::min(folders.find(':', start), folders.size());
        fs::path candidate = fs::path(folders.substr(start, colon - start)) / name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = colon + 1;
    }
    return "/bin/" + name;
}

// A stand-in drill, a shell script named as the drill, in a folder beside
// a copy of zelta-list: found the way the real one is. PATH is a folder of
// the test's own, with the tools the scripts call and nothing else, so
// that no drill installed on the machine is found.
class StandInDrill : public ToolSession {
  protected:
    void SetUp() override
    {
        if (!native_program())
            GTEST_SKIP() << "stand-ins for a native program";
        fs::create_directory(file("bin"));
        fs::copy_file(ZELTA_LIST_PROGRAM, file("bin/zelta-list"));
        fs::copy_file(ZELTA_FAULTY_LIST_PROGRAM, file("bin/zelta-list-faulty"));
        fs::create_directory(file("tools"));
        fs::create_symlink(system_program("sleep"), file("tools/sleep"));
    }
    void put_program(const std::string& path, const std::string& script)
    {
        put(path, "#!/bin/sh\n" + script);
        fs::permissions(file(path), fs::perms::owner_all);
    }
    std::string tools() const { return file("tools").string(); }
    RunResult view(const std::string& path_variable, const RunSetup& setup = {},
                   const std::string& program = "bin/zelta-list")
    {
        return run_program({"env", UTF8_LOCALE, "PATH=" + path_variable, file(program).string(), "drill"}, dir_.path(),
                           "", setup);
    }
};

TEST_F(StandInDrill, ACharacterSplitAcrossWritesComesOutWholeAndTheStatusPassesOn)
{
    // Each half of あ written apart; last, a lead byte that nothing follows.
    put_program("bin/zelta", "printf '\\202'; sleep 0.2; printf '\\240\\n'; sleep 0.2; printf 'b\\202'\nexit 3\n");
    RunResult split = view(tools());
    EXPECT_EQ(split.exit_status, 3) << split.errors;
    EXPECT_TRUE(same_bytes(std::string("あ\nb") + REPLACEMENT, split.output));

    put_program("bin/zelta", "printf 'a'; kill -TERM $$\n");
    RunResult killed = view(tools());
    EXPECT_EQ(killed.exit_status, 128 + SIGTERM);
    EXPECT_EQ(killed.output, "a");
}

// The drill's last byte a lead byte of code page 932, where the byte
// behind it in the view's buffer, left by the read before, is one that may
// follow a lead byte: it shows as a character cut short, and no more.
TEST_F(StandInDrill, ALeadByteAtTheEndShowsAsAReplacementWhateverLiesBehindIt)
{
    put_program("bin/zelta", "printf 'ab'; sleep 0.2; printf '\\202'\nexit 4\n");
    RunResult ended = view(tools());
    EXPECT_EQ(ended.exit_status, 4) << ended.errors;
    EXPECT_TRUE(same_bytes(std::string("ab") + REPLACEMENT, ended.output));
}

// Where how the drill ended cannot be told, the view says so and never
// gives the status of a drill that ended well; a wait that a signal cut
// short is waited again.
TEST_F(StandInDrill, AWaitThatFailsIsToldAndIsNoSuccess)
{
    put_program("bin/zelta", "printf 'a'\nexit 0\n");
    RunResult lost = run_program({"env", UTF8_LOCALE, "PATH=" + tools(), "ZELTA_FAIL_CALL=waitpid:1:ECHILD",
                                  file("bin/zelta-list-faulty").string(), "drill"},
                                 dir_.path(), "");
    EXPECT_EQ(lost.exit_status, 125);
    EXPECT_EQ(lost.output, "a");
    EXPECT_EQ(lost.errors, "zelta-list: cannot tell how the drill ended: No child processes; its answers are in the "
                           "lists as it saved them\n");

    put_program("bin/zelta", "printf 'a'\nexit 3\n");
    RunResult waited = run_program({"env", UTF8_LOCALE, "PATH=" + tools(), "ZELTA_FAIL_CALL=waitpid:1:EINTR",
                                    file("bin/zelta-list-faulty").string(), "drill"},
                                   dir_.path(), "");
    EXPECT_EQ(waited.exit_status, 3) << waited.errors;
    EXPECT_EQ(waited.output, "a");
}

// Left ignored, SIGCHLD would have the system reap the drill unasked, and
// its status would be lost.
TEST_F(StandInDrill, TheStatusPassesOnWithTheChildSignalIgnored)
{
    put_program("bin/zelta", "printf 'a'\nexit 3\n");
    RunSetup setup;
    setup.ignore_child_signal = true;
    RunResult ended = view(tools(), setup);
    EXPECT_EQ(ended.exit_status, 3) << ended.errors;
    EXPECT_EQ(ended.output, "a");
}

TEST_F(StandInDrill, TheDrillBesideComesFirstThenTheOneOnPath)
{
    fs::create_directory(file("path"));
    put_program("path/zelta", "echo on PATH\n");
    std::string path_variable = file("path").string() + ":" + tools();
    EXPECT_EQ(view(path_variable).output, "on PATH\n");
    put_program("bin/zelta", "echo beside\n");
    EXPECT_EQ(view(path_variable).output, "beside\n");

    RunResult extra = with_lf(run_program({file("bin/zelta-list").string(), "drill", "1"}, dir_.path(), ""));
    EXPECT_EQ(extra.exit_status, 2);
}

TEST_F(StandInDrill, ALocaleWithoutJapaneseShowsQuestionMarksAndSaysWhatWouldShowThem)
{
    std::string why;
    std::vector<std::string> command = locale_without_japanese(why);
    if (command.empty())
        GTEST_SKIP() << why;
    put_program("bin/zelta", "printf 'a\\202\\240\\n'\n");
    command.insert(command.begin(), "env");
    command.insert(command.end(), {"PATH=" + tools(), file("bin/zelta-list").string(), "drill"});
    RunResult latin = run_program(command, dir_.path(), "");
    EXPECT_EQ(latin.exit_status, 0);
    EXPECT_EQ(latin.output, "a?\n");
    EXPECT_EQ(latin.errors, "zelta-list: the locale's character set has no Japanese, so the drill's text shows as "
                            "replacements; a UTF-8 locale shows it (LANG=C.UTF-8, or one that 'locale -a' lists)\n");
}

// Where nobody chose a locale, or chose one the system lacks, the C locale
// is taken for UTF-8, as the terminal nearly always shows it.
TEST_F(StandInDrill, TheCLocaleShowsTheDrillAsUtf8)
{
    put_program("bin/zelta", "printf 'a\\202\\240\\n'\n");
    const std::vector<std::vector<std::string>> locales = {
        {"-u", "LC_ALL", "-u", "LC_CTYPE", "-u", "LANG"}, {"LC_ALL=C"},           {"LC_ALL=POSIX"},
        {"-u", "LC_ALL", "-u", "LC_CTYPE", "LANG=C"},     {"LC_ALL=xx_XX.UTF-8"},
    };
    for (const std::vector<std::string>& locale : locales) {
        SCOPED_TRACE(testing::PrintToString(locale));
        std::vector<std::string> command = {"env"};
        command.insert(command.end(), locale.begin(), locale.end());
        command.insert(command.end(), {"PATH=" + tools(), file("bin/zelta-list").string(), "drill"});
        RunResult shown = run_program(command, dir_.path(), "");
        EXPECT_EQ(shown.exit_status, 0);
        EXPECT_EQ(shown.output, "aあ\n");
        EXPECT_EQ(shown.errors, "");
    }
}

TEST_F(StandInDrill, AFailedOutputEndsTheDrillAtItsNextWrite)
{
    // The second line finds the pipe closed, and the script stops there.
    put_program("bin/zelta", "echo one; sleep 0.2; echo two || exit 9; echo three >&2\n");
    RunSetup full;
    full.output_path = "/dev/full";
    RunResult failed = view(tools(), full);
    EXPECT_EQ(failed.exit_status, 2);
    EXPECT_EQ(failed.errors.find("three"), std::string::npos) << failed.errors;
    EXPECT_NE(failed.errors.find("zelta-list: cannot write standard output"), std::string::npos) << failed.errors;
}

// A locale whose character set is code page 932, made for the test.
TEST_F(DrillView, InACodePage932LocaleTheDrillWritesAsItIs)
{
    if (!native_program())
        GTEST_SKIP() << "a locale of this system";
    std::string why;
    std::vector<std::string> command = made_locale("ja_JP", "WINDOWS-31J", why);
    if (command.empty())
        GTEST_SKIP() << why;
    command.insert(command.begin(), "env");
    command.insert(command.end(), {ZELTA_LIST_PROGRAM, "drill"});
    RunResult as_it_is = run_program(command, dir_.path(), "L 8 e x");
    EXPECT_EQ(as_it_is.exit_status, 0) << as_it_is.errors;
    EXPECT_TRUE(same_bytes(drill_alone("L 8 e x").output, as_it_is.output));
}

// zelta-list copied to a folder of its own, with no drill beside it nor on PATH.
TEST_F(DrillView, WithNoDrillToFindItSaysSoAndExitsWith127)
{
    std::vector<std::string> command = list_tool();
    fs::path bin = file("bin");
    fs::create_directory(bin);
    fs::path copy = bin / fs::path(command.back()).filename();
    fs::copy_file(command.back(), copy);
    command.back() = copy.string();
    // A folder of its own on PATH: whatever the machine has installed, no
    // drill is there. (Wine gives a Windows program a PATH of its own.)
    if (native_program()) {
        fs::create_directory(file("empty"));
        command.insert(command.begin(), {"env", "PATH=" + file("empty").string()});
    }
    command.push_back("drill");
    RunResult none = with_lf(run_program(command, dir_.path(), "e x"));
    EXPECT_EQ(none.exit_status, 127);
    EXPECT_EQ(none.output, "");
    EXPECT_NE(none.errors.find("cannot find zelta beside zelta-list or on PATH"), std::string::npos) << none.errors;
}

// Natively the view converts; under Wine zelta-list.exe runs zelta.exe as
// it is, which sets its console to code page 932 itself.
TEST_F(DrillView, ScriptedInputGivesTheDrillsOwnSessionAndStatus)
{
    const std::string keys = "L 8 T 1 y n y e P 1 U 1 e x";
    std::vector<std::string> lists_after;
    RunResult alone = drill_alone(keys, &lists_after);
    RunResult viewed = with_lf(run_program(view_command(), dir_.path(), keys));
    EXPECT_EQ(viewed.exit_status, 0) << viewed.errors;
    EXPECT_EQ(viewed.errors, "");
    EXPECT_TRUE(same_bytes(native_program() ? in_utf8(alone.output) : alone.output, viewed.output));
    EXPECT_EQ(lists(), lists_after);

    RunResult ended = with_lf(run_program(view_command(), dir_.path(), "P"));
    EXPECT_EQ(ended.exit_status, 1);
    RunResult plain = drill_alone("P");
    EXPECT_TRUE(same_bytes(native_program() ? in_utf8(plain.output) : plain.output, ended.output));
}

}  // namespace
