// Each command of zelta-list run once for every call it makes to the
// system, that call failing (the fault switch of zelta_list_faulty): a
// list it changes holds its old bytes or its new ones, whole, nothing is
// left beside it, and a failure is told and ends with status 1; a command
// that reports on a list says when it could not read it.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "scripted_editor.h"
#include "tool_session.h"

namespace {

namespace fs = std::filesystem;

struct Call {
    std::string name;
    std::string outcome;  // ok, failed, held or injected
};

std::vector<Call> read_log(const fs::path& path)
{
    std::vector<Call> calls;
    std::istringstream lines(fs::exists(path) ? read_file(path) : "");
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        long long number = 0;
        Call call;
        words >> number >> call.name;
        for (std::string word; words >> word;)
            if (word.find('=') == std::string::npos)
                call.outcome = word;
        calls.push_back(call);
    }
    return calls;
}

// What the learner is told when each kind of call fails.
const std::map<std::string, std::string> TOLD = {
    {"read_at", "cannot be read to its end"},
    {"create", "cannot make a new file beside it"},
    {"stat", "cannot read its permissions"},
    {"chmod", "cannot set its permissions"},
    {"write", "cannot write it"},
    {"sync", "flush"},
    {"close", "cannot write it"},
    {"rename", "cannot put it in place"},
    {"open_folder", "its folder cannot be flushed"},
    {"write_at", "cannot be written"},
    {"lock", "cannot be locked against a test"},
    {"fstat", "zelta_list1.txt"},
    {"chown", "cannot give it the list's owner and group"},
    {"listxattr", "cannot copy its extended attributes"},
    {"getxattr", "cannot copy its extended attributes"},
    {"setxattr", "cannot copy its extended attributes"},
    {"lock_new", "cannot lock it"},
    {"dup", "cannot lock it"},
    {"readlink", "cannot tell what it is"},
};

// The calls after whose failure a command must never end with status 0.
// A read may fail once all is read; a look at what a name is, once more
// when it is known already; and the claim opens a list again when a look
// at it fails.
bool must_fail(const std::string& call)
{
    return call != "read_at" && TOLD.count(call) != 0;
}

const std::string OLD_LIST = "1,apple,OK\r\n2,bread,NO\r\n3,cake,OK\r\n4,dog,NO\r\n";

class EveryToolCall : public ToolSession {
  protected:
    struct Run {
        RunResult result;
        std::vector<Call> calls;
    };

    // Each run starts from list 1 as `old_list_`, and nothing else.
    Run run_failing(const std::vector<std::string>& arguments, long long n, std::string_view input)
    {
        // What each test put beside the list stays; whatever else a run left goes.
        for (const std::string& name : names())
            if (std::find(beside_.begin(), beside_.end(), name) == beside_.end())
                fs::remove(file(name));
        if (put_behind_link_)
            put_behind_link_();
        else
            put_list(1, old_list_);
        fs::path log = log_dir_.path() / "calls.log";
        fs::remove(log);
        std::vector<std::string> command = environment_;
        command.insert(command.end(), {"ZELTA_FAIL_CALL=" + std::to_string(n), "ZELTA_FAULT_LOG=" + log.string(),
                                       ZELTA_FAULTY_LIST_PROGRAM});
        command.insert(command.end(), arguments.begin(), arguments.end());
        Run run{with_lf(run_program(command, dir_.path(), input, setup_)), read_log(log)};
        EXPECT_FALSE(run.result.timed_out);
        EXPECT_EQ(run.result.signal, 0);
        return run;
    }

