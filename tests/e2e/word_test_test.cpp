// T: the word test, and every answer written into the list in place.
#include <csignal>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "session.h"

namespace {

namespace fs = std::filesystem;

// Runs the built program through scripted word tests and checks what it shows and which bytes it
// leaves in the list. A test usually writes a list with put_list, plays an input through
// expect_session, run or start, then reads the list back. A status is two bytes, OK or NO, so an
// answer can overwrite it without moving anything after it. Input words are used up in order: the
// closing "e x" of a script answers the menu and then the exit prompt.
class WordTest : public Session {};

// y saves OK for apple; e at bread ends the test without an answer, so its NO stays.
TEST_F(WordTest, TypicalExchange)
{
    put_list(2, "1,apple,NO\r\n2,bread,NO\r\n");
    expect_session("t 2 y e\ne x\n", TEST_PROMPT + TEST_START + asked("1", "apple") + asked("2", "bread") + TEST_END);
    EXPECT_EQ(list(2), "1,apple,OK\r\n2,bread,NO\r\n");
}

// No e is sent to the test: it ends by itself after the second answer, and the e that follows must
// reach the menu.
TEST_F(WordTest, EveryEntryAnsweredEndsLikeE)
{
    put_list(1, "1,apple,OK\r\n2,bread,OK\r\n");
    expect_session("T\n1\nn\nY\ne x\n",
                   TEST_PROMPT + TEST_START + asked("1", "apple") + asked("2", "bread") + TEST_END);
    EXPECT_EQ(list(1), "1,apple,NO\r\n2,bread,OK\r\n");
}

// The tokens ? and \x82\x78 each bring one TEST_INVALID and the question again, without the entry;
// two bytes in one token must not count as two answers.
TEST_F(WordTest, AnswersAreJudgedByTheirFirstLetter)
{
    put_list(5, "1,a,NO\r\n2,b,OK\r\n3,c,NO\r\n");
    expect_session("T 5 yes No ? \x82\x78 end e x", TEST_PROMPT + TEST_START + asked("1", "a") + asked("2", "b") +
                                                        asked("3", "c") + TEST_INVALID + QUESTION + TEST_INVALID +
                                                        QUESTION + TEST_END);
    EXPECT_EQ(list(5), "1,a,OK\r\n2,b,NO\r\n3,c,NO\r\n");
}

// Five refused inputs and the first prompt make six. 4294967297 is 2^32 + 1, so a conversion that
// wrapped to 32 bits would take it for list 1.
TEST_F(WordTest, ListPromptRepeatsUntilAListNumber)
{
    put_list(1, "1,a,NO\r\n");
    expect_session("T 9 0 -1 abc 4294967297 1 e e x", TEST_PROMPT + TEST_PROMPT + TEST_PROMPT + TEST_PROMPT +
                                                          TEST_PROMPT + TEST_PROMPT + TEST_START + asked("1", "a") +
                                                          TEST_END);
    EXPECT_EQ(list(1), "1,a,NO\r\n");
}

// y on an OK entry and n on a NO entry store what is already there, and e stores nothing.
TEST_F(WordTest, EndingAtOnceOrConfirmingLeavesTheListAsItWas)
{
    const std::string lines = "1,a,OK\r\n2,b,NO\r\n";
    put_list(3, lines);
    for (const char* input : {"T 3 e e x", "T 3 y n e x", "T 3 y e e x"}) {
        SCOPED_TRACE(input);
        run(input);
        EXPECT_EQ(list(3), lines);
    }
}

TEST_F(WordTest, AlwaysStartsAtTheFirstEntry)
{
    put_list(4, "1,a,OK\r\n2,b,OK\r\n");
    expect_session("T 4 e e x", TEST_PROMPT + TEST_START + asked("1", "a") + TEST_END);
    expect_session("T 4 y e e x", TEST_PROMPT + TEST_START + asked("1", "a") + asked("2", "b") + TEST_END);
}

// A failed open still shows TEST_START and TEST_END with no question between, and the next e goes
// to the menu.
TEST_F(WordTest, MissingListIsReportedAndNotCreated)
{
    expect_session("T 6 e x", TEST_PROMPT + TEST_NOT_OPENED + TEST_START + TEST_END);
    EXPECT_FALSE(fs::exists(list_file(6)));
}

TEST_F(WordTest, ListThatCannotBeWrittenCannotBeTested)
{
    if (!native_program())
        GTEST_SKIP() << "runs the program as another user";
    const std::string lines = "1,a,NO\r\n";
    put_list(7, lines);
    // Everyone may read the list and nobody may write it, so only the missing write permission can
    // make the open fail.
    fs::permissions(list_file(7), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    RunResult result = run_unprivileged("T 7 e x");
    EXPECT_TRUE(same_bytes(AT_MENU + TEST_PROMPT + TEST_NOT_OPENED + TEST_START + TEST_END + AT_MENU + EXIT_PROMPT,
                           result.output));
    EXPECT_EQ(list(7), lines);
}

// When input runs out, TEST_END appears but neither the menu nor the exit prompt follows, and the
// exit status is 1. The blank lines of the last case are skipped, not taken as answers.
TEST_F(WordTest, InputEndingInTheTestEndsTheTestAndTheProgram)
{
    const std::string lines = "1,a,NO\r\n2,b,NO\r\n";
    put_list(1, lines);
    struct {
        const char* input;
        std::string output;
    } cases[] = {
        {"T", TEST_PROMPT + TEST_END},
        {"T 9\n", TEST_PROMPT + TEST_PROMPT + TEST_END},
        {"T 1", TEST_PROMPT + TEST_START + asked("1", "a") + TEST_END},
        {"T 1 ? \n\n", TEST_PROMPT + TEST_START + asked("1", "a") + TEST_INVALID + QUESTION + TEST_END},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        RunResult result = run(c.input);
        EXPECT_TRUE(same_bytes(AT_MENU + c.output, result.output));
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(list(1), lines);
    }
}

TEST_F(WordTest, SixtyAnswersGiveTheSameFileWithTheirStatuses)
{
    std::string before, after, answers;
    for (int i = 1; i <= 60; ++i) {
        // The answers follow another rhythm than the old statuses, so every kind of change occurs:
        // entry 1 stays OK, 2 stays NO, 9 goes from OK to NO and 14 from NO to OK.
        bool yes = i % 3 == 1 || i % 7 == 0;
        std::string head = std::to_string(i) + ",word " + std::to_string(i) + ",";
        before += head + (i % 2 ? "OK" : "NO") + "\r\n";
        after += head + (yes ? "OK" : "NO") + "\r\n";
        answers += yes ? "y " : "n ";
    }
    put_list(8, before);
    RunResult result = run("T 8 " + answers + "e x");
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_TRUE(same_bytes(after, list(8)));
}

// The first line has no status field, so y changes nothing there, and the test still goes on to
// bread.
TEST_F(WordTest, AnswerThatCannotBeSavedIsTold)
{
    put_list(2, "1,apple\r\n2,bread,NO\r\n");
    expect_session("T 2 y n e x",
                   TEST_PROMPT + TEST_START + asked("1", "apple") + ANSWER_NOT_SAVED + asked("2", "bread") + TEST_END);
    EXPECT_EQ(list(2), "1,apple\r\n2,bread,NO\r\n");
}

// Lines that are not "number,word,two letters,CR LF". An answer may change
// only the two status bytes of its own line; where there are no such bytes
// the line stays and the learner is told.
struct MalformedCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string before;
    std::string answers;
    std::string after;
    int not_saved;  // how many answers the learner is told were not saved
};

class MalformedLines : public Session, public testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedLines, OnlyTheAnsweredStatusChanges)
{
    const MalformedCase& c = GetParam();
    put_list(1, c.before);
    RunResult result = run("T 1 " + c.answers + "\ne x\n");
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_TRUE(same_bytes(c.after, list(1)));
    int told = 0;
    for (std::size_t at = 0; (at = result.output.find(ANSWER_NOT_SAVED, at)) != std::string::npos; ++at)
        ++told;
    EXPECT_EQ(told, c.not_saved);
}

