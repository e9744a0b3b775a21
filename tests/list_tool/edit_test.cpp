// zelta-list edit: the list in the learner's editor, a scripted one here,
// and every way the edit can end: the list made again of the text, or
// nothing written and the edited text kept, or removed where it holds
// nothing to keep.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/session.h"
#include "scripted_editor.h"
#include "terminal.h"
#include "tool_session.h"

namespace {

namespace fs = std::filesystem;

// One list in its two forms, as the drill keeps it and as the editor gets it: the numbers are
// gone, a tab stands before the status and lines end in LF. Writing TEXT back unaltered must
// therefore count as no change to LIST.
const std::string LIST = "1,apple,OK\r\n2,bread,NO\r\n";
const std::string TEXT = "apple\tOK\nbread\tNO\n";

// The tests build a command line with command(), run it through edit() or run(), and then look at
// the exit status, the messages, the list and the files left in the folder. As kept() reads the
// folder afresh at each call, it tells what is there at that moment.
class EditList : public ToolSession {
  protected:
    void SetUp() override { put_list(1, LIST); }

    // zelta-list with `arguments` and the editor that `variables` name
    // ("VISUAL=..."), in `folder`, or in the lists' folder.
    std::vector<std::string> command(const std::vector<std::string>& variables,
                                     const std::vector<std::string>& arguments = {"edit", "1"}) const
    {
        // Both variables are removed first, so that an editor set in the environment of whoever
        // runs the tests cannot be started. env takes its options first, then the assignments,
        // then the program, and the words must stay in that order.
        std::vector<std::string> line = {"env", "-u", "VISUAL", "-u", "EDITOR"};
        line.insert(line.end(), variables.begin(), variables.end());
        for (const std::string& word : list_tool())
            line.push_back(word);
        line.insert(line.end(), arguments.begin(), arguments.end());
        return line;
    }
    RunResult edit(const ScriptedEditor& editor, const std::vector<std::string>& arguments = {"edit", "1"})
    {
        // The editor is named by VISUAL alone, with EDITOR unset.
        return run(command({"VISUAL=" + editor.command()}, arguments), dir_.path());
    }
    RunResult run(const std::vector<std::string>& line, const fs::path& folder)
    {
        // Line breaks are made LF before anything is compared, so the tests can spell out the
        // messages once for both kinds of program.
        RunResult result = with_lf(run_program(line, folder, ""));
        EXPECT_FALSE(result.timed_out);
        return result;
    }

    // The texts kept beside list 1, by name.
    std::vector<std::string> kept() const
    {
        std::vector<std::string> found;
        for (const std::string& name : names())
            if (name.starts_with("zelta_list1-edit-") && name.ends_with(".txt"))
                found.push_back(name);
        return found;
    }