    // Runs the command once for each call of a run without failures; gives
    // that run's list afterwards.
    template <typename Judge>
    std::string each_call_failing(const std::vector<std::string>& arguments, std::string_view input, Judge judge)
    {
        Run clean = run_failing(arguments, 0, input);
        EXPECT_EQ(clean.result.exit_status, 0) << clean.result.errors;
        std::string after = list(1);
        std::printf("[   info   ] %s makes %zu calls; each is failed in turn\n", arguments[0].c_str(),
                    clean.calls.size());
        for (long long n = 1; n <= static_cast<long long>(clean.calls.size()); ++n) {
            Run run = run_failing(arguments, n, input);
            const std::string& name = clean.calls[static_cast<std::size_t>(n - 1)].name;
            SCOPED_TRACE("call " + std::to_string(n) + ": " + name + "; " + run.result.errors);
            std::vector<std::string> now = lists_and_strays(run);
            EXPECT_TRUE(now == beside_ || now == with_list_2()) << "a file left beside the lists";
            EXPECT_TRUE(run.result.exit_status == 0 || run.result.exit_status == 1);
            auto told = TOLD.find(name);
            // check tells its findings on standard output, the others on standard error.
            std::string said = run.result.errors + run.result.output;
            if (setup_.close_errors) {
                EXPECT_EQ(run.result.errors, "");
                if (run.result.exit_status == 0) {
                    EXPECT_FALSE(must_fail(name)) << "status 0 after a failed " << name;
                }
            } else if (run.result.exit_status == 1) {
                if (told != TOLD.end()) {
                    EXPECT_NE(said.find(told->second), std::string::npos);
                } else {
                    EXPECT_NE(said, "");
                }
            } else {
                EXPECT_FALSE(must_fail(name)) << "status 0 after a failed " << name;
                // A look at what a name is that fails says only that it is no list.
                if (name != "lstat") {
                    EXPECT_EQ(run.result.output, clean.result.output);
                }
            }
            judge(run, after);
        }
        return after;
    }

    std::vector<std::string> with_list_2() const
    {
        std::vector<std::string> names = beside_;
        names.insert(std::find(names.begin(), names.end(), "zelta_list1.txt") + 1, "zelta_list2.txt");
        return names;
    }

    // The names in the folder but an edited text that a failed run kept
    // and named: as it must keep it when it writes nothing, or as it could
    // not remove it.
    std::vector<std::string> lists_and_strays(const Run& run) const
    {
        std::vector<std::string> found;
        for (const std::string& name : names()) {
            bool named = run.result.errors.find(" " + name) != std::string::npos;
            if (!(name.starts_with("zelta_list1-edit-") && named && run.result.exit_status == 1))
                found.push_back(name);
        }
        return found;
    }

    TempDir log_dir_;
    std::string old_list_ = OLD_LIST;
    RunSetup setup_;
    std::function<void()> put_behind_link_;                  // puts list 1 in place, where it is no plain file
    std::vector<std::string> beside_ = {"zelta_list1.txt"};  // what the folder holds, but list 2
    std::vector<std::string> environment_ = {"env"};         // and the variables each run gets
};

TEST_F(EveryToolCall, AChangedListIsOldOrNewWhole)
{
    if (!native_program())
        GTEST_SKIP() << "needs the fault switch of the program as built";
    struct Command {
        std::vector<std::string> arguments;
        std::string input;
    } commands[] = {
        {{"new", "1", "--force"}, "egg\nfig\tOK\n"},
        {{"focus", "1"}, ""},
        {{"shuffle", "1", "--seed", "5"}, ""},
        {{"reset", "1"}, ""},
        {{"add", "1", "egg", "fig"}, ""},
        {{"add", "1"}, "egg\nfig\n"},
    };
    for (const Command& command : commands) {
        SCOPED_TRACE(command.arguments[0]);
        std::string changed =
            each_call_failing(command.arguments, command.input, [&](const Run& run, const std::string& after) {
                std::string now = list(1);
                EXPECT_TRUE(now == OLD_LIST || now == after) << now;
                if (run.result.exit_status == 0) {
                    EXPECT_EQ(now, after);
                }
            });
        EXPECT_NE(changed, OLD_LIST);
    }
}

// The same with standard error closed: whatever call fails, nothing a run
// would say reaches a list.
TEST_F(EveryToolCall, AChangedListIsOldOrNewWholeWithStandardErrorClosed)
{
    if (!native_program())
        GTEST_SKIP() << "needs the fault switch of the program as built";
    setup_.close_errors = true;
    const std::vector<std::string> commands[] = {
        {"new", "1", "--force", "words"}, {"focus", "1"}, {"shuffle", "1", "--seed", "5"}, {"reset", "1"}};
    put("words", "egg\nfig\tOK\n");
    beside_ = {"words", "zelta_list1.txt"};
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0]);
        std::string changed = each_call_failing(command, "", [&](const Run&, const std::string& after) {
            std::string now = list(1);
            EXPECT_TRUE(now == OLD_LIST || now == after) << now;
        });
        EXPECT_NE(changed, OLD_LIST);
    }
    beside_ = {"words", "zelta_list1.txt"};
    each_call_failing({"new", "2", "words"}, "", [&](const Run&, const std::string&) {
        EXPECT_TRUE(same_bytes(OLD_LIST, list(1)));
        if (has_list(2)) {
            EXPECT_EQ(list(2), "1,egg,NO\r\n2,fig,OK\r\n");
        }
    });
}

