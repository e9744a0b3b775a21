// The Windows programs in a Windows console, as a learner runs them: Wine's
// console, which Wine gives a program started on a terminal, here one of
// tmux's under a UTF-8 locale, its screen read back as text. What shows is
// the characters themselves: never a byte of code page 932 or of UTF-8
// taken for a character of its own, as the C runtime's text mode makes of
// them on a console.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iconv.h>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tool_session.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* SCREEN_LOCALE = "LC_ALL=C.UTF-8";
constexpr int SCREEN_COLUMNS = 200;  // no line of the programs wraps
constexpr int SCREEN_ROWS = 50;
constexpr int SCREEN_HISTORY_LINES = 10000;  // the lines scrolled away that stay readable
constexpr int SCREEN_WAIT_MS = 30000;        // Wine's first start in a prefix takes seconds
constexpr int LOOK_INTERVAL_MS = 50;

// The drill's menu as the screen shows it, a string a line, and its prompts.
const std::vector<std::string> MENU_LINES = {
    "≪メ　ニ　ュ　ー≫",
    std::string(68, '-'),
    "【単語リスト表示】…《Ｌ》ファイルに収録されている単語を表示します。",
    "【単　語　テスト】…《Ｔ》憶えたか憶えてないかをテストします。",
    "【記　憶　割　合】…《Ｐ》憶えた単語の割合を表示します。",
    "【未記憶単語表示】…《Ｕ》覚えていない単語を表示します。",
    "【終　　　　　了】…《Ｅ》プログラムを終わります。",
    std::string(68, '-'),
};
constexpr const char* COMMAND_PROMPT = "何をしますか：";
constexpr const char* LIST_PROMPT = "1～8までの番号を入力して下さい：";
constexpr const char* EXIT_PROMPT = "何かキーを入力して終了してください：";

// A program on a terminal of a tmux server of its own, whose socket lives
// in a scratch folder: nothing of another run's tmux is touched. The
// window stays when the program ends, for its screen.
class ConsoleWindow {
  public:
    ConsoleWindow(const std::vector<std::string>& command, const fs::path& dir)
    {
        std::vector<std::string> start = {"start-server", ";"};
        start.insert(start.end(), {"set-option", "-g", "remain-on-exit", "on", ";"});
        start.insert(start.end(), {"set-option", "-g", "history-limit", std::to_string(SCREEN_HISTORY_LINES), ";"});
        start.insert(start.end(), {"new-session", "-d", "-s", WINDOW, "-c", dir.string()});
        start.insert(start.end(), {"-x", std::to_string(SCREEN_COLUMNS), "-y", std::to_string(SCREEN_ROWS)});
        // The program's exit status from a shell around it: tmux may mark
        // a pane dead before it has the status, and now and then never has it.
        start.insert(start.end(), {"--", "sh", "-c", "status=$1; shift; \"$@\"; echo $? >\"$status\"", "sh",
                                   status_path().string(), "env", SCREEN_LOCALE});
        start.insert(start.end(), command.begin(), command.end());
        RunResult started = tmux(start);
        EXPECT_EQ(started.exit_status, 0) << started.errors;
    }
    ~ConsoleWindow() { tmux({"kill-server"}); }
    ConsoleWindow(const ConsoleWindow&) = delete;
    ConsoleWindow& operator=(const ConsoleWindow&) = delete;

    // Everything shown so far, from the lines scrolled away on: each line
    // as the screen has it, without the blanks after it.
    std::string screen() const { return tmux({"capture-pane", "-p", "-J", "-S", "-", "-E", "-", "-t", WINDOW}).output; }

    // Waits until the last text on the screen is `tail`, as a prompt is
    // while the program waits for a reply; false if it never is.
    bool wait_for(std::string_view tail) const
    {
        return wait_until([&] {
            std::string shown = screen();
            shown.erase(shown.find_last_not_of(" \n") + 1);
            return std::string_view(shown).ends_with(tail);
        });
    }

    // Types `keys` and Enter.
    void type(std::string_view keys) const
    {
        tmux({"send-keys", "-t", WINDOW, "-l", std::string(keys)});
        tmux({"send-keys", "-t", WINDOW, "Enter"});
    }

    // Waits for the program to end and gives its exit status, or -1 if it
    // does not end.
    int wait() const
    {
        std::string status;
        bool ended = wait_until([&] {
            status = read_file(status_path());
            return status.ends_with('\n');
        });
        return ended ? std::stoi(status) : -1;
    }

  private:
    static constexpr const char* WINDOW = "zelta";

    fs::path status_path() const { return socket_folder_.path() / "status"; }

    RunResult tmux(const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> command = {"env", SCREEN_LOCALE, "tmux", "-u",
                                            "-f",  "/dev/null",   "-S",   (socket_folder_.path() / "tmux").string()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return run_program(command, socket_folder_.path(), "");
    }

    template <typename Done> static bool wait_until(Done done)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(SCREEN_WAIT_MS);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(LOOK_INTERVAL_MS));
        }
        return true;
    }

    TempDir socket_folder_;
};

