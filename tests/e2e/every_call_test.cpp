// A session run once for every call it makes to the system, that call
// failing: the program ends without a crash or a hang, writes what it
// would have written up to that call, tells the learner where their work
// is touched, and leaves in each list exactly the answers whose writes
// went through.
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "session.h"

namespace {

namespace fs = std::filesystem;

// One line of the fault switch's log.
struct Call {
    long long number = 0;
    std::string name;
    std::map<std::string, std::string> fields;  // fd, path, offset, size, bytes
    std::string outcome;                        // ok, failed or injected
};

std::vector<Call> read_log(const fs::path& path)
{
    std::vector<Call> calls;
    std::istringstream lines(read_file(path));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        Call call;
        words >> call.number >> call.name;
        for (std::string word; words >> word;) {
            std::size_t equals = word.find('=');
            if (equals == std::string::npos)
                call.outcome = word;
            else
                call.fields[word.substr(0, equals)] = word.substr(equals + 1);
        }
        calls.push_back(call);
    }
    return calls;
}

std::string from_hex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

class EveryCall : public Session {
  protected:
    const std::string LIST_1 = "1,apple,NO\r\n2,bread,OK\r\n3,cake,NO\r\n";
    const std::string LIST_2 = "1,dog,OK\r\n2,egg,NO\r\n";
    // L, T with answers to the end, P and U, then a test ended with E.
    const std::string SESSION = "L 1 T 1 y n y P 1 U 1 T 2 n e P 2 U 2 e x";

    struct Run {
        RunResult result;
        std::vector<Call> calls;
    };

    Run run_failing(long long n)
    {
        put_list(1, LIST_1);
        put_list(2, LIST_2);
        fs::path log = dir_.path() / "calls.log";
        fs::remove(log);
        std::vector<std::string> command = {"env", "ZELTA_FAIL_CALL=" + std::to_string(n),
                                            "ZELTA_FAULT_LOG=" + log.string(), ZELTA_FAULTY_PROGRAM};
        Run run{run_program(command, dir_.path(), SESSION), {}};
        run.calls = read_log(log);
        return run;
    }

    // The lists as they were, with every write that the log says went through.
    std::map<std::string, std::string> lists_after(const std::vector<Call>& calls)
    {
        std::map<std::string, std::string> lists = {{"zelta_list1.txt", LIST_1}, {"zelta_list2.txt", LIST_2}};
        std::map<std::string, std::string> open;  // descriptor to list
        for (const Call& call : calls) {
            if (call.name == "open" && call.outcome == "ok")
                open[call.fields.at("fd")] = call.fields.at("path");
            if (call.name == "write_at" && call.outcome == "ok") {
                std::string& bytes = lists.at(open.at(call.fields.at("fd")));
                bytes.replace(std::stoul(call.fields.at("offset")), 2, from_hex(call.fields.at("bytes")));
            }
        }
        return lists;
    }
};

TEST_F(EveryCall, EachFailingInTurnLosesNothing)
{
    if (!native_program())
        GTEST_SKIP() << "needs the fault switch of the program as built";
    Run clean = run_failing(0);
    ASSERT_EQ(clean.result.exit_status, 0);
    const std::string& expected = clean.result.output;
    long long total = static_cast<long long>(clean.calls.size());
    ASSERT_GT(total, 40);
    std::printf("[   info   ] the session makes %lld calls; each is failed in turn\n", total);

    for (long long n = 1; n <= total; ++n) {
        Run run = run_failing(n);
        const Call& failed = clean.calls[static_cast<std::size_t>(n - 1)];
        SCOPED_TRACE("call " + std::to_string(n) + ": " + failed.name + " fd=" + failed.fields.at("fd"));
        EXPECT_FALSE(run.result.timed_out);
        EXPECT_EQ(run.result.signal, 0);
        ASSERT_GE(run.calls.size(), static_cast<std::size_t>(n));
        EXPECT_EQ(run.calls[static_cast<std::size_t>(n - 1)].outcome, "injected");

        // Up to the failed call, what the fault-free session wrote.
        std::size_t written = 0;
        for (const Call& call : run.calls)
            if (call.number < n && call.name == "write" && call.fields.at("fd") == "1")
                written += std::stoul(call.fields.at("size"));
        ASSERT_GE(run.result.output.size(), written);
        EXPECT_TRUE(same_bytes(expected.substr(0, written), run.result.output.substr(0, written)));
        std::string after = run.result.output.substr(written);

        // The learner is told where the failure touches their work.
        bool answer_lost = failed.name == "write_at" || failed.name == "sync";
        if (failed.name == "open") {
            EXPECT_TRUE(after.find(NOT_OPENED) != std::string::npos || after.find(TEST_NOT_OPENED) != std::string::npos)
                << after;
        } else if (failed.name == "write") {
            EXPECT_EQ(run.result.exit_status, 2);
            EXPECT_EQ(run.result.errors, OUTPUT_FAILED);
        } else if (failed.name == "read") {
            // Input ends there: 1, or 0 once E had been answered.
            EXPECT_LE(run.result.exit_status, 1);
        }
        EXPECT_EQ(after.find(ANSWER_WRITE_FAILED) != std::string::npos, answer_lost) << after;
        if (failed.name != "write") {
            EXPECT_EQ(run.result.errors, "");
        }
        // A read of a list that fails ends that list, as its end would.

        // Each list holds what went through and nothing else.
        std::map<std::string, std::string> lists = lists_after(run.calls);
        EXPECT_TRUE(same_bytes(lists.at("zelta_list1.txt"), list(1)));
        EXPECT_TRUE(same_bytes(lists.at("zelta_list2.txt"), list(2)));
    }
}

}  // namespace