// A list behind a symbolic link, in a folder of its own, with attributes
// of its own (and, for root, another owner): whatever call fails, the file
// at the end of the link holds its old bytes or its new ones, whole, the
// link stays, and nothing is left in either folder.
TEST_F(EveryToolCall, AListBehindALinkIsOldOrNewWholeAndKeepsWhatItWas)
{
    if (!native_program())
        GTEST_SKIP() << "needs the fault switch of the program as built";
    fs::create_directory(file("sync"));
    fs::path kept = file("sync/e.txt");
    const std::vector<std::string> commands[] = {{"new", "1", "--force"}, {"focus", "1"}, {"reset", "1"}};
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0]);
        beside_ = {"sync", "zelta_list1.txt"};
        old_list_ = OLD_LIST;
        // Each run starts over: the list, its attribute and its owner.
        bool has_attribute = false;
        put_behind_link_ = [&] {
            fs::remove(file("zelta_list1.txt"));
            write_file(kept, OLD_LIST);
            fs::create_symlink("sync/e.txt", file("zelta_list1.txt"));
            // A file system without extended attributes has none to keep.
            has_attribute = ::setxattr(kept.c_str(), "user.zelta.note", "mine", 4, 0) == 0;
            if (::geteuid() == 0) {
                ::chown(kept.c_str(), 65534, 65534);
                ::lchown(file("zelta_list1.txt").c_str(), 65534, 65534);
            }
        };
        std::string changed =
            each_call_failing(command, "egg\nfig\tOK\n", [&](const Run& run, const std::string& after) {
                EXPECT_TRUE(fs::is_symlink(file("zelta_list1.txt")));
                std::string now = read_file(kept);
                EXPECT_TRUE(now == OLD_LIST || now == after) << now;
                std::vector<std::string> synced;
                for (const fs::directory_entry& entry : fs::directory_iterator(file("sync")))
                    synced.push_back(entry.path().filename().string());
                EXPECT_EQ(synced, std::vector<std::string>{"e.txt"});
                char value[16];
                ssize_t size = ::getxattr(kept.c_str(), "user.zelta.note", value, sizeof value);
                if (run.result.exit_status == 0 && has_attribute) {
                    ASSERT_GE(size, 0) << "the attribute lost";
                    EXPECT_EQ(std::string(value, static_cast<std::size_t>(size)), "mine");
                }
                struct stat info = {};
                ::stat(kept.c_str(), &info);
                EXPECT_EQ(info.st_uid, ::geteuid() == 0 ? 65534u : ::geteuid());
            });
        EXPECT_NE(changed, OLD_LIST);
        put_behind_link_ = nullptr;
    }
}

// new over a list that is not there: afterwards it is not there, or it is
// the new list whole, and nothing else is beside it.
TEST_F(EveryToolCall, ANewListIsMadeWholeOrNotAtAll)
{
    if (!native_program())
        GTEST_SKIP() << "needs the fault switch of the program as built";
    const std::vector<std::string> arguments = {"new", "2"};
    each_call_failing(arguments, "egg\nfig\tOK\n", [&](const Run& run, const std::string&) {
        EXPECT_TRUE(same_bytes(OLD_LIST, list(1)));
        std::vector<std::string> now = names();
        if (now.size() == 1) {
            EXPECT_EQ(run.result.exit_status, 1);
        } else {
            EXPECT_EQ(list(2), "1,egg,NO\r\n2,fig,OK\r\n");
        }
    });
}

TEST_F(EveryToolCall, AReportSaysWhatItCouldNotRead)
{
    if (!native_program())
        GTEST_SKIP() << "needs the fault switch of the program as built";
    // Its last line ends in LF alone, which check notes and exits 0 with:
    // a report from a list read in part lacks the note.
    old_list_ = "1,apple,OK\r\n2,bread,NO\r\n3,cake,OK\r\n4,dog,NO\n";
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"export", "1"}, {"check", "1"}, {"stats"}}) {
        SCOPED_TRACE(arguments[0]);
        each_call_failing(arguments, "", [&](const Run& run, const std::string&) {
            EXPECT_EQ(list(1), old_list_);
            if (run.result.exit_status == 1 && arguments[0] == "export") {
                EXPECT_EQ(run.result.output.find("apple"), std::string::npos) << "a list read in part";
            }
        });
    }
}