    // What is said of a text kept in `name`, with `advice` after it.
    static std::string kept_in(const std::string& name, const std::string& advice)
    {
        return "zelta-list: nothing written to zelta_list1.txt; the edited text is kept in " + name + ": " + advice +
               "\n";
    }
};

// An editor named by its name alone, as "code --wait" is, found on PATH:
// on Windows a batch file, which only the command interpreter finds so.
TEST_F(EditList, AnEditorNamedAloneIsFoundOnThePath)
{
    ScriptedEditor editor({writes("cake\n")});
    // The editor's folder goes in front of the old PATH rather than in place of it, as the other
    // programs the run needs must still be found.
    std::string path = native_program() ? "PATH=" + editor.folder().string() + ":" + std::getenv("PATH")
                                        : "WINEPATH=" + windows_path(editor.folder());
    RunResult edited = run(command({path, "VISUAL=editor --wait"}), dir_.path());
    EXPECT_EQ(edited.exit_status, 0) << edited.errors;
    // That the scripted editor counted a run shows it was the one found, and not another program
    // called "editor".
    EXPECT_EQ(editor.runs(), 1);
    EXPECT_TRUE(same_bytes("1,cake,NO\r\n", list(1)));
}

TEST_F(EditList, ATextNewTakesReplacesTheListNumberedFromOne)
{
    // The numbers 7 and 9 and the mixed line ends show that neither is carried over: the editor
    // gets plain TEXT, and the list made again counts from 1.
    put_list(1, "7,apple,OK\r\n9,bread,NO\n");
    // Each line tries one rule: CR LF is taken as a line end, a word without a tab becomes NO, the
    // empty line gives no word, and the blanks around "dog" are dropped, the three bytes after it
    // among them. The last word is stored as 95 5C, whose second byte alone would be a backslash.
    ScriptedEditor editor({writes("apple\tOK\r\ncake\n\n  dog\xE3\x80\x80\n表\tOK\n")});
    RunResult edited = edit(editor);
    EXPECT_EQ(edited.exit_status, 0);
    EXPECT_EQ(edited.errors, "zelta-list: zelta_list1.txt written from the edited text: 4 words, numbered 1 to 4\n");
    EXPECT_EQ(editor.runs(), 1);
    EXPECT_EQ(editor.given(1), TEXT);
    EXPECT_TRUE(same_bytes("1,apple,OK\r\n2,cake,NO\r\n3,dog,NO\r\n4,\x95\x5C,OK\r\n", list(1)));
    EXPECT_EQ(names(), std::vector<std::string>{"zelta_list1.txt"});

    // The drill tests what it was given.
    RunResult drilled = run_drill("T 1 y y y n e x");
    // The answers y y y n go to the four words in turn: cake and dog turn from NO to OK, the last
    // word from OK to NO, and apple stays OK.
    EXPECT_EQ(list(1), "1,apple,OK\r\n2,cake,OK\r\n3,dog,OK\r\n4,\x95\x5C,NO\r\n");
}

TEST_F(EditList, AFailedEditorOrAnUnchangedTextWritesNothing)
{
    // The editor's own status and the tool's differ: an editor that ends with 3 makes the tool end
    // with 1, and the 3 appears only in the message. An unchanged text is no failure and ends with
    // 0.
    struct Case {
        const char* name;
        EditorStep step;
        int status;
        std::string errors;
    } cases[] = {
        {"a failure", leaves_it(3), 1,
         "zelta-list: the editor \"EDITOR\" failed, with exit status 3\n"
         "zelta-list: nothing written to zelta_list1.txt\n"},
        {"unchanged", leaves_it(), 0, "zelta-list: the text is unchanged: nothing written to zelta_list1.txt\n"},
        {"the same bytes written back", writes(TEXT), 0,
         "zelta-list: the text is unchanged: nothing written to zelta_list1.txt\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedEditor editor({c.step});
        std::string errors = c.errors;
        // "EDITOR" in the expected text stands for the editor's command, which is known only once
        // the ScriptedEditor is made. The 6 is the length of that word. Cases without it are left
        // as they are.
        if (std::size_t at = errors.find("EDITOR"); at != std::string::npos)
            errors.replace(at, 6, editor.command());
        // The Windows text is in CR LF, which the same bytes written back are not.
        if (!native_program() && std::string(c.name) == "the same bytes written back")
            continue;
        RunResult edited = edit(editor);
        EXPECT_EQ(edited.exit_status, c.status);
        EXPECT_EQ(edited.errors, errors);
        EXPECT_EQ(editor.runs(), 1);
        EXPECT_EQ(list(1), LIST);
        // The list is alone in the folder: a text that was not changed holds nothing to keep, even
        // after a failure.
        EXPECT_EQ(names(), std::vector<std::string>{"zelta_list1.txt"});
    }
}

// An editor that fails after it saved an edit, as one can be told to
// end: the edit is kept, not taken.
TEST_F(EditList, AFailedEditorsSavedEditIsKept)
{
    // The editor saves and then ends with 3. Unlike the plain failure above, there is now an edit
    // that would be lost, so the file must stay and the message must name it.
    ScriptedEditor editor({writes("apple\tOK\ncake\n", 3)});
    RunResult edited = edit(editor);
    EXPECT_EQ(edited.exit_status, 1);
    // This has to be an ASSERT, as kept()[0] below would read past the end of an empty vector.
    ASSERT_EQ(kept().size(), 1u);
    EXPECT_EQ(edited.errors,
              "zelta-list: the editor \"" + editor.command() + "\" failed, with exit status 3\n" +
                  kept_in(kept()[0], "mend it, and 'zelta-list new 1 --force " + kept()[0] + "' puts it in place"));
    EXPECT_EQ(from_crlf(get(kept()[0]), !native_program()), "apple\tOK\ncake\n");
    EXPECT_EQ(list(1), LIST);
}

TEST_F(EditList, AnEditorThatRemovesTheTextWritesNothing)
{
    if (!native_program())
        GTEST_SKIP() << "a shell script for an editor";
    // The step would leave the text alone, but its shell line removes the file that the tool is
    // about to read back.
    EditorStep removing = leaves_it();
    removing.shell = "rm -f \"$file\"";
    ScriptedEditor editor({removing});
    RunResult edited = edit(editor);
    EXPECT_EQ(edited.exit_status, 1);
    EXPECT_NE(edited.errors.find("zelta-list: nothing written to zelta_list1.txt, as the editor left no text\n"),
              std::string::npos)
        << edited.errors;
    EXPECT_EQ(list(1), LIST);
    EXPECT_EQ(names(), std::vector<std::string>{"zelta_list1.txt"});
}

TEST_F(EditList, AnEditorThatCannotStartWritesNothing)
{
    RunResult edited = run(command({"VISUAL=" + file("no such editor").string()}), dir_.path());
    EXPECT_EQ(edited.exit_status, 1);
    // The message is checked in two pieces, before and after the reason, because the reason comes
    // between them and is not fixed by this test.
    EXPECT_NE(
        edited.errors.find("zelta-list: the editor \"" + file("no such editor").string() + "\" could not be started"),
        std::string::npos)
        << edited.errors;
    EXPECT_NE(edited.errors.find("; VISUAL or EDITOR names the editor to use\n"
                                 "zelta-list: nothing written to zelta_list1.txt\n"),
              std::string::npos)
        << edited.errors;
    EXPECT_EQ(list(1), LIST);
    EXPECT_EQ(names(), std::vector<std::string>{"zelta_list1.txt"});
}

TEST_F(EditList, ARefusedTextIsKeptAndNamedWhereNoTerminalAsks)
{
    const std::string text = "apple\tOK\nx,y\n" + std::string(61, 'w') + "\tok\n,zelta_list2.txt\n";
    ScriptedEditor editor({writes(text)});
    RunResult edited = edit(editor);
    EXPECT_EQ(edited.exit_status, 1);
    ASSERT_EQ(kept().size(), 1u) << testing::PrintToString(names());
    const std::string name = kept()[0];
    EXPECT_EQ(
        edited.errors,
        name + ":2: the word \"x,y\" holds a comma, which ends a field in a list\n" + name +
            ":3: the status \"ok\" is neither OK nor NO: after the tab write OK for a word remembered or NO for "
            "one not yet, or leave out the tab\n" +
            name + ":4: a line that begins with a comma, which would start another list\n" +
            kept_in(name, "mend what is named above, and 'zelta-list new 1 --force " + name + "' puts it in place"));
    EXPECT_EQ(from_crlf(get(name), !native_program()), text);
    EXPECT_EQ(list(1), LIST);

    // Mended, the kept text goes in as the message says.
    put(name, "apple\tOK\ncake\n");
    // This runs the very command the message advises, on the same file name, so the advice and the
    // tool cannot drift apart unnoticed.
    EXPECT_EQ(tool({"new", "1", "--force", name}).exit_status, 0);
    EXPECT_EQ(list(1), "1,apple,OK\r\n2,cake,NO\r\n");
}

TEST_F(EditList, MoreThanAListHoldsIsRefused)
{
    std::string text;
    for (int i = 1; i <= 61; ++i)
        text += "w" + std::to_string(i) + "\n";
    ScriptedEditor editor({writes(text)});
    RunResult edited = edit(editor);
    EXPECT_EQ(edited.exit_status, 1);
    ASSERT_EQ(kept().size(), 1u);
    // Only the first message is compared, up to and including its line break; the advice that
    // follows is covered by the tests around this one.
    EXPECT_EQ(edited.errors.substr(0, edited.errors.find('\n') + 1),
              kept()[0] + ":61: no room for this word: a list holds 60 words\n");
    EXPECT_EQ(list(1), LIST);
}

TEST_F(EditList, AListChangedMeanwhileIsLeftAndTheTextKept)
{
    const std::string answered = "1,apple,NO\r\n2,bread,NO\r\n";
    EditorStep answering = writes("apple\tOK\ncake\n");
    // While the editor has the text, the list itself turns into `answered`, with apple now NO. The
    // tool must notice that it is no longer the list the text was made from, or the saved answer
    // would be overwritten.
    answering.list = answered;
    ScriptedEditor editor({answering});
    RunResult edited = edit(editor);
    EXPECT_EQ(edited.exit_status, 1);
    ASSERT_EQ(kept().size(), 1u);
    const std::string name = kept()[0];
    EXPECT_EQ(edited.errors, "zelta-list: zelta_list1.txt changed while it was being edited, as when a test saves "
                             "answers into it\n" +
                                 kept_in(name, "'zelta-list export 1' shows the list as it is now, and 'zelta-list "
                                               "new 1 --force " +
                                                   name + "' puts it in place over it"));
    // The change made meanwhile wins, and the edit waits in the kept text until the learner
    // decides.
    EXPECT_EQ(list(1), answered);
    EXPECT_EQ(from_crlf(get(name), !native_program()), "apple\tOK\ncake\n");
}

// The list is not held while the editor runs: a test of it goes on, and
// its answer is kept.
TEST_F(EditList, ATestCanAnswerWhileTheListIsEdited)
{
    if (!native_program())
        GTEST_SKIP() << "the drill run from a shell script";
    EditorStep answering = writes("apple\tOK\ncake\n");
    // The drill tests list 1 from inside the editor and answers n for apple. Were the list held,
    // the drill would fail and "exit 9" would turn that into a failed editor. The tool ends with 1
    // either way, so it is the message checked at the end that tells the two apart.
    answering.shell = "printf 'T 1 n e e x\\n' | '" + drill()[0] + "' >/dev/null || exit 9";
    ScriptedEditor editor({answering});
    RunResult edited = edit(editor);
    EXPECT_EQ(edited.exit_status, 1);
    EXPECT_EQ(list(1), "1,apple,NO\r\n2,bread,NO\r\n");
    ASSERT_EQ(kept().size(), 1u);
    EXPECT_NE(edited.errors.find("zelta_list1.txt changed while it was being edited"), std::string::npos)
        << edited.errors;
}

TEST_F(EditList, AListUnderTestWhenTheEditorEndsIsLeft)
{
    LiveProgram live(drill(), dir_.path(), crlf_line_breaks());
    ASSERT_TRUE(live.wait_for(AT_MENU));
    live.send("T 1\n");
    // Waiting for the first question makes sure that the drill has the list under test before the
    // editor is started; without it the edit could get in first.
    ASSERT_TRUE(live.wait_for(asked("1", "apple")));
    ScriptedEditor editor({writes("apple\tOK\ncake\n")});
    RunResult edited = edit(editor);
    EXPECT_EQ(edited.exit_status, 1);
    // A kept text shows that the editor was run all the same: the list is refused when the text is
    // to be put in, not when it is taken out.
    ASSERT_EQ(kept().size(), 1u);
    EXPECT_EQ(edited.errors,
              "zelta-list: zelta_list1.txt is being tested by zelta; end the test first\n" +
                  kept_in(kept()[0], "once that is done, 'zelta-list export 1' shows the list as it is now, and "
                                     "'zelta-list new 1 --force " +
                                         kept()[0] + "' puts it in place over it"));
    EXPECT_EQ(list(1), LIST);
    // The drill is ended in the usual way and must exit with 0, undisturbed by the refused edit.
    live.send("e e x\n");
    EXPECT_EQ(live.wait(), 0);
}

// The editor's own words, as for a commit message ("code --wait"), and the
// file's whole name as one argument of its own, blanks and all.
TEST_F(EditList, TheEditorGetsItsOwnWordsAndTheFileAsOneArgument)
{
    // The name holds blanks, a semicolon, a dollar sign and quotes. Put unquoted into a shell line
    // it would be split, expanded or run as a second command.
    fs::path folder = file("my lists; $HOME 'x'");
    fs::create_directory(folder);
    write_file(folder / "zelta_list1.txt", LIST);
    ScriptedEditor editor({writes("apple\tOK\n")});
    RunResult edited = run(command({"VISUAL=" + editor.command("--wait")}), folder);
    EXPECT_EQ(edited.exit_status, 0) << edited.errors;
    std::vector<std::string> arguments = editor.arguments(1);
    // Exactly two arguments: "--wait" split off from the editor's name, and the file's path in one
    // piece. A path split at its blanks would give more.
    ASSERT_EQ(arguments.size(), 2u) << testing::PrintToString(arguments);
    EXPECT_EQ(arguments[0], "--wait");
    std::string expected = native_program() ? folder.string() : windows_path(folder);
    // rfind from position 0 tests for a prefix, as the end of the file's name differs from run to
    // run.
    EXPECT_EQ(arguments[1].rfind(expected + (native_program() ? "/" : "\\") + "zelta_list1-edit-", 0), 0u)
        << arguments[1];
    EXPECT_EQ(read_file(folder / "zelta_list1.txt"), "1,apple,OK\r\n");
}

TEST_F(EditList, VisualThenEditor)
{
    ScriptedEditor visual({writes("apple\tOK\n")});
    ScriptedEditor editor({writes("bread\tOK\n")});
    EXPECT_EQ(run(command({"VISUAL=" + visual.command(), "EDITOR=" + editor.command()}), dir_.path()).exit_status, 0);
    EXPECT_EQ(visual.runs(), 1);
    // The two editors write different words, so both the run counts and the list tell which one
    // was used.
    EXPECT_EQ(editor.runs(), 0);
    EXPECT_EQ(list(1), "1,apple,OK\r\n");
    // An empty VISUAL is none.
    EXPECT_EQ(run(command({"VISUAL=", "EDITOR=" + editor.command()}), dir_.path()).exit_status, 0);
    EXPECT_EQ(editor.runs(), 1);
    EXPECT_EQ(list(1), "1,bread,OK\r\n");
}

TEST_F(EditList, AListItsTextWouldNotGiveBackIsNotOpened)
{
    ScriptedEditor editor({writes("apple\n")});
    const std::string to_check = "zelta-list: zelta_list1.txt is left as it is: its text would not give back the "
                                 "lines named above; 'zelta-list check 1' says what to mend\n";
    // Each list would come back changed even if the editor touched nothing: "1,apple" as
    // "1,apple,NO", " apple" as "apple", and the empty list not at all. The tool therefore refuses
    // before it starts the editor.
    struct Case {
        std::string list;
        std::string errors;
    } cases[] = {
        {"1,apple\r\n2,bread,NO\r\n", "zelta_list1.txt:1: no status: the text has \"apple\" alone, which new makes "
                                      "not remembered\n" +
                                          to_check},
        {"1, apple,OK\r\n", "zelta_list1.txt:1: blanks at an end of the word, which new drops: the text has "
                            "\"apple\" and OK\n" +
                                to_check},
        // Nothing for check to mend, but room for add.
        {"", "zelta-list: zelta_list1.txt: no word the drill reads: new makes no empty list, so the text cannot make "
             "this one again\n"
             "zelta-list: zelta_list1.txt is left as it is: it holds no word to edit; 'zelta-list add 1 WORD...' puts "
             "words into it\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        put_list(1, c.list);
        RunResult refused = edit(editor);
        EXPECT_EQ(refused.exit_status, 1);
        EXPECT_EQ(refused.errors, c.errors);
        EXPECT_EQ(list(1), c.list);
        EXPECT_EQ(names(), std::vector<std::string>{"zelta_list1.txt"});
    }
    // Checked once after the loop, as the same editor serves all the cases and counts over them.
    EXPECT_EQ(editor.runs(), 0);

    RunResult missing = edit(editor, {"edit", "3"});
    EXPECT_EQ(missing.exit_status, 1);
    EXPECT_EQ(missing.errors, "zelta-list: zelta_list3.txt: no such list\n");
    EXPECT_EQ(editor.runs(), 0);
}

TEST_F(EditList, OneListAtATime)
{
    ScriptedEditor editor({writes("apple\n")});
    RunResult wrong = edit(editor, {"edit", "1-2"});
    // A wrong command line ends with 2, where a list that cannot be edited ends with 1.
    EXPECT_EQ(wrong.exit_status, 2);
    EXPECT_EQ(wrong.errors, "zelta-list: N: \"1-2\" is a range: give one list, 1 to 8\n"
                            "Run 'zelta-list help edit' for what it takes.\n");
    EXPECT_EQ(editor.runs(), 0);
}

// On a terminal, a refused text is offered to the editor again.
class EditAtATerminal : public EditList {
  protected:
    void SetUp() override
    {
        // This override hides the one in EditList, so that one is called here to put list 1 in
        // place.
        EditList::SetUp();
        if (!native_program())
            GTEST_SKIP() << "a pseudo-terminal for a native program";
    }
    // The capital Y marks the answer that a bare Enter gives, which the test of the second round
    // uses.
    static constexpr const char* QUESTION = "zelta-list: edit the text again? [Y/n] ";
};

TEST_F(EditAtATerminal, ARefusedTextIsEditedAgain)
{
    // One step for each round: the first text is refused for its comma, the second mends it. Both
    // lines are then taken, and "x y" without a status becomes NO.
    ScriptedEditor editor({writes("apple\tOK\nx,y\n"), writes("apple\tOK\nx y\n")});
    Terminal terminal(command({"VISUAL=" + editor.command()}), dir_.path());
    ASSERT_TRUE(terminal.wait_for(QUESTION)) << terminal.output();
    EXPECT_NE(terminal.output().find(":2: the word \"x,y\" holds a comma, which ends a field in a list\n"),
              std::string::npos)
        << terminal.output();
    terminal.send("y\n");
    EXPECT_EQ(terminal.wait(), 0) << terminal.output();
    EXPECT_EQ(editor.runs(), 2);
    EXPECT_EQ(editor.given(2), "apple\tOK\nx,y\n");  // the text as it was left
    EXPECT_EQ(list(1), "1,apple,OK\r\n2,x y,NO\r\n");
    EXPECT_EQ(names(), std::vector<std::string>{"zelta_list1.txt"});
}

// The editor fails on the second round: what the learner was asked to
// mend is kept all the same.
TEST_F(EditAtATerminal, AnEditorFailingOnTheSecondRoundKeepsTheText)
{
    // The second step changes nothing and fails. On a first round that would leave no file behind,
    // but here the text already differs from the list, so it must be kept.
    ScriptedEditor editor({writes("apple\tOK\nx,y\n"), leaves_it(1)});
    Terminal terminal(command({"VISUAL=" + editor.command()}), dir_.path());
    ASSERT_TRUE(terminal.wait_for(QUESTION)) << terminal.output();
    // An empty line counts as yes, and the second run of the editor proves it.
    terminal.send("\n");
    EXPECT_EQ(terminal.wait(), 1);
    EXPECT_EQ(editor.runs(), 2);
    ASSERT_EQ(kept().size(), 1u);
    EXPECT_EQ(get(kept()[0]), "apple\tOK\nx,y\n");
    EXPECT_NE(terminal.output().find("failed, with exit status 1\nzelta-list: nothing written to zelta_list1.txt; "
                                     "the edited text is kept in " +
                                     kept()[0]),
              std::string::npos)
        << terminal.output();
    EXPECT_EQ(list(1), LIST);
}

TEST_F(EditAtATerminal, ALearnerWhoGivesUpKeepsTheText)
{
    for (const char* answer : {"n\n", "no\n"}) {
        SCOPED_TRACE(answer);
        // The text kept for the answer before is removed, as the check below expects exactly one.
        for (const std::string& name : kept())
            fs::remove(file(name));
        ScriptedEditor editor({writes("apple\tOK\nx,y\n")});
        Terminal terminal(command({"VISUAL=" + editor.command()}), dir_.path());
        ASSERT_TRUE(terminal.wait_for(QUESTION)) << terminal.output();
        terminal.send(answer);
        EXPECT_EQ(terminal.wait(), 1);
        ASSERT_EQ(kept().size(), 1u);
        EXPECT_NE(terminal.output().find("the edited text is kept in " + kept()[0]), std::string::npos)
            << terminal.output();
        EXPECT_EQ(get(kept()[0]), "apple\tOK\nx,y\n");
        EXPECT_EQ(editor.runs(), 1);
        EXPECT_EQ(list(1), LIST);
    }
}

// An answer longer than what is read of it is one answer, not the next.
TEST_F(EditAtATerminal, ALongAnswerIsOneAnswer)
{
    ScriptedEditor editor({writes("apple\tOK\nx,y\n")});
    Terminal terminal(command({"VISUAL=" + editor.command()}), dir_.path());
    ASSERT_TRUE(terminal.wait_for(QUESTION)) << terminal.output();
    terminal.send("y" + std::string(200, 'y') + "\n");
    // The first question is dropped from the output, as the wait that follows would otherwise be
    // met by it at once.
    terminal.forget_output();
    ASSERT_TRUE(terminal.wait_for(QUESTION)) << terminal.output();
    terminal.send("n\n");
    EXPECT_EQ(terminal.wait(), 1);
    // One run at the start and one for the long answer. If the rest of its 201 letters were taken
    // as the answer to the second question, there would be a third.
    EXPECT_EQ(editor.runs(), 2);
}

// A question is asked only where the learner sees it and can answer:
// standard error on a file, as a script's log, asks nothing.
TEST_F(EditAtATerminal, NoQuestionWhereStandardErrorIsNoTerminal)
{
    ScriptedEditor editor({writes("apple\tOK\nx,y\n")});
    // The last "sh" becomes $0, and the words added below become "$@". Only standard error goes to
    // the file, so input is still the terminal and the missing question can be due to nothing
    // else. exec puts the tool in the shell's place, so the status waited for is the tool's own.
    std::vector<std::string> line = {"sh", "-c", "exec \"$@\" 2>errors", "sh"};
    for (const std::string& word : command({"VISUAL=" + editor.command()}))
        line.push_back(word);
    Terminal terminal(line, dir_.path());
    EXPECT_EQ(terminal.wait(), 1);
    EXPECT_EQ(editor.runs(), 1);
    ASSERT_EQ(kept().size(), 1u);
    EXPECT_EQ(get("errors").find("edit the text again"), std::string::npos) << get("errors");
    EXPECT_NE(get("errors").find("the edited text is kept in " + kept()[0]), std::string::npos) << get("errors");
}

}  // namespace
