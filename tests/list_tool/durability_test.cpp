// What a replacement does, in order, as strace sees it: the new file
// written, flushed, renamed over the list, and its folder flushed; and
// reset's writes flushed before it ends.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tool_session.h"

namespace {

namespace fs = std::filesystem;

// One system call as strace writes it: "PID name(arguments) = result".
struct Traced {
    // The result is cut at its first blank, so a failed call's "-1 ENOENT (...)" is kept as "-1"
    // and an opened file's descriptor as bare digits, ready to be matched against later arguments.
    std::string name;
    std::string arguments;
    std::string result;
};

// A line such as `71 fsync(3) = 0` gives the name "fsync", the arguments "3)" and the result "0".
// The closing bracket stays in the arguments, and is_flush relies on it. A line without a name, an
// opening bracket or a result is passed over.
std::vector<Traced> trace_of(const fs::path& path)
{
    std::vector<Traced> calls;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::size_t name = line.find_first_not_of("0123456789 ");
        std::size_t open = line.find('(', name);
        // The last " = " is taken, as a written text or a file name among the arguments may hold
        // one too.
        std::size_t equals = line.rfind(" = ");
        if (name == std::string::npos || open == std::string::npos || equals == std::string::npos)
            continue;
        std::string result = line.substr(equals + 3);
        calls.push_back({line.substr(name, open - name), line.substr(open + 1, equals - open - 1),
                         result.substr(0, result.find(' '))});
    }
    return calls;
}

bool is_flush(const Traced& call, const std::string& fd)
{
    // The bracket after the descriptor keeps "3" from matching a flush of 33.
    return (call.name == "fsync" || call.name == "fdatasync") && call.arguments.rfind(fd + ")", 0) == 0;
}

bool on(const Traced& call, const std::string& fd)
{
    // The comma ends the descriptor as the bracket does in is_flush. While the descriptor is still
    // empty this looks for a leading comma, so no call on a real descriptor matches before the
    // file is opened.
    return call.arguments.rfind(fd + ",", 0) == 0;
}

class Durability : public ToolSession {
  protected:
    void SetUp() override
    {
        if (!native_program() || std::system("command -v strace >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "needs strace and the program as built";
    }

    // zelta-list under strace; the calls it made.
    std::vector<Traced> traced(const std::vector<std::string>& arguments)
    {
        // The trace goes to a folder of its own, so that it does not turn up among the lists where
        // the program runs.
        fs::path trace = log_dir_.path() / "trace.txt";
        // LeakSanitizer cannot work under ptrace, and says so by failing.
        const char* asan = std::getenv("ASAN_OPTIONS");
        // The options already in the environment come first and detect_leaks=0 last, so that it
        // wins over an earlier setting. -f also follows child processes, and -o keeps the trace
        // out of the standard error that is shown when the run fails.
        std::vector<std::string> command = {
            "strace",
            "-f",
            "-qq",
            "-E",
            "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0",
            "-o",
            trace.string(),
            "-e",
            "trace=openat,open,write,pwrite64,fsync,fdatasync,rename,renameat,renameat2,link,linkat,exit_group",
            ZELTA_LIST_PROGRAM};
        command.insert(command.end(), arguments.begin(), arguments.end());
        RunResult result = run_program(command, dir_.path(), "");
        EXPECT_EQ(result.exit_status, 0) << result.errors;
        return trace_of(trace);
    }

    TempDir log_dir_;
};

TEST_F(Durability, ANewListIsWrittenFlushedRenamedAndItsFolderFlushed)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"focus", "1"}, {"shuffle", "1", "--seed", "5"}, {"new", "1", "--force", "words"}}) {
        SCOPED_TRACE(arguments[0]);
        put_list(1, "1,apple,OK\r\n2,bread,NO\r\n");
        put("words", "egg\nfig\n");
        std::vector<Traced> calls = traced(arguments);
        // The steps are compared with < and <=, so they must stay in the order in which they have
        // to happen. Each branch below moves on only from the steps before it, and the last is
        // reached only by passing through them all.
        enum { MADE, WRITTEN, FLUSHED, RENAMED, FOLDER_OPENED, FOLDER_FLUSHED } step = MADE;
        std::string file, folder;
        bool made = false;
        for (const Traced& call : calls) {
            SCOPED_TRACE(call.name + "(" + call.arguments + ") = " + call.result);
            if (call.name.starts_with("open") && call.arguments.find(".new-") != std::string::npos) {
                // O_EXCL makes the open fail where the name is already taken, so the new list
                // cannot be written into a file that was there before.
                EXPECT_NE(call.arguments.find("O_EXCL"), std::string::npos);
                file = call.result;
                made = true;
            } else if (made && step <= WRITTEN && call.name == "write" && on(call, file)) {
                step = WRITTEN;
            } else if (made && step < RENAMED && is_flush(call, file)) {
                EXPECT_EQ(step, WRITTEN) << "flushed before it was written";
                step = FLUSHED;
            } else if (call.name.starts_with("rename") || call.name.starts_with("link")) {
                EXPECT_EQ(step, FLUSHED) << "renamed before it was flushed";
                EXPECT_NE(call.arguments.find("\"zelta_list1.txt\""), std::string::npos);
                step = RENAMED;
            } else if (step == RENAMED && call.name.starts_with("open") &&
                       call.arguments.find("O_DIRECTORY") != std::string::npos) {
                // Only a folder opened after the rename counts, since a flush made earlier would
                // not cover the new name.
                folder = call.result;
                step = FOLDER_OPENED;
            } else if (step == FOLDER_OPENED && is_flush(call, folder)) {
                step = FOLDER_FLUSHED;
            }
        }
        EXPECT_EQ(step, FOLDER_FLUSHED);
    }
}