// The word starts at byte 2, so the status after WORD_85 starts at byte 88 and can still be saved;
// after LONG_X it starts at byte 123, which is too far. LONG_Y follows a status that was already
// found.
const std::string LONG_X(120, 'x');
const std::string LONG_Y(200, 'y');
const std::string WORD_85(85, 'w');

// Rows ending in 1 have a first line with no status the program can write; the second line must
// still be answered. The end-mark row takes one answer because the list ends at \x1a, and its
// literals are split there because a hex escape would swallow the 2 that follows.
INSTANTIATE_TEST_SUITE_P(
    WordTest, MalformedLines,
    testing::Values(
        MalformedCase{"line_feed_alone", "1,a,NO\n2,b,NO\n", "y y", "1,a,OK\n2,b,OK\n", 0},
        MalformedCase{"last_line_without_terminator", "1,a,NO\r\n2,b,NO", "n y", "1,a,NO\r\n2,b,OK", 0},
        MalformedCase{"several_crs_before_the_lf", "1,a,NO\r\r\n2,b,NO\r\n", "y y", "1,a,OK\r\r\n2,b,OK\r\n", 0},
        MalformedCase{"cr_inside_the_word", "1,a\rb,NO\r\n2,b,NO\r\n", "y y", "1,a\rb,OK\r\n2,b,OK\r\n", 0},
        MalformedCase{"extra_field", "1,a,NO,x\r\n2,b,NO\r\n", "y y", "1,a,OK,x\r\n2,b,OK\r\n", 0},
        MalformedCase{"number_over_capacity", "1234,a,NO\r\n2,b,NO\r\n", "y y", "1234,a,OK\r\n2,b,OK\r\n", 0},
        MalformedCase{"word_over_capacity", "1," + WORD_85 + ",NO\r\n2,b,NO\r\n", "y y",
                      "1," + WORD_85 + ",OK\r\n2,b,OK\r\n", 0},
        MalformedCase{"long_line_with_an_early_status", "1,a,NO," + LONG_Y + "\r\n2,b,NO\r\n", "y y",
                      "1,a,OK," + LONG_Y + "\r\n2,b,OK\r\n", 0},
        MalformedCase{"end_mark_after_the_status",
                      "1,a,NO\x1a"
                      "2,b,NO\r\n",
                      "y",
                      "1,a,OK\x1a"
                      "2,b,NO\r\n",
                      0},
        MalformedCase{"empty_word_field", "1,,NO\r\n2,b,NO\r\n", "y y", "1,,NO\r\n2,b,OK\r\n", 1},
        MalformedCase{"no_status", "1,apple\r\n2,b,NO\r\n", "y y", "1,apple\r\n2,b,OK\r\n", 1},
        MalformedCase{"empty_line", "\r\n2,b,NO\r\n", "n y", "\r\n2,b,OK\r\n", 1},
        MalformedCase{"status_too_long", "1,a,NOPE\r\n2,b,NO\r\n", "y y", "1,a,NOPE\r\n2,b,OK\r\n", 1},
        MalformedCase{"status_of_one_letter", "1,a,N\r\n2,b,NO\r\n", "y y", "1,a,N\r\n2,b,OK\r\n", 1},
        MalformedCase{"status_with_a_trailing_blank", "1,a,NO \r\n2,b,NO\r\n", "y y", "1,a,NO \r\n2,b,OK\r\n", 1},
        MalformedCase{"cr_inside_the_status", "1,a,N\rO\r\n2,b,NO\r\n", "y y", "1,a,N\rO\r\n2,b,OK\r\n", 1},
        MalformedCase{"status_past_the_line_limit", "1," + LONG_X + ",NO\r\n2,b,NO\r\n", "y y",
                      "1," + LONG_X + ",NO\r\n2,b,OK\r\n", 1}),
    [](const auto& test_case) { return test_case.param.name; });