// new over a range, each of its calls failing: each list holds its old
// bytes or its new ones, whole, and a failure halfway names the lists that
// are new.
TEST_F(EveryToolCall, ARangeIsMadeListByListEachWhole)
{
    if (!native_program())
        GTEST_SKIP() << "needs the fault switch of the program as built";
    std::string words;
    std::string first;
    for (int i = 1; i <= 61; ++i) {
        words += "w" + std::to_string(i) + "\n";
        if (i <= 60)
            first += std::to_string(i) + ",w" + std::to_string(i) + ",NO\r\n";
    }
    const std::string second = "1,w61,NO\r\n";
    each_call_failing({"new", "1-2", "--force"}, words, [&](const Run& run, const std::string&) {
        bool first_new = list(1) == first;
        EXPECT_TRUE(first_new || same_bytes(OLD_LIST, list(1)));
        bool second_new = has_list(2);
        if (second_new) {
            EXPECT_EQ(list(2), second);
        }
        EXPECT_TRUE(first_new || !second_new) << "the lists are written in turn";
        if (run.result.exit_status == 0) {
            EXPECT_TRUE(first_new && second_new);
        } else if (first_new) {
            EXPECT_NE(run.result.errors.find(second_new ? "zelta_list1.txt and zelta_list2.txt hold the new words"
                                                        : "zelta_list1.txt holds the new words"),
                      std::string::npos)
                << run.result.errors;
        }
    });
}

// add over a range, each of its calls failing: each list holds its old
// bytes or its new ones, whole, the first written before the second is
// made, and a failure halfway says that the same command adds the rest.
TEST_F(EveryToolCall, AnAddOverARangeIsWrittenListByList)
{
    if (!native_program())
        GTEST_SKIP() << "needs the fault switch of the program as built";
    old_list_.clear();
    for (int i = 1; i <= 59; ++i)
        old_list_ += std::to_string(i) + ",w" + std::to_string(i) + ",OK\r\n";
    const std::string first = old_list_ + "60,x,NO\r\n";
    each_call_failing({"add", "1-2", "x", "y"}, "", [&](const Run& run, const std::string&) {
        bool first_new = list(1) == first;
        EXPECT_TRUE(first_new || same_bytes(old_list_, list(1)));
        bool second_new = has_list(2);
        if (second_new) {
            EXPECT_EQ(list(2), "1,y,NO\r\n");
        }
        EXPECT_TRUE(first_new || !second_new) << "the lists are written in turn";
        if (run.result.exit_status == 0) {
            EXPECT_TRUE(first_new && second_new);
        } else if (first_new && !second_new) {
            EXPECT_NE(run.result.errors.find("once the cause is mended, the same command adds the rest"),
                      std::string::npos)
                << run.result.errors;
        }
    });
}

// edit, each of its calls failing: the list is old or new, whole, and where
// nothing is written the edited text is kept and named, or there was
// nothing edited to keep.
TEST_F(EveryToolCall, AnEditIsWrittenWholeOrItsTextKept)
{
    if (!native_program())
        GTEST_SKIP() << "needs the fault switch of the program as built";
    const std::string text = "egg\nfig\tOK\n";
    ScriptedEditor editor({writes(text)});
    environment_ = {"env", "-u", "EDITOR", "VISUAL=" + editor.command()};
    int runs = 1;  // of the editor, so far: the run without failures ran it
    each_call_failing({"edit", "1"}, "", [&](const Run& run, const std::string& after) {
        std::string now = list(1);
        EXPECT_TRUE(now == OLD_LIST || now == after) << now;
        bool edited = editor.runs() > runs;
        runs = editor.runs();
        bool kept = names().size() > 1;
        if (run.result.exit_status == 0) {
            EXPECT_EQ(now, after);
            EXPECT_FALSE(kept);
        }
        // What was edited and not written is kept.
        if (now == OLD_LIST) {
            EXPECT_EQ(kept, edited) << run.result.errors;
        } else if (kept) {
            EXPECT_NE(run.result.errors.find(", the edited text, cannot be removed"), std::string::npos);
        }
        for (const std::string& name : names())
            if (name != "zelta_list1.txt") {
                EXPECT_EQ(get(name), text) << name;
            }
    });
    EXPECT_EQ(list(1), "1,egg,NO\r\n2,fig,OK\r\n");
}

