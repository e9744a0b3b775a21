// Every input saved in the fuzzers' corpus, replayed through the checks
// they run, so that what a fuzzer once found stays mended in every build.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "checks.h"
#include "support/support.h"

namespace {

namespace fs = std::filesystem;

void replay(const char* corpus, void (*check)(const std::uint8_t*, std::size_t))
{
    int inputs = 0;
    for (const fs::directory_entry& input : fs::directory_iterator(fs::path(ZELTA_CORPUS_DIR) / corpus)) {
        SCOPED_TRACE(input.path().string());
        std::string bytes = read_file(input.path());
        check(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
}

TEST(FuzzCorpus, ListReader)
{
    replay("list_reader", check_list_reader);
}

TEST(FuzzCorpus, ConsoleReader)
{
    replay("console_reader", check_console_reader);
}

}  // namespace