// `lines` on the screen, one after another, each a whole line.
testing::AssertionResult shows_lines(const std::string& screen, const std::vector<std::string>& lines)
{
    std::string block = "\n";
    for (const std::string& line : lines)
        block += line + "\n";
    if (("\n" + screen).find(block) != std::string::npos)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the screen lacks the lines\n" << block << "\nit shows\n" << screen;
}

// The screen is UTF-8 with no character from U+0080 to U+00FF, as a byte
// of code page 932 or of UTF-8 read as Latin-1 would show.
testing::AssertionResult shows_no_stray_bytes(const std::string& screen)
{
    iconv_t converter = ::iconv_open("UTF-32LE", "UTF-8");
    std::string wide(screen.size() * 4, '\0');
    char* in = const_cast<char*>(screen.data());
    std::size_t in_left = screen.size();
    char* out = wide.data();
    std::size_t out_left = wide.size();
    std::size_t result = ::iconv(converter, &in, &in_left, &out, &out_left);
    ::iconv_close(converter);
    if (result == static_cast<std::size_t>(-1))
        return testing::AssertionFailure() << "the screen is not UTF-8 at byte " << screen.size() - in_left << "\n"
                                           << screen;
    for (std::size_t at = 0; at + 4 <= wide.size() - out_left; at += 4) {
        auto code = static_cast<unsigned char>(wide[at]) | static_cast<unsigned char>(wide[at + 1]) << 8 |
                    static_cast<unsigned char>(wide[at + 2]) << 16;
        if (code >= 0x80 && code <= 0xFF)
            return testing::AssertionFailure() << "the screen shows U+" << std::hex << code << "\n" << screen;
    }
    return testing::AssertionSuccess();
}

// zelta-list's text writer given a byte at a time (text_in_pieces): the
// one just built, or the one ZELTA_TEST_TEXT_IN_PIECES names.
std::vector<std::string> text_in_pieces(const std::string& file)
{
    std::vector<std::string> command = command_named_by("ZELTA_TEST_TEXT_IN_PIECES", ZELTA_TEXT_IN_PIECES);
    command.push_back(file);
    return command;
}

// Characters of three bytes and of two, a tab, and at the end the first
// two bytes of 表, which never get their third.
constexpr std::string_view CUT_TEXT = "表現 ░█ €\tΩ\nabc\n\xE8\xA1";

// To a pipe, the bytes as they are, however they were cut.
TEST(TextInPieces, WhatIsCutShortGoesOutAsItIs)
{
    TempDir dir;
    write_file(dir.path() / "text.txt", CUT_TEXT);
    RunResult run = with_lf(run_program(text_in_pieces("text.txt"), dir.path(), ""));
    EXPECT_EQ(run.exit_status, 0) << run.errors;
    EXPECT_TRUE(same_bytes(CUT_TEXT, run.output));
}