// A failure after the rename leaves the new list in place, and the
// message says so: over a range, that list is among those named new.
TEST_F(EveryToolCall, AFailureAfterTheRenameSaysTheListIsWritten)
{
    if (!native_program())
        GTEST_SKIP() << "needs the fault switch of the program as built";
    put_list(1, OLD_LIST);
    RunResult focused = with_lf(run_program(
        {"env", "ZELTA_FAIL_CALL=open_folder:1", ZELTA_FAULTY_LIST_PROGRAM, "focus", "1"}, dir_.path(), ""));
    EXPECT_EQ(focused.exit_status, 1);
    EXPECT_EQ(focused.errors.rfind("zelta-list: zelta_list1.txt is written, but its folder cannot be flushed", 0), 0u)
        << focused.errors;
    EXPECT_EQ(list(1), "2,bread,NO\r\n4,dog,NO\r\n1,apple,OK\r\n3,cake,OK\r\n");

    std::string words;
    for (int i = 1; i <= 61; ++i)
        words += "w" + std::to_string(i) + "\n";
    RunResult made = with_lf(
        run_program({"env", "ZELTA_FAIL_CALL=open_folder:2", ZELTA_FAULTY_LIST_PROGRAM, "new", "1-2", "--force"},
                    dir_.path(), words));
    EXPECT_EQ(made.exit_status, 1);
    EXPECT_NE(made.errors.find("zelta-list: zelta_list2.txt is written, but its folder cannot be flushed"),
              std::string::npos)
        << made.errors;
    EXPECT_NE(made.errors.find("zelta-list: zelta_list1.txt and zelta_list2.txt hold the new words: once the cause "
                               "is mended, the same command with --force writes them all\n"),
              std::string::npos)
        << made.errors;
    EXPECT_EQ(list(2), "1,w61,NO\r\n");
}

// zelta_list_faulty with `failures` (ZELTA_FAIL_CALL) and `arguments`,
// its calls logged to `log` where one is given.
RunResult run_faulty(const fs::path& dir, const std::string& failures, const std::vector<std::string>& arguments,
                     std::string_view input = "", const fs::path& log = {})
{
    std::vector<std::string> command = {"env", "ZELTA_FAIL_CALL=" + failures};
    if (!log.empty())
        command.push_back("ZELTA_FAULT_LOG=" + log.string());
    command.push_back(ZELTA_FAULTY_LIST_PROGRAM);
    command.insert(command.end(), arguments.begin(), arguments.end());
    return with_lf(run_program(command, dir, input));
}

// A sweep removes a new file left behind only while the name still names
// the file it locked: one that a run renamed meanwhile is the list now.
TEST_F(EveryToolCall, ASweepRemovesOnlyTheFileItLocked)
{
    if (!native_program())
        GTEST_SKIP() << "needs the fault switch of the program as built";
    const std::string left = "zelta_list1.txt.new-by-zelta-list-Ab12Cd";
    fs::path log = dir_.path() / "calls.log";
    put_list(1, OLD_LIST);
    put(left, "1,egg,NO\r\n");
    ASSERT_EQ(run_faulty(dir_.path(), "", {"focus", "1"}, "", log).exit_status, 0);
    // Which look at a name is the sweep's at the file left.
    std::istringstream lines(read_file(log));
    int looks = 0;
    int at = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" same_file ") == std::string::npos)
            continue;
        ++looks;
        if (line.find(left) != std::string::npos)
            at = looks;
    }
    ASSERT_NE(at, 0) << read_file(log);
    fs::remove(log);
    EXPECT_FALSE(fs::exists(file(left)));

    put_list(1, OLD_LIST);
    put(left, "1,egg,NO\r\n");
    RunResult focused = run_faulty(dir_.path(), "same_file:" + std::to_string(at) + ":ENOENT", {"focus", "1"});
    EXPECT_EQ(focused.exit_status, 0) << focused.errors;
    EXPECT_EQ(get(left), "1,egg,NO\r\n");
}

// Another run's sweep that took a new file in the moment before its run
// held it (its name gone, as same_file finds): the run makes another.
TEST_F(EveryToolCall, ANewFileSweptBeforeItWasHeldIsMadeAgain)
{
    if (!native_program())
        GTEST_SKIP() << "needs the fault switch of the program as built";
    // The first look at the new file is the one after it is made.
    RunResult made = run_faulty(dir_.path(), "same_file:1:ENOENT", {"new", "2"}, "egg\n");
    EXPECT_EQ(made.exit_status, 0) << made.errors;
    EXPECT_EQ(list(2), "1,egg,NO\r\n");
    // Here the first new file is there all the same, unheld: the next change sweeps it.
    for (const std::string& name : names()) {
        if (name != "zelta_list2.txt") {
            EXPECT_EQ(name.rfind("zelta_list2.txt.new-by-zelta-list-", 0), 0u) << name;
        }
    }
    EXPECT_EQ(tool({"new", "2", "--force"}, "fig\n").exit_status, 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"zelta_list2.txt"}));
}