// The program is killed while it waits at entry k + 1: the list must hold
// exactly the k answers given, and be otherwise as it was.
TEST_F(WordTest, KilledMidTestKeepsEveryAnswerGiven)
{
    std::string before;
    std::vector<std::string> heads;
    for (int i = 1; i <= 12; ++i) {
        heads.push_back(std::to_string(i) + ",w" + std::to_string(i) + ",");
        before += heads.back() + "NO\r\n";
    }
    for (int k : {0, 1, 2, 7, 11}) {
        SCOPED_TRACE(k);
        put_list(1, before);
        LiveProgram program = start();
        program.send("T 1\n");
        ASSERT_TRUE(program.wait_for(asked("1", "w1")));
        std::string expected;
        // Odd entries up to k are answered y, even ones n. For k = 2 that gives OK, then NO eleven
        // times.
        for (int i = 1; i <= 12; ++i)
            expected += heads[i - 1] + (i <= k && i % 2 ? "OK" : "NO") + "\r\n";
        // Seeing the next question shows that the answer was dealt with before the kill. It needs
        // an entry i + 1, so k can be at most 11 here.
        for (int i = 1; i <= k; ++i) {
            program.send(i % 2 ? "y\n" : "n\n");
            ASSERT_TRUE(program.wait_for(asked(std::to_string(i + 1), "w" + std::to_string(i + 1))));
        }
        // SIGKILL cannot be caught, so the program cannot save anything on its way out.
        program.kill(SIGKILL);
        program.wait();
        EXPECT_TRUE(same_bytes(expected, list(1)));
    }
}

}  // namespace
