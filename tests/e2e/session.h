// What every end-to-end session shares: the learner's view of the program
// written out on its own, and a fixture that runs the built program in a
// scratch folder of word lists.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/support.h"

// What the learner sees, written out here on its own rather than taken
// from the program, so that a changed message shows as a failure; and
// turned into code page 932 by the system's converter rather than by the
// program's table, so that a wrong byte there shows too.
inline const std::string MENU = in_cp932("\n≪メ　ニ　ュ　ー≫\n") + rule(68) +
                                in_cp932("【単語リスト表示】…《Ｌ》ファイルに収録されている単語を表示します。\n"
                                         "【単　語　テスト】…《Ｔ》憶えたか憶えてないかをテストします。\n"
                                         "【記　憶　割　合】…《Ｐ》憶えた単語の割合を表示します。\n"
                                         "【未記憶単語表示】…《Ｕ》覚えていない単語を表示します。\n"
                                         "【終　　　　　了】…《Ｅ》プログラムを終わります。\n") +
                                rule(68);
inline const std::string AT_MENU = MENU + in_cp932("\n何をしますか：");
inline const std::string INVALID_COMMAND = in_cp932("入力ミスです。\n");
inline const std::string EXIT_PROMPT = in_cp932("何かキーを入力して終了してください：");
inline const std::string LIST_PROMPT =
    std::string("\n") + in_cp932("\n八つのファイルがあります。どれを表示しますか？\n1～8までの番号を入力して下さい：");
inline const std::string LIST_INVALID = in_cp932("\n入力ミスです。\n");
inline const std::string NOT_OPENED = in_cp932("ファイルが開けません\n");

inline const std::string TEST_PROMPT =
    in_cp932("\n八つのファイルのうちどれをテストしますか？\n1～8までの番号を入力してください：");
inline const std::string TEST_START = in_cp932("\n単語テストを始めます。\n");
inline const std::string QUESTION = in_cp932("【憶えた…Y/憶えていない…N/終了する…E】");
inline const std::string TEST_INVALID = in_cp932("入力ミスです。\n");
inline const std::string TEST_NOT_OPENED = in_cp932("ファイルが開きません。");
inline const std::string TEST_END = std::string("\n") + in_cp932("単語テストを終了します。\n\n");
inline const std::string ANSWER_NOT_SAVED = in_cp932("この行は形式が正しくないため、答えを保存できませんでした。\n");
inline const std::string ANSWER_WRITE_FAILED = in_cp932("ファイルに書き込めないため、答えを保存できませんでした。\n");
inline const std::string OUTPUT_FAILED = in_cp932("zelta: 標準出力に書き込めません。\n");

// An entry as the test shows it, after the empty line before each one.
inline std::string asked(const std::string& number, const std::string& word)
{
    return "\n" + std::string(number.size() < 2 ? 2 - number.size() : 0, ' ') + number + "  " + word + "\n" + QUESTION;
}

// L's output after its prompt: the framed entries and the confirmation.
inline std::string shown_list(int number, const std::string& entries)
{
    return "\n" + rule(26) + "\n" + entries + "\n" + rule(26) + in_cp932("リストはここまでです。\n\n") +
           in_cp932("ZELTAリスト") + std::to_string(number) + in_cp932("のファイルを表示しました。\n\n");
}

inline const std::string RATIO_PROMPT =
    in_cp932("\n八つのファイルのうちどのファイルの割合を表示しますか？\n1～8の番号を入力してください：");
inline const std::string RATIO_INVALID = in_cp932("入力ミスです。");
inline const std::string UNREMEMBERED_PROMPT =
    in_cp932("\n覚えられなかった単語を表示します。どのファイルを表示しますか？\n1～8までの番号を入力してください：");
inline const std::string UNREMEMBERED_INVALID = in_cp932("入力ミスです\n");

// P's heading for list 1 to 8.
inline std::string ratio_heading(int number)
{
    static const char* const digits[] = {"１", "２", "３", "４", "５", "６", "７", "８"};
    return in_cp932(std::string("\n《単語リスト") + digits[number - 1] + "です》\n");
}

// P's report after its heading.
inline std::string ratio_report(int remembered, int not_remembered, const std::string& share)
{
    return rule(44) + "\n" + in_cp932("全単語：60個\n") + in_cp932("覚えた単語　　　：") + std::to_string(remembered) +
           in_cp932("個\n") + in_cp932("覚えていない単語：") + std::to_string(not_remembered) + in_cp932("個\n\n") +
           in_cp932("今までに憶えた単語の割合は『") + share + in_cp932("％』です。\n") + "\n" + rule(44);
}

// U's output after its prompt.
inline std::string unremembered(const std::string& entries)
{
    return std::string("\n") + in_cp932("今までに覚えていない単語を表示します。") + "\n" + rule(26) + "\n" + entries +
           "\n" + rule(26) + in_cp932("リストはここまでです。\n");
}

// The program the sessions run: the one just built, or another named by
// ZELTA_TEST_PROGRAM, its words separated by blanks ("wine zelta.exe").
inline std::vector<std::string> program()
{
    return command_named_by("ZELTA_TEST_PROGRAM", ZELTA_PROGRAM);
}

class Session : public testing::Test {
  protected:
    std::filesystem::path list_file(int number) const
    {
        return dir_.path() / ("zelta_list" + std::to_string(number) + ".txt");
    }
    void put_list(int number, std::string_view bytes) { write_file(list_file(number), bytes); }
    std::string list(int number) const { return read_file(list_file(number)); }

    // Runs a session, its output with LF for each line break.
    RunResult run_any(std::string_view input, const RunSetup& setup = {})
    {
        return with_lf(run_program(program(), dir_.path(), input, setup));
    }

    // Runs a session and expects it to end by itself, with no signal and
    // nothing on standard error (where a sanitizer would report).
    RunResult run(std::string_view input, const RunSetup& setup = {})
    {
        RunResult result = run_any(input, setup);
        EXPECT_FALSE(result.timed_out);
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.errors, "");
        return result;
    }

    // Runs a session as an ordinary user: root may read and write any file,
    // so a list's permissions hold only for someone else.
    RunResult run_unprivileged(std::string_view input)
    {
        EXPECT_TRUE(native_program()) << "another user cannot run it";
        std::filesystem::permissions(dir_.path(), std::filesystem::perms::all);
        RunResult result = with_lf(run_program(unprivileged(program()), dir_.path(), input));
        EXPECT_EQ(result.errors, "");
        return result;
    }

    // The program started with pipes, for sessions that watch it.
    LiveProgram start() { return LiveProgram(program(), dir_.path(), crlf_line_breaks()); }

    // The same, given `input` and its output awaited until it ends with
    // `tail`. Under Wine a program started just after one was killed now
    // and then ends before it writes a byte; it is started again then, at
    // most twice, as what a test of kills looks at is the list, not the
    // start, which every other test looks at.
    std::unique_ptr<LiveProgram> start_until(std::string_view input, std::string_view tail)
    {
        for (int tries = 1;; ++tries) {
            auto live = std::make_unique<LiveProgram>(program(), dir_.path(), crlf_line_breaks());
            live->send(input);
            if (live->wait_for(tail) || !live->output().empty() || native_program() || tries == 3)
                return live;
        }
    }

    // Expects the session to end with the learner's E and its exit prompt.
    void expect_session(std::string_view input, const std::string& between_menus)
    {
        RunResult result = run(input);
        EXPECT_TRUE(same_bytes(AT_MENU + between_menus + AT_MENU + EXIT_PROMPT, result.output));
        EXPECT_EQ(result.exit_status, 0);
    }

    TempDir dir_;
};
