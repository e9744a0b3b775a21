// The demo word lists that ship with the program must be lists the program
// reads as intended: 60 well-formed entries each.
#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/support.h"
#include "wordlist/wordlist.h"

namespace {

// The folder is fixed when the tests are compiled, so they find the lists from whatever directory
// they run in.
const std::filesystem::path DEMO = ZELTA_DEMO_DIR;

TEST(DemoLists, SixtyWellFormedEntriesEach)
{
    bool some_code_page_932 = false;
    for (int n = 1; n <= LIST_COUNT; ++n) {
        SCOPED_TRACE(list_path(n));
        std::string bytes = read_file(DEMO / list_path(n));
        // The byte is taken as unsigned because a signed char could never reach 0x80.
        some_code_page_932 |= std::any_of(bytes.begin(), bytes.end(), [](unsigned char c) { return c >= 0x80; });

        ListFile file;
        ASSERT_TRUE(open_list(file, (DEMO / list_path(n)).string(), FileAccess::Read));
        WordEntry entry;
        std::size_t offset = 0;
        int count = 0;
        while (std::optional<LineRead> line = read_entry(file, entry, ALL_FIELDS)) {
            ++count;
            // The line is rebuilt from its fields and compared at the running offset:
            // "1,apple,NO\r\n" would take 12 bytes and put the next entry at 12. A field cut short
            // or a lone LF shows as a difference.
            std::string expected = std::string(entry.number) + "," + entry.word + "," + entry.status + "\r\n";
            EXPECT_EQ(bytes.substr(offset, expected.size()), expected);  // nothing cut, nothing dropped
            EXPECT_EQ(entry.number, std::to_string(count));
            EXPECT_TRUE(entry.status == REMEMBERED || entry.status == NOT_REMEMBERED) << entry.status;
            EXPECT_NE(line->status_offset, NO_STATUS_FIELD);
            offset += expected.size();
        }
        EXPECT_EQ(count, 60);
        // Bytes after the last entry read, such as those behind an end mark, would leave the
        // offset short.
        EXPECT_EQ(offset, bytes.size());
    }
    EXPECT_TRUE(some_code_page_932);
}

}  // namespace