// A new file that cannot be removed after a failure is named, and the
// next change of the list removes it, as its run has ended.
TEST_F(EveryToolCall, ANewFileThatCannotBeRemovedIsNamedAndTheNextChangeRemovesIt)
{
    if (!native_program())
        GTEST_SKIP() << "needs the fault switch of the program as built";
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"focus", "1"}, {"new", "1", "--force"}, {"new", "2"}}) {
        SCOPED_TRACE(command[0] + " " + command[1]);
        put_list(1, OLD_LIST);
        fs::remove(file("zelta_list2.txt"));
        RunResult failed = run_faulty(dir_.path(), "write:1,unlink:1", command, "egg\n");
        EXPECT_EQ(failed.exit_status, 1);
        std::string named = "zelta_list" + command[1] + ".txt";
        std::string start =
            "zelta-list: " + named + " not written: cannot write it: Input/output error; its new file, ";
        ASSERT_EQ(failed.errors.rfind(start, 0), 0u) << failed.errors;
        std::string left = failed.errors.substr(start.size(), failed.errors.find(',', start.size()) - start.size());
        EXPECT_EQ(failed.errors.substr(0, failed.errors.find('\n') + 1),
                  start + left +
                      ", cannot be removed (Input/output error), and the next change of the list removes it\n");
        EXPECT_TRUE(fs::exists(file(left))) << left;
        EXPECT_EQ(list(1), OLD_LIST);
        RunResult next = tool({"new", command[1], "--force"}, "egg\n");
        EXPECT_EQ(next.exit_status, 0) << next.errors;
        EXPECT_FALSE(fs::exists(file(left)));
    }
}

// new without --force puts its list in place by link(2), which fails where
// a file got there meanwhile; only the errors that mean that the file
// system has no links fall back to a rename after a look.
TEST_F(EveryToolCall, NewWithoutForceLinksItsListInPlace)
{
    if (!native_program())
        GTEST_SKIP() << "needs the fault switch of the program as built";
    fs::path log = log_dir_.path() / "calls.log";
    RunResult made = run_faulty(dir_.path(), "", {"new", "2"}, "egg\n", log);
    EXPECT_EQ(made.exit_status, 0) << made.errors;
    std::vector<Call> calls = read_log(log);
    auto called = [&](const char* name) {
        return std::any_of(calls.begin(), calls.end(), [&](const Call& call) { return call.name == name; });
    };
    EXPECT_TRUE(called("link"));
    EXPECT_FALSE(called("rename"));
    EXPECT_EQ(names(), (std::vector<std::string>{"zelta_list2.txt"}));

    struct Case {
        const char* error;
        std::string said;  // empty: made, by a rename
    } cases[] = {
        {"EIO", "cannot put it in place: Input/output error"},
        {"ENOSPC", "cannot put it in place: No space left on device"},
        {"EEXIST", "another program made a file of its name meanwhile; run the command again to go on from it"},
        {"EACCES", "cannot put it in place: Permission denied"},
        {"EPERM", ""},
        {"EOPNOTSUPP", ""},
        {"ENOSYS", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        fs::remove(file("zelta_list2.txt"));
        RunResult run = run_faulty(dir_.path(), std::string("link:1:") + c.error, {"new", "2"}, "egg\n");
        if (c.said.empty()) {
            EXPECT_EQ(run.exit_status, 0) << run.errors;
            EXPECT_EQ(list(2), "1,egg,NO\r\n");
            EXPECT_EQ(names(), (std::vector<std::string>{"zelta_list2.txt"}));
        } else {
            EXPECT_EQ(run.exit_status, 1);
            EXPECT_EQ(run.errors.substr(0, run.errors.find('\n')),
                      "zelta-list: zelta_list2.txt not written: " + c.said);
            EXPECT_EQ(names(), std::vector<std::string>{});
        }
    }
    // A file system without links: a rename, but not over a list that is there.
    put_list(2, OLD_LIST);
    RunResult kept = run_faulty(dir_.path(), "link:1:EPERM", {"new", "2", "--force"}, "egg\n");
    EXPECT_EQ(kept.exit_status, 0);
}

// A read that fails inside the last line of a list longer than one read:
// the reader's line is shorter than the bytes' own, and nothing is made of
// the list, though every other line was read whole.
TEST_F(EveryToolCall, AReadThatFailsInTheLastLineOfALongListIsTold)
{
    if (!native_program())
        GTEST_SKIP() << "needs the fault switch of the program as built";
    // The last line begins before 256 KiB, a read, and ends after it.
    constexpr std::size_t READ = 256 * 1024;
    std::string bytes;
    for (int i = 1; bytes.size() < READ - 20; ++i)
        bytes += std::to_string(i % 60 + 1) + ",word" + std::to_string(i) + ",NO\r\n";
    const std::size_t last_line = bytes.size();
    bytes += "9,the-last-word-of-all,OK\r\n";
    ASSERT_GT(bytes.size(), READ);
    put_list(1, bytes);
    fs::path log = log_dir_.path() / "calls.log";
    ASSERT_EQ(run_faulty(dir_.path(), "", {"reset", "1"}, "", log).exit_status, 0);
    put_list(1, bytes);
    // The last read that gives bytes, which the reader makes for the rest of that line.
    long long reads = 0, last_read = 0;
    std::istringstream lines(read_file(log));
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" read_at ") == std::string::npos)
            continue;
        ++reads;
        std::size_t offset = std::stoul(line.substr(line.find("offset=") + 7));
        if (line.find("size=0 ") == std::string::npos && offset > last_line - 200 && offset < bytes.size())
            last_read = reads;
    }
    ASSERT_GT(last_read, 0);
    const std::string failure = "read_at:" + std::to_string(last_read);
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"reset", "1"}, {"focus", "1"}, {"shuffle", "1", "--seed", "3"}}) {
        SCOPED_TRACE(command[0]);
        RunResult refused = run_faulty(dir_.path(), failure, command);
        EXPECT_EQ(refused.exit_status, 1);
        EXPECT_EQ(refused.errors, "zelta-list: zelta_list1.txt: cannot be read to its end, and is left as it is\n");
        EXPECT_TRUE(same_bytes(bytes, list(1)));
    }
    RunResult exported = run_faulty(dir_.path(), failure, {"export", "1"});
    EXPECT_EQ(exported.exit_status, 1);
    EXPECT_EQ(exported.output, "");
}

