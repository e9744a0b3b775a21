// Whole sessions with the built program: real list files in a scratch
// folder, a scripted standard input, and the exact bytes of standard output
// and of the lists afterwards.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/support.h"

namespace {

namespace fs = std::filesystem;

// What the learner sees, written out here on its own rather than taken
// from the program, so that a changed message shows as a failure.
const std::string MENU = std::string("\n≪メ　ニ　ュ　ー≫\n") + rule(68) +
                         "【単語リスト表示】…《Ｌ》ファイルに収録されている単語を表示します。\n"
                         "【単　語　テスト】…《Ｔ》憶えたか憶えてないかをテストします。\n"
                         "【記　憶　割　合】…《Ｐ》憶えた単語の割合を表示します。\n"
                         "【未記憶単語表示】…《Ｕ》覚えていない単語を表示します。\n"
                         "【終　　　　　了】…《Ｅ》プログラムを終わります。\n" +
                         rule(68);
const std::string AT_MENU = MENU + "\n何をしますか：";
const std::string INVALID_COMMAND = "入力ミスです。\n";
const std::string EXIT_PROMPT = "何かキーを入力して終了してください：";
const std::string LIST_PROMPT =
    std::string("\n") + "\n八つのファイルがあります。どれを表示しますか？\n1～8までの番号を入力して下さい：";
const std::string LIST_INVALID = "\n入力ミスです。\n";
const std::string NOT_OPENED = "ファイルが開けません\n";

// L's output after its prompt: the framed entries and the confirmation.
std::string shown_list(int number, const std::string& entries)
{
    return "\n" + rule(26) + "\n" + entries + "\n" + rule(26) + "リストはここまでです。\n\n" + "ZELTAリスト" +
           std::to_string(number) + "のファイルを表示しました。\n\n";
}

class Session : public testing::Test {
  protected:
    fs::path list_file(int number) const { return dir_.path() / ("zelta_list" + std::to_string(number) + ".txt"); }
    void put_list(int number, std::string_view bytes) { write_file(list_file(number), bytes); }
    std::string list(int number) const { return read_file(list_file(number)); }