class WindowsConsole : public ToolSession {
  protected:
    void SetUp() override
    {
        if (!crlf_line_breaks())
            GTEST_SKIP() << "a Windows console: for the Windows programs under Wine, as ./check runs them";
        if (std::system("command -v tmux >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "needs tmux";
    }

    // zelta-list with `arguments`, in a console.
    std::vector<std::string> tool_command(const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> command = list_tool();
        command.insert(command.end(), arguments.begin(), arguments.end());
        return command;
    }

    // Waits for `prompt`, then types `keys`; false, having said so, if it
    // never comes.
    static bool reply(const ConsoleWindow& window, std::string_view prompt, std::string_view keys)
    {
        if (!window.wait_for(prompt)) {
            ADD_FAILURE() << "no " << prompt << " on the screen:\n" << window.screen();
            return false;
        }
        window.type(keys);
        return true;
    }

    // E at the drill's menu and a key, and the drill ends with status 0.
    static void end_at_menu(const ConsoleWindow& window)
    {
        if (reply(window, COMMAND_PROMPT, "E") && reply(window, EXIT_PROMPT, "x")) {
            EXPECT_EQ(window.wait(), 0) << window.screen();
        }
    }

    // The drill in a console, showing list `number` with L; the screen it leaves.
    std::string shown_by_l(int number)
    {
        ConsoleWindow window(drill(), dir_.path());
        if (reply(window, COMMAND_PROMPT, "L") && reply(window, LIST_PROMPT, std::to_string(number)))
            end_at_menu(window);
        return window.screen();
    }
};

TEST_F(WindowsConsole, TheDrillShowsItsMenuAndTheWordsOfAList)
{
    put_list(1, in_cp932("1,表現,NO\r\n2,apple,OK\r\n3,ｶﾀｶﾅ,NO\r\n"));
    std::string screen = shown_by_l(1);
    EXPECT_TRUE(shows_lines(screen, MENU_LINES));
    EXPECT_TRUE(
        shows_lines(screen, {std::string(26, '-'), "", "  1  表現", "  2  apple", "  3  ｶﾀｶﾅ", "", std::string(26, '-'),
                             "リストはここまでです。", "", "ZELTAリスト1のファイルを表示しました。"}));
    EXPECT_TRUE(shows_no_stray_bytes(screen));
}

// More than a write's worth of two-byte characters, each line starting
// them at another byte: however the output is cut into writes, no
// character is parted between two of them.
TEST_F(WindowsConsole, NoCharacterOfALongListIsParted)
{
    constexpr int ENTRIES = 500;
    std::string bytes;
    std::vector<std::string> shown;
    for (int i = 1; i <= ENTRIES; ++i) {
        std::string word = std::string(i % 2, 'a');
        for (int k = 0; k < 12 + i % 7; ++k)
            word += "表現";
        bytes += std::to_string(i) + "," + word + ",NO\r\n";
        std::string number = std::to_string(i);
        shown.push_back(std::string(number.size() < 2 ? 3 - number.size() : 1, ' ') + number + "  " + word);
    }
    put_list(2, in_cp932(bytes));
    std::string screen = shown_by_l(2);
    EXPECT_TRUE(shows_lines(screen, shown));
    EXPECT_TRUE(shows_no_stray_bytes(screen));
}

TEST_F(WindowsConsole, ZeltaListShowsBarsWordsAndMessagesAsCharacters)
{
    std::string bytes = in_cp932("1,表現,OK\r\n");
    for (int i = 2; i <= 60; ++i)
        bytes += std::to_string(i) + ",w" + std::to_string(i) + (i <= 30 ? ",OK\r\n" : ",NO\r\n");
    put_list(1, bytes);
    put("words.txt", "語€\n");

    ConsoleWindow stats(tool_command({"stats", "1"}), dir_.path());
    EXPECT_EQ(stats.wait(), 0);
    EXPECT_TRUE(shows_lines(stats.screen(), {"list  entries  remembered   share",
                                             "   1       60          30   50.0%  ██████████░░░░░░░░░░",
                                             " all       60          30   50.0%  ██████████░░░░░░░░░░"}));
    EXPECT_TRUE(shows_no_stray_bytes(stats.screen()));

    // The tab after the word shows as blanks.
    ConsoleWindow exported(tool_command({"export", "1"}), dir_.path());
    EXPECT_EQ(exported.wait(), 0);
    std::string screen = exported.screen();
    std::size_t word = ("\n" + screen).find("\n表現 ");
    ASSERT_NE(word, std::string::npos) << screen;
    std::size_t status = screen.find_first_not_of(' ', word + std::string_view("表現").size());
    EXPECT_EQ(screen.substr(status, 3), "OK\n") << screen;
    EXPECT_TRUE(shows_no_stray_bytes(screen));

    // A message on standard error.
    ConsoleWindow refused(tool_command({"new", "5", "words.txt"}), dir_.path());
    EXPECT_EQ(refused.wait(), 1);
    EXPECT_NE(refused.screen().find("\"語€\""), std::string::npos) << refused.screen();
    EXPECT_TRUE(shows_no_stray_bytes(refused.screen()));
    EXPECT_FALSE(has_list(5));
}

// Each character whole, though every write cut it; the one that never got
// its end shown as no character at the end.
TEST_F(WindowsConsole, ACharacterCutShortByAWriteShowsWhole)
{
    put("text.txt", CUT_TEXT);
    ConsoleWindow window(text_in_pieces("text.txt"), dir_.path());
    EXPECT_EQ(window.wait(), 0);
    std::string screen = window.screen();
    EXPECT_NE(screen.find("表現 ░█ €"), std::string::npos) << screen;
    EXPECT_NE(screen.find(" Ω\nabc\n"), std::string::npos) << screen;
    EXPECT_TRUE(shows_lines(screen, {"abc", "\uFFFD"}));  // the replacement character
    EXPECT_TRUE(shows_no_stray_bytes(screen));
}

TEST_F(WindowsConsole, TheDrillCommandShowsTheDrillsMenu)
{
    ConsoleWindow window(tool_command({"drill"}), dir_.path());
    end_at_menu(window);
    EXPECT_TRUE(shows_lines(window.screen(), MENU_LINES));
    EXPECT_TRUE(shows_no_stray_bytes(window.screen()));
}

// The null device passes _isatty, but is no console: what goes there is
// written as to a file, and lost as a learner who sent it there expects.
TEST_F(WindowsConsole, TheNullDeviceIsNoConsole)
{
    std::vector<std::string> command = list_tool();
    ASSERT_EQ(command.size(), 2u) << "wine and the program";
    std::string program = "Z:" + command[1];  // Wine's drive Z: is the root folder
    std::replace(program.begin(), program.end(), '/', '\\');
    put_list(1, "1,apple,OK\r\n");
    for (const char* arguments : {" stats 1", " export 1", " help"}) {
        SCOPED_TRACE(arguments);
        RunResult run = run_program({command[0], "cmd", "/c", program + arguments + " > NUL"}, dir_.path(), "");
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.errors, "");
    }
}

}  // namespace