// A list longer than one read, each of its reads failing in turn: export
// writes all of it or nothing, and never a line cut by the failure.
TEST_F(EveryToolCall, AnExportOfALongListIsWholeOrNothing)
{
    if (!native_program())
        GTEST_SKIP() << "needs the fault switch of the program as built";
    std::string list;
    std::string text;
    for (int i = 1; i <= 12000; ++i) {
        std::string word = "word" + std::to_string(i) + "-with-room-enough-to-pass-a-read";
        list += std::to_string(i % 60 + 1) + "," + word + ",NO\r\n";
        text += word + "\tNO\n";
    }
    put_list(1, list);
    old_list_ = list;
    std::vector<Call> calls = run_failing({"export", "1"}, 0, "").calls;
    auto reads = std::count_if(calls.begin(), calls.end(), [](const Call& c) { return c.name == "read_at"; });
    ASSERT_GE(reads, 3) << "a list of more than one read";
    for (long long n = 1; n <= reads; ++n) {
        SCOPED_TRACE("read_at:" + std::to_string(n));
        RunResult exported = with_lf(run_program(
            {"env", "ZELTA_FAIL_CALL=read_at:" + std::to_string(n), ZELTA_FAULTY_LIST_PROGRAM, "export", "1"},
            dir_.path(), ""));
        if (exported.exit_status == 1) {
            EXPECT_EQ(exported.output, "");
            EXPECT_EQ(exported.errors,
                      "zelta-list: zelta_list1.txt: cannot be read to its end\nzelta-list: nothing written\n");
        } else {
            EXPECT_EQ(exported.exit_status, 0) << exported.errors;
            EXPECT_TRUE(exported.output == text) << "a text of " << exported.output.size() << " bytes";
        }
    }
}