    // Runs a session and expects it to end by itself, with no signal.
    RunResult run(std::string_view input)
    {
        RunResult result = run_program({ZELTA_PROGRAM}, dir_.path(), input);
        EXPECT_FALSE(result.timed_out);
        EXPECT_EQ(result.signal, 0);
        return result;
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

TEST_F(Session, EndsOnEWithTheExitPrompt)
{
    for (const char* input : {"e x\n", "E\n1\n", "exit\n\n\n\nanything\n", "e\n\n\n\n-"}) {
        RunResult result = run(input);
        EXPECT_TRUE(same_bytes(AT_MENU + EXIT_PROMPT, result.output)) << input;
        EXPECT_EQ(result.exit_status, 0) << input;
    }
}

TEST_F(Session, InputEndingAtTheExitPromptEndsTheLine)
{
    RunResult result = run("e\n");
    EXPECT_TRUE(same_bytes(AT_MENU + EXIT_PROMPT + "\n", result.output));
    EXPECT_EQ(result.exit_status, 0);
}

TEST_F(Session, InputEndingAtTheMenuEndsTheProgram)
{
    for (const char* input : {"", "\n\n  \n"}) {
        RunResult result = run(input);
        EXPECT_TRUE(same_bytes(AT_MENU + "\n", result.output));
        EXPECT_EQ(result.exit_status, 1);
    }
}

TEST_F(Session, InvalidCommandShowsTheMenuAgain)
{
    // X; a digit; the full-width letter L, whose first byte is 0x82; a NUL.
    for (const std::string& command : std::vector<std::string>{"X", "?", "1", "\x82\x6b", "a", std::string(1, '\0')}) {
        SCOPED_TRACE(command);
        expect_session(command + "\ne x\n", INVALID_COMMAND);
    }
}

TEST_F(Session, ShowsAListInFull)
{
    put_list(3, "1,apple,NO\r\n2,bread,OK\r\n");
    expect_session("L\n3\ne x\n", LIST_PROMPT + shown_list(3, "  1  apple\n  2  bread\n"));
    EXPECT_EQ(list(3), "1,apple,NO\r\n2,bread,OK\r\n");
}

TEST_F(Session, ListNumberOnTheCommandLine)
{
    put_list(4, "1,dog,OK\r\n");
    for (const char* input : {"L 4 e x", "l 4\ne\nx\n", "list 4\n exit 9", "L\t\t4\n\ne x"}) {
        SCOPED_TRACE(input);
        expect_session(input, LIST_PROMPT + shown_list(4, "  1  dog\n"));
    }
}

TEST_F(Session, SeveralCommandsOnOneLine)
{
    put_list(1, "1,one,OK\r\n");
    put_list(2, "7,two,NO\r\n");
    RunResult result = run("L 1 X L 2 e x\n");
    EXPECT_TRUE(same_bytes(AT_MENU + LIST_PROMPT + shown_list(1, "  1  one\n") + AT_MENU + INVALID_COMMAND + AT_MENU +
                               LIST_PROMPT + shown_list(2, "  7  two\n") + AT_MENU + EXIT_PROMPT,
                           result.output));
}

TEST_F(Session, ListNumberOutOfRange)
{
    put_list(1, "1,one,OK\r\n");
    for (const char* reply : {"9", "0", "-1", "+0", "abc", "4294967297", "99999999999999999999", "\x82\x50"}) {
        SCOPED_TRACE(reply);
        expect_session(std::string("L ") + reply + "\ne x\n", LIST_PROMPT + LIST_INVALID);
    }
}

TEST_F(Session, MissingListIsReportedAndNotCreated)
{
    expect_session("L 5 e x", LIST_PROMPT + NOT_OPENED + shown_list(5, ""));
    EXPECT_FALSE(fs::exists(list_file(5)));
}

TEST_F(Session, ListThatIsAFolderCannotBeOpened)
{
    fs::create_directory(list_file(6));
    expect_session("L 6 e x", LIST_PROMPT + NOT_OPENED + shown_list(6, ""));
}

TEST_F(Session, EmptyList)
{
    put_list(2, "");
    expect_session("L 2 e x", LIST_PROMPT + shown_list(2, ""));
}

TEST_F(Session, EntriesAreShownAsTheyAre)
{
    // Numbers of one, two and three digits; OK and NO alike; code page 932
    // words byte for byte (表示 has a backslash byte, ｱ is one byte).
    put_list(7, "1,apple,OK\r\n10,take part in,NO\r\n100,\x95\x5c\x8e\xa6 \xb1,OK\r\n");
    expect_session("L 7 e x",
                   LIST_PROMPT + shown_list(7, "  1  apple\n 10  take part in\n 100  \x95\x5c\x8e\xa6 \xb1\n"));
}

TEST_F(Session, MalformedLinesAreShownAndLeftAlone)
{
    const std::string lines = "\r\n1,,NO\r\n2,apple\r\n3,bread,OK" + std::string(150, 'x') + "\r\n4,end,NO";
    put_list(8, lines);
    expect_session("L 8 e x", LIST_PROMPT + shown_list(8, "     \n  1  NO\n  2  apple\n  3  bread\n  4  end\n"));
    EXPECT_EQ(list(8), lines);
}

TEST_F(Session, InputEndingAtTheListPromptEndsTheProgram)
{
    RunResult result = run("L");
    EXPECT_TRUE(same_bytes(AT_MENU + LIST_PROMPT + "\n", result.output));
    EXPECT_EQ(result.exit_status, 1);
}

TEST_F(Session, PromptIsOnTheScreenWhileTheProgramWaits)
{
    put_list(1, "1,one,OK\r\n");
    LiveProgram program({ZELTA_PROGRAM}, dir_.path());
    ASSERT_TRUE(program.wait_for(AT_MENU));
    program.send("L\n");
    ASSERT_TRUE(program.wait_for(LIST_PROMPT));
    program.send("1\n");
    ASSERT_TRUE(program.wait_for(shown_list(1, "  1  one\n") + AT_MENU));
    program.send("e\n");
    ASSERT_TRUE(program.wait_for(EXIT_PROMPT));
    program.send("x\n");
    EXPECT_EQ(program.wait(), 0);
}

}  // namespace
