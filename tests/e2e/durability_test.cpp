// Answers on the disk before the program waits: each positioned write of
// a status is flushed before the next read of standard input, and a flush
// that fails is told and ends the test.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "session.h"

namespace {

namespace fs = std::filesystem;

class Durability : public Session {
  protected:
    // The drill whose calls fail as ZELTA_FAIL_CALL says (fault_switch.cpp).
    std::vector<std::string> faulty(const std::string& fail)
    {
        return {"env", "ZELTA_FAIL_CALL=" + fail, ZELTA_FAULTY_PROGRAM};
    }
};

const std::string THREE = "1,apple,NO\r\n2,bread,NO\r\n3,cake,NO\r\n";

TEST_F(Durability, EveryAnswerIsFlushedBeforeTheNextWait)
{
    if (!native_program() || std::system("command -v strace >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs strace and the program as built";
    put_list(1, THREE);
    fs::path trace = dir_.path() / "trace.txt";
    // LeakSanitizer cannot work under ptrace, and says so by failing.
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string no_leak_check = "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0";
    LiveProgram live({"strace", "-f", "-qq", "-E", no_leak_check, "-o", trace.string(), "-e",
                      "trace=read,pwrite64,fdatasync,fsync", ZELTA_PROGRAM},
                     dir_.path());
    // One answer at a time, each sent once its question is on the screen.
    const std::pair<std::string, const char*> exchange[] = {
        {AT_MENU, "T 1\n"},          {asked("1", "apple"), "y\n"},     {asked("2", "bread"), "n\n"},
        {asked("3", "cake"), "?\n"}, {TEST_INVALID + QUESTION, "y\n"}, {TEST_END + AT_MENU, "e x\n"},
    };
    for (const auto& [shown, reply] : exchange) {
        ASSERT_TRUE(live.wait_for(shown));
        live.send(reply);
    }
    EXPECT_EQ(live.wait(), 0);
    EXPECT_EQ(list(1), "1,apple,OK\r\n2,bread,NO\r\n3,cake,OK\r\n");

    // Which descriptors hold an answer not yet flushed, call by call.
    std::ifstream in(trace);
    std::map<std::string, bool> unflushed;
    int writes = 0, flushes = 0, reads = 0;
    for (std::string line; std::getline(in, line);) {
        SCOPED_TRACE(line);
        std::size_t call = line.find_first_not_of("0123456789 ");
        std::string rest = line.substr(call);
        std::string fd = rest.substr(rest.find('(') + 1, rest.find_first_of(",)") - rest.find('(') - 1);
        if (rest.rfind("pwrite64(", 0) == 0) {
            unflushed[fd] = true;
            ++writes;
        } else if (rest.rfind("fdatasync(", 0) == 0 || rest.rfind("fsync(", 0) == 0) {
            unflushed[fd] = false;
            ++flushes;
        } else if (rest.rfind("read(0,", 0) == 0) {
            for (const auto& [file, waiting] : unflushed)
                EXPECT_FALSE(waiting) << "descriptor " << file << " was not flushed before standard input was read";
            ++reads;
        }
    }
    EXPECT_EQ(writes, 3);
    EXPECT_EQ(flushes, 3);  // before the replies after an answer, and at the end
    EXPECT_GE(reads, 6);
}

TEST_F(Durability, AFlushThatFailsBeforeAWaitIsToldAndEndsTheTest)
{
    if (!native_program())
        GTEST_SKIP() << "needs the fault switch of the program as built";
    put_list(1, THREE);
    LiveProgram live(faulty("sync:1"), dir_.path());
    ASSERT_TRUE(live.wait_for(AT_MENU));
    live.send("T 1\n");
    ASSERT_TRUE(live.wait_for(QUESTION));
    live.send("y\n");
    // The flush fails while the next word is on the screen.
    ASSERT_TRUE(live.wait_for(TEST_END + AT_MENU));
    live.send("e x\n");
    EXPECT_EQ(live.wait(), 0);
    EXPECT_TRUE(same_bytes(AT_MENU + TEST_PROMPT + TEST_START + asked("1", "apple") + asked("2", "bread") + "\n" +
                               ANSWER_WRITE_FAILED + TEST_END + AT_MENU + EXIT_PROMPT,
                           live.output()));
    // The write itself was done: the answer is in the list, though the
    // learner was told it may not survive a power cut.
    EXPECT_EQ(list(1), "1,apple,OK\r\n2,bread,NO\r\n3,cake,NO\r\n");
}

TEST_F(Durability, TheLastFlushOfATestIsToldToo)
{
    if (!native_program())
        GTEST_SKIP() << "needs the fault switch of the program as built";
    put_list(1, THREE);
    // All typed ahead: the one flush is at the end of the test.
    RunResult result = run_program(faulty("sync:1"), dir_.path(), "T 1 y n e e x");
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_TRUE(same_bytes(AT_MENU + TEST_PROMPT + TEST_START + asked("1", "apple") + asked("2", "bread") +
                               asked("3", "cake") + ANSWER_WRITE_FAILED + TEST_END + AT_MENU + EXIT_PROMPT,
                           result.output));
    EXPECT_EQ(list(1), "1,apple,OK\r\n2,bread,NO\r\n3,cake,NO\r\n");
}

}  // namespace