TEST_F(Durability, ResetFlushesItsWritesBeforeItEnds)
{
    put_list(1, "1,apple,OK\r\n2,bread,NO\r\n3,cake,OK\r\n");
    std::vector<Traced> calls = traced({"reset", "1"});
    std::string list_fd;
    bool written = false, flushed = false;
    for (const Traced& call : calls) {
        SCOPED_TRACE(call.name + "(" + call.arguments + ") = " + call.result);
        // Reset writes into the list itself, with no rename. O_RDWR picks out the open it writes
        // through from one that only reads.
        if (call.name.starts_with("open") && call.arguments.find("\"zelta_list1.txt\"") != std::string::npos &&
            call.arguments.find("O_RDWR") != std::string::npos) {
            list_fd = call.result;
        } else if (call.name == "pwrite64" && on(call, list_fd)) {
            written = true;
        } else if (written && is_flush(call, list_fd)) {
            flushed = true;
        } else if (call.name == "exit_group") {
            // exit_group does not return, but strace still gives it a result, "?", so trace_of
            // keeps it and the order can be checked here.
            EXPECT_TRUE(flushed) << "ended before its writes were flushed";
        }
    }
    EXPECT_TRUE(written);
    EXPECT_TRUE(flushed);
    EXPECT_EQ(list(1), "1,apple,NO\r\n2,bread,NO\r\n3,cake,NO\r\n");
}

// The system's own calls failing where the fault switch cannot reach: an
// error that is no "this file system keeps no attributes" (ENOTSUP, which
// strace names EOPNOTSUPP) is a failure, and the list stays as it was,
// rather than be replaced without them.
TEST_F(Durability, AttributesThatCannotBeListedRefuseTheChange)
{
    const std::string before = "1,apple,OK\r\n2,bread,NO\r\n";
    for (const char* error : {"EIO", "EOPNOTSUPP"}) {
        SCOPED_TRACE(error);
        put_list(1, before);
        const char* asan = std::getenv("ASAN_OPTIONS");
        // The injected error is returned in place of the real call, whatever the file system
        // supports. No trace is read here, so it goes to /dev/null.
        RunResult run = run_program({"strace", "-f", "-qq", "-o", "/dev/null", "-E",
                                     "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0", "-e",
                                     std::string("inject=flistxattr:error=") + error, ZELTA_LIST_PROGRAM, "focus", "1"},
                                    dir_.path(), "");
        if (std::string(error) == "EIO") {
            EXPECT_EQ(run.exit_status, 1) << run.errors;
            EXPECT_NE(run.errors.find("cannot copy its extended attributes"), std::string::npos) << run.errors;
            EXPECT_EQ(list(1), before);
        } else {
            EXPECT_EQ(run.exit_status, 0) << run.errors;
            // Focus puts the word not remembered first, and each line keeps its number: this shows
            // that the change was made.
            EXPECT_EQ(list(1), "2,bread,NO\r\n1,apple,OK\r\n");
        }
        EXPECT_EQ(names(), std::vector<std::string>{"zelta_list1.txt"});
    }
}

}  // namespace