// check's findings of a list that a read fails in are none of them, only
// that it cannot be read to its end: for a few findings, and for more than
// check holds, which it writes as a second reading of the list finds them
// (a read failing in that reading can only follow those written); and
// where no read fails, every one.
TEST_F(EveryToolCall, ACheckOfAListThatAReadFailsInSaysThatAlone)
{
    if (!native_program())
        GTEST_SKIP() << "needs the fault switch of the program as built";
    const std::string not_read = "zelta_list1.txt: cannot be read to its end\n";
    for (int lines : {2, 30000}) {
        SCOPED_TRACE(std::to_string(lines) + " lines");
        std::string list;
        for (int i = 1; i <= lines; ++i)
            list += std::to_string(i % 60 + 1) + ",word" + std::to_string(i) + (i % 2 ? ",OKAY\r\n" : ",OK\r\n");
        put_list(1, list);
        old_list_ = list;
        Run clean = run_failing({"check", "1"}, 0, "");
        const std::string& all = clean.result.output;
        EXPECT_EQ(clean.result.exit_status, 1);
        EXPECT_TRUE(all.starts_with("zelta_list1.txt:1: the status \"OKAY\" is not two letters")) << all.substr(0, 99);
        EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), (lines + 1) / 2 + (lines > 60 ? 1 : 0));
        auto reads =
            std::count_if(clean.calls.begin(), clean.calls.end(), [](const Call& c) { return c.name == "read_at"; });
        bool read_twice = all.size() > (1 << 20);
        for (long long n = 1; n <= reads; ++n) {
            SCOPED_TRACE("read_at:" + std::to_string(n));
            RunResult checked = with_lf(run_program(
                {"env", "ZELTA_FAIL_CALL=read_at:" + std::to_string(n), ZELTA_FAULTY_LIST_PROGRAM, "check", "1"},
                dir_.path(), ""));
            EXPECT_EQ(checked.exit_status, 1);
            const std::string& told = checked.output;
            if (read_twice && n > reads / 2) {
                ASSERT_TRUE(told.ends_with(not_read)) << told.size();
                std::string before = told.substr(0, told.size() - not_read.size());
                EXPECT_TRUE(all.starts_with(before) && (before.empty() || before.ends_with('\n')));
            } else {
                EXPECT_TRUE(told == not_read) << told.size() << " bytes: " << told.substr(0, 200);
            }
        }
    }
}

// A report takes no lock: one that took the test's shared lock would make
// a change at that moment take the list for one under test, and would
// wait for a change under way.
TEST_F(EveryToolCall, AReportTakesNoLock)
{
    if (!native_program())
        GTEST_SKIP() << "needs the fault switch of the program as built";
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"export", "1"}, {"check", "1"}, {"stats"}}) {
        SCOPED_TRACE(arguments[0]);
        Run run = run_failing(arguments, 0, "");
        EXPECT_EQ(run.result.exit_status, 0) << run.result.errors;
        for (const Call& call : run.calls)
            EXPECT_NE(call.name, "lock");
    }
}

// The reproductions: a failed read of the list once emptied it, or reset
// part of it, and ended with status 0.
TEST_F(EveryToolCall, AListReadInPartIsLeftAsItWas)
{
    if (!native_program())
        GTEST_SKIP() << "needs the fault switch of the program as built";
    const std::vector<std::string> commands[] = {{"focus", "1"}, {"shuffle", "1", "--seed", "5"}, {"reset", "1"}};
    for (const std::vector<std::string>& arguments : commands) {
        // Each read the command makes, the last, which finds the end, among them.
        std::vector<Call> calls = run_failing(arguments, 0, "").calls;
        auto reads = std::count_if(calls.begin(), calls.end(), [](const Call& c) { return c.name == "read_at"; });
        ASSERT_GE(reads, 2);
        for (long long n = 1; n <= reads; ++n) {
            std::string which = "read_at:" + std::to_string(n);
            SCOPED_TRACE(arguments[0] + " " + which);
            put_list(1, OLD_LIST);
            std::vector<std::string> command = {"env", "ZELTA_FAIL_CALL=" + which, ZELTA_FAULTY_LIST_PROGRAM};
            command.insert(command.end(), arguments.begin(), arguments.end());
            RunResult run = with_lf(run_program(command, dir_.path(), ""));
            EXPECT_EQ(run.exit_status, 1);
            EXPECT_EQ(run.errors, "zelta-list: zelta_list1.txt: cannot be read to its end, and is left as it is\n");
            EXPECT_TRUE(same_bytes(OLD_LIST, list(1)));
        }
    }
}

}  // namespace

namespace {

class UnreadWords : public ToolSession {};

// new --force over a list, from words that cannot be read to their end:
// the list stays as it was.
TEST_F(UnreadWords, LeaveTheListAsItWas)
{
    put_list(1, OLD_LIST);
    std::filesystem::create_directory(file("words"));
    RunResult refused = tool({"new", "1", "--force", "words"});
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_NE(refused.errors.find("zelta-list: cannot read words"), std::string::npos) << refused.errors;
    EXPECT_TRUE(same_bytes(OLD_LIST, list(1)));
    EXPECT_EQ(names(), (std::vector<std::string>{"words", "zelta_list1.txt"}));
}

}  // namespace
