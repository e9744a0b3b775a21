// Sessions at the menu: commands, the end of the program and of input.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "session.h"

namespace {

namespace fs = std::filesystem;

class Menu : public Session {};

TEST_F(Menu, EndsOnEWithTheExitPrompt)
{
    // The word after e answers the exit prompt, whatever it is; blank lines before it are passed
    // over, and the last input's "-" counts without a line end.
    for (const char* input : {"e x\n", "E\n1\n", "exit\n\n\n\nanything\n", "e\n\n\n\n-"}) {
        RunResult result = run(input);
        EXPECT_TRUE(same_bytes(AT_MENU + EXIT_PROMPT, result.output)) << input;
        EXPECT_EQ(result.exit_status, 0) << input;
    }
}

TEST_F(Menu, InputEndingAtTheExitPromptEndsTheLine)
{
    // Nothing is left to answer the exit prompt, so a line end follows it, yet the status stays 0,
    // unlike input that ends at the menu.
    RunResult result = run("e\n");
    EXPECT_TRUE(same_bytes(AT_MENU + EXIT_PROMPT + "\n", result.output));
    EXPECT_EQ(result.exit_status, 0);
}

TEST_F(Menu, InputEndingAtTheMenuEndsTheProgram)
{
    // Blank lines and spaces are no command: the menu appears once, with no complaint.
    for (const char* input : {"", "\n\n  \n"}) {
        RunResult result = run(input);
        EXPECT_TRUE(same_bytes(AT_MENU + "\n", result.output));
        EXPECT_EQ(result.exit_status, 1);
    }
}

TEST_F(Menu, InvalidCommandShowsTheMenuAgain)
{
    // X; a digit; the full-width letter L, whose first byte is 0x82; a NUL.
    for (const std::string& command : std::vector<std::string>{"X", "?", "1", "\x82\x6b", "a", std::string(1, '\0')}) {
        SCOPED_TRACE(command);
        expect_session(command + "\ne x\n", INVALID_COMMAND);
    }
}

TEST_F(Menu, SeveralCommandsOnOneLine)
{
    put_list(1, "1,one,OK\r\n");
    put_list(2, "7,two,NO\r\n");
    // Each prompt takes the next word: 1 answers the first L, and the refused X does not discard
    // the L 2 behind it.
    RunResult result = run("L 1 X L 2 e x\n");
    EXPECT_TRUE(same_bytes(AT_MENU + LIST_PROMPT + shown_list(1, "  1  one\n") + AT_MENU + INVALID_COMMAND + AT_MENU +
                               LIST_PROMPT + shown_list(2, "  7  two\n") + AT_MENU + EXIT_PROMPT,
                           result.output));
}

TEST_F(Menu, PromptIsOnTheScreenWhileTheProgramWaits)
{
    put_list(1, "1,one,OK\r\n");
    LiveProgram program = start();
    // Each send waits for its prompt, since a prompt held back in a buffer would go unnoticed with
    // input typed ahead.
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
