#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/reference_reader.h"
#include "platform/fault_switch.h"
#include "support/support.h"
#include "wordlist/each_entry.h"
#include "wordlist/list_reader.h"
#include "wordlist/wordlist.h"

namespace {

using reference::Entry;

constexpr std::int64_t NONE = NO_STATUS_FIELD;

// A field of an entry by its size, which must stop at the NUL that ends it.
template <std::size_t N> std::string held(const char (&place)[N], std::uint8_t size)
{
    EXPECT_LT(size, N);
    EXPECT_EQ(std::string(place).size(), size) << "the size of \"" << place << "\"";
    return std::string(place, size);
}

// Reads the whole file, each read giving at most `read_size` bytes, and
// every line the byte-by-byte way where `byte_by_byte`.
std::vector<Entry> read_all(const std::filesystem::path& path, std::size_t read_size, FieldSet fields = ALL_FIELDS,
                            bool byte_by_byte = false)
{
    ListFile file;
    EXPECT_TRUE(open_list(file, path.string(), FileAccess::Read));
    ReadLimit limit(read_size);
    std::vector<Entry> entries;
    WordEntry entry;
    auto next = [&] {
        return byte_by_byte ? read_line_bytewise(*file.reader, entry, fields) : read_entry(file, entry, fields);
    };
    while (std::optional<LineRead> line = next())
        entries.push_back({held(entry.number, entry.number_size), held(entry.word, entry.word_size),
                           held(entry.status, entry.status_size), line->length, line->status_offset});
    return entries;
}

// The fields of every entry, as the displays read them, with the vectors
// given: the widest the processor has, as the displays have them, when
// none are.
template <typename... Vectors>
std::vector<Entry> read_each(const std::filesystem::path& path, FieldSet fields, Vectors... vectors)
{
    ListFile file;
    EXPECT_TRUE(open_list(file, path.string(), FileAccess::Read));
    std::vector<Entry> entries;
    WordEntry entry;
    for_each_entry(vectors..., file, entry, fields, [&](const EntryView& read) {
        // The displays test the first byte of the status alone.
        EXPECT_EQ(read.status_size == 0, read.status[0] == '\0');
        entries.push_back({std::string(read.number, read.number_size), std::string(read.word, read.word_size),
                           std::string(read.status, read.status_size), 0, 0});
        return true;
    });
    EXPECT_EQ(read_entry(file, entry, fields), std::nullopt);
    return entries;
}

// The same entries with only their fields.
std::vector<Entry> fields_of(std::vector<Entry> entries)
{
    for (Entry& e : entries)
        e.length = 0, e.status_offset = 0;
    return entries;
}

const char* named(FieldSet fields)
{
    return fields == ALL_FIELDS ? "all fields" : "number and word";
}

// The entries of `file` as the reference reader reads them.
std::vector<Entry> reference_entries(const std::string& file, FieldSet fields)
{
    return reference::read_list(file, fields == ALL_FIELDS);
}

// Usual lines, enough to be a stretch of list on either side of a case: a
// line is read where it lies only with enough of the list after it, and
// the first line of a file never is (nothing is buffered yet).
constexpr int MORE_COUNT = 12;
const std::string MORE_LINE = "99,more,OK\r\n";
const std::string MORE_LINES = [] {
    std::string lines;
    for (int i = 0; i < MORE_COUNT; ++i)
        lines += MORE_LINE;
    return lines;
}();

// The entries of MORE_LINES at `offset` in a file.
std::vector<Entry> more_entries(std::size_t offset)
{
    std::vector<Entry> entries;
    for (int i = 0; i < MORE_COUNT; ++i, offset += MORE_LINE.size())
        entries.push_back({"99", "more", "OK", MORE_LINE.size() - 1, static_cast<std::int64_t>(offset + 8)});
    return entries;
}

struct ReadCase {
    const char* name;
    std::string file;
    std::vector<Entry> entries;
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadEntryTest : public testing::TestWithParam<ReadCase> {};

// Whole buffers, and reads of a few bytes.
const std::size_t READ_SIZES[] = {LIST_CHUNK, 1, 2, 3, 7, 64, 101};

// Every case is read with whole buffers and with reads of a few bytes, so
// that lines straddle the reads: the entries must not depend on it.
TEST_P(ReadEntryTest, Entries)
{
    TempDir dir;
    write_file(dir.path() / "list.txt", GetParam().file);
    for (std::size_t read_size : READ_SIZES)
        EXPECT_EQ(read_all(dir.path() / "list.txt", read_size), GetParam().entries) << "reads of " << read_size;
}

// The reference reader, written from the rule alone, reads each case as
// the table says: so that it can be trusted with the files the table
// does not spell out.
TEST_P(ReadEntryTest, TheReferenceReadsAsTheTableSays)
{
    const ReadCase& c = GetParam();
    EXPECT_EQ(reference_entries(c.file, ALL_FIELDS), c.entries);
    std::vector<Entry> without_status = c.entries;
    for (Entry& e : without_status)
        e.status.clear();
    EXPECT_EQ(reference_entries(c.file, NUMBER_AND_WORD), without_status);
}

// The case alone and amid usual lines, before it, after it (which a last
// line without its terminator joins) and on both sides.
std::vector<std::string> files_around(const std::string& file)
{
    return {file, MORE_LINES + file, file + MORE_LINES, MORE_LINES + file + MORE_LINES};
}

// Both ways of reading, the one for lines lying whole in the buffer and the
// byte-by-byte one, give what the reference gives: each field and its size,
// the line's length and where its status lies, and where the list ends; at
// every size of read, so that lines straddle the reads.
TEST_P(ReadEntryTest, BothWaysReadAsTheReference)
{
    TempDir dir;
    for (const std::string& file : files_around(GetParam().file)) {
        write_file(dir.path() / "list.txt", file);
        for (FieldSet fields : {NUMBER_AND_WORD, ALL_FIELDS}) {
            std::vector<Entry> expected = reference_entries(file, fields);
            for (bool byte_by_byte : {false, true})
                for (std::size_t read_size : READ_SIZES)
                    EXPECT_EQ(read_all(dir.path() / "list.txt", read_size, fields, byte_by_byte), expected)
                        << file.size() << " bytes, " << named(fields) << ", reads of " << read_size
                        << (byte_by_byte ? ", byte by byte" : "");
        }
    }
}

// Again amid more of the list, which it must not change. (Lines after a
// last line without its terminator would join it: they come only before.)
TEST_P(ReadEntryTest, EntriesAmidMoreOfTheList)
{
    const ReadCase& c = GetParam();
    bool ends_list = c.file.find('\x1a') != std::string::npos;
    bool lines_after = !ends_list && (c.file.empty() || c.file.back() == '\n');
    TempDir dir;
    write_file(dir.path() / "list.txt", MORE_LINES + c.file + (lines_after ? MORE_LINES : ""));
    std::vector<Entry> expected = more_entries(0);
    for (Entry e : c.entries) {
        if (e.status_offset != NONE)
            e.status_offset += static_cast<std::int64_t>(MORE_LINES.size());
        expected.push_back(e);
    }
    if (lines_after)
        for (const Entry& e : more_entries(MORE_LINES.size() + c.file.size()))
            expected.push_back(e);
    for (std::size_t read_size : {LIST_CHUNK, std::size_t{1}, std::size_t{101}})
        EXPECT_EQ(read_all(dir.path() / "list.txt", read_size), expected) << "reads of " << read_size;
}

// The displays read with for_each_entry, which must give the fields that
// the reference gives, with the widest vectors the processor has and with
// the narrow ones that read_entry has.
TEST_P(ReadEntryTest, ForEachEntryReadsAsTheReference)
{
    TempDir dir;
    for (const std::string& file : files_around(GetParam().file)) {
        write_file(dir.path() / "list.txt", file);
        for (FieldSet fields : {NUMBER_AND_WORD, ALL_FIELDS}) {
            std::vector<Entry> expected = fields_of(reference_entries(file, fields));
            EXPECT_EQ(read_each(dir.path() / "list.txt", fields), expected)
                << file.size() << " bytes, " << named(fields);
            EXPECT_EQ(read_each(dir.path() / "list.txt", fields, vectors::Narrow{}), expected)
                << file.size() << " bytes, " << named(fields) << ", narrow vectors";
        }
    }
}

const std::string W79(79, 'w');
const std::string X93(93, 'x');  // "1,", 93 x, ",NO": 98 bytes before CR LF
const std::string X94(94, 'x');  // "1,", 94 x, ",NO": 99 bytes, as many as are read

INSTANTIATE_TEST_SUITE_P(
    Lines, ReadEntryTest,
    testing::Values(
        ReadCase{"empty_file", "", {}},
        ReadCase{
            "well_formed", "1,apple,NO\r\n2,bread,OK\r\n", {{"1", "apple", "NO", 11, 8}, {"2", "bread", "OK", 11, 20}}},
        ReadCase{"two_digit_number", "10,cat,OK\r\n", {{"10", "cat", "OK", 10, 7}}},
        ReadCase{"last_line_without_terminator",
                 "1,apple,NO\r\n2,bread,OK",
                 {{"1", "apple", "NO", 11, 8}, {"2", "bread", "OK", 10, 20}}},
        ReadCase{"line_feed_alone", "1,apple,NO\n2,b,OK\n", {{"1", "apple", "NO", 11, 8}, {"2", "b", "OK", 7, 15}}},
        ReadCase{"code_page_932_word_passes_through",
                 "1,\x95\x5c\x8e\xa6 show,OK\r\n",  // 表示: its second byte is a backslash
                 {{"1", "\x95\x5c\x8e\xa6 show", "OK", 15, 12}}},
        ReadCase{"cr_inside_a_word_is_dropped", "1,ap\rple,NO\r\n", {{"1", "apple", "NO", 11, 9}}},
        ReadCase{"cr_inside_the_status", "1,apple,N\rO\r\n", {{"1", "apple", "NO", 11, NONE}}},
        ReadCase{"cr_before_the_status", "1,apple,\rNO\r\n", {{"1", "apple", "NO", 11, 9}}},
        ReadCase{
            "several_crs_before_the_lf", "1,a,NO\r\r\r\n2,b,OK\r\n", {{"1", "a", "NO", 7, 4}, {"2", "b", "OK", 7, 14}}},
        ReadCase{"only_crs", "\r\r\r", {}},
        ReadCase{"end_mark_between_cr_and_lf", "1,a,OK\r\x1a\n2,b,NO\r\n", {{"1", "a", "OK", 6, 4}}},
        ReadCase{"nul_between_cr_and_lf",
                 std::string("1,a,OK\r\0\n2,b,NO\r\n", 17),
                 {{"1", "a", "OK", 8, NONE}, {"2", "b", "NO", 7, 13}}},
        ReadCase{"end_mark_between_lines",
                 "1,apple,NO\r\n\x1a"
                 "2,bread,OK\r\n",
                 {{"1", "apple", "NO", 11, 8}}},
        ReadCase{"end_mark_inside_a_line", "1,app\x1ale,NO\r\n2,b,OK\r\n", {{"1", "app", "", 5, NONE}}},
        ReadCase{"end_mark_after_the_status", "1,apple,NO\x1a\r\n", {{"1", "apple", "NO", 10, 8}}},
        ReadCase{"end_mark_first",
                 "\x1a"
                 "1,apple,NO\r\n",
                 {}},
        ReadCase{"empty_field_is_skipped", "1,,NO\r\n", {{"1", "NO", "", 6, NONE}}},
        ReadCase{"runs_of_delimiters_count_as_one", "1,,apple,,,NO\r\n", {{"1", "apple", "NO", 14, 11}}},
        ReadCase{"trailing_delimiter", "1,apple,NO,\r\n", {{"1", "apple", "NO", 12, 8}}},
        ReadCase{"delimiters_alone", ",,,\r\n", {{"", "", "", 4, NONE}}},
        ReadCase{"one_field", "apple\r\n", {{"app", "", "", 6, NONE}}},
        ReadCase{
            "tab_before_a_line_feed", "1,a,OK\t\n2,b,NO\n", {{"1", "a", "OK\t", 8, NONE}, {"2", "b", "NO", 7, 12}}},
        ReadCase{"tab_inside_a_word", "1,a\tb,OK\r\n2,b,NO\r\n", {{"1", "a\tb", "OK", 9, 6}, {"2", "b", "NO", 7, 14}}},
        ReadCase{"leading_delimiters", ",,1,apple,OK\r\n", {{"1", "apple", "OK", 13, 10}}},
        ReadCase{"empty_line", "\r\n1,a,OK\r\n", {{"", "", "", 1, NONE}, {"1", "a", "OK", 7, 6}}},
        ReadCase{"empty_lines_after_a_line",
                 "1,a,OK\r\n\n\r\n2,b,NO\n\n",
                 {{"1", "a", "OK", 7, 4},
                  {"", "", "", 1, NONE},
                  {"", "", "", 1, NONE},
                  {"2", "b", "NO", 7, 15},
                  {"", "", "", 1, NONE}}},
        ReadCase{"number_and_word_only", "1,apple\r\n", {{"1", "apple", "", 8, NONE}}},
        ReadCase{"extra_field", "1,apple,NO,x\r\n", {{"1", "apple", "NO", 13, 8}}},
        ReadCase{"status_with_a_trailing_blank", "1,apple,NO \r\n", {{"1", "apple", "NO ", 12, NONE}}},
        ReadCase{"status_of_one_letter", "1,apple,N\r\n", {{"1", "apple", "N", 10, NONE}}},
        ReadCase{"status_too_long_is_cut", "1,apple,OKAY\r\n", {{"1", "apple", "OKA", 13, NONE}}},
        ReadCase{"number_too_long_is_cut", "12345,apple,OK\r\n", {{"123", "apple", "OK", 15, 12}}},
        ReadCase{"word_too_long_is_cut", "1," + W79 + "zz,OK\r\n", {{"1", W79, "OK", 87, 84}}},
        ReadCase{"nul_ends_a_field_as_shown", std::string("1,a\0b,OK\r\n", 10), {{"1", "a", "OK", 9, 6}}},
        // The break of these lines straddles the first 64 bytes looked at.
        ReadCase{"cr_at_byte_63",
                 "1," + std::string(58, 'c') + ",NO\r\n2,b,OK\r\n",
                 {{"1", std::string(58, 'c'), "NO", 64, 61}, {"2", "b", "OK", 7, 69}}},
        ReadCase{"lf_at_byte_64",
                 "1," + std::string(59, 'c') + ",NO\n2,b,OK\n",
                 {{"1", std::string(59, 'c'), "NO", 65, 62}, {"2", "b", "OK", 7, 69}}},
        ReadCase{"fields_past_byte_64",
                 std::string(70, '7') + "," + std::string(10, 'w') + ",OK\r\n",
                 {{"777", std::string(10, 'w'), "OK", 85, 82}}},
        ReadCase{"longest_line",
                 "1," + X93 + ",NO\r\n2,b,OK\r\n",
                 {{"1", X93.substr(0, 79), "NO", 99, 96}, {"2", "b", "OK", 7, 104}}},
        // Whether the status went on past the limit is not known: it is not rewritten.
        ReadCase{"one_byte_too_long_stays_one_entry",
                 "1," + X93 + "x,NO\r\n2,b,OK\r\n",
                 {{"1", X93.substr(0, 79), "NO", 99, NONE}, {"2", "b", "OK", 7, 105}}},
        ReadCase{"one_byte_too_long_with_lf_alone",
                 "1," + X93 + "x,NO\n2,b,OK\n",
                 {{"1", X93.substr(0, 79), "NO", 99, NONE}, {"2", "b", "OK", 7, 104}}},
        ReadCase{"status_past_the_limit_is_not_read",
                 "1," + std::string(120, 'x') + ",NO\r\n2,b,OK\r\n",
                 {{"1", std::string(79, 'x'), "", 99, NONE}, {"2", "b", "OK", 7, 131}}},
        ReadCase{"line_past_the_limit_within_128_bytes_keeps_an_early_status",
                 "1,a,OK," + std::string(100, 'y') + "\r\n2,b,NO\r\n",
                 {{"1", "a", "OK", 99, 4}, {"2", "b", "NO", 7, 113}}},
        ReadCase{"long_line_keeps_an_early_status",
                 "1,a,OK," + std::string(200, 'y') + "\r\n2,b,NO\r\n",
                 {{"1", "a", "OK", 99, 4}, {"2", "b", "NO", 7, 213}}},
        // A status that reaches the limit may go on past it, though no LF follows.
        ReadCase{"status_at_the_limit_then_the_end_of_the_file",
                 "1," + X94 + ",NO" + std::string(16, 'y'),
                 {{"1", X94.substr(0, 79), "NO", 99, NONE}}},
        ReadCase{"status_at_the_limit_then_an_end_mark",
                 "1," + X94 + ",NO" + std::string(16, 'y') + "\x1a\r\n2,b,OK\r\n",
                 {{"1", X94.substr(0, 79), "NO", 99, NONE}}},
        ReadCase{"end_mark_in_the_passed_over_rest",
                 "1," + std::string(120, 'z') + "\x1a,NO\r\n2,b,OK\r\n",
                 {{"1", std::string(79, 'z'), "", 99, NONE}}}),
    [](const auto& test_case) { return test_case.param.name; });

TEST(ReadEntry, NumberAndWordLeaveTheStatusEmpty)
{
    TempDir dir;
    write_file(dir.path() / "list.txt", "1,apple,NO\r\n");
    EXPECT_EQ(read_all(dir.path() / "list.txt", LIST_CHUNK, NUMBER_AND_WORD),
              (std::vector<Entry>{{"1", "apple", "", 11, 8}}));
}

TEST(ReadEntry, SixtyLinesInFileOrder)
{
    TempDir dir;
    std::string file;
    std::vector<Entry> expected;
    for (int i = 1; i <= 60; ++i) {
        std::string status = i % 3 ? "NO" : "OK";
        std::string line = std::to_string(i) + ",word" + std::to_string(i) + "," + status + "\r\n";
        std::int64_t status_at = static_cast<std::int64_t>(file.size() + line.size() - 4);
        expected.push_back({std::to_string(i), "word" + std::to_string(i), status, line.size() - 1, status_at});
        file += line;
    }
    write_file(dir.path() / "list.txt", file);
    EXPECT_EQ(read_all(dir.path() / "list.txt", LIST_CHUNK), expected);
}

TEST(ForEachEntry, StopsWhenToldAndReadEntryGoesOn)
{
    TempDir dir;
    std::string file;
    for (int i = 1; i <= 60; ++i)
        file += std::to_string(i) + ",word" + std::to_string(i) + ",NO\r\n";
    write_file(dir.path() / "list.txt", file);
    ListFile list;
    ASSERT_TRUE(open_list(list, (dir.path() / "list.txt").string(), FileAccess::Read));
    WordEntry entry;
    int given = 0;
    for_each_entry(list, entry, ALL_FIELDS, [&](const EntryView&) { return ++given < 20; });
    EXPECT_EQ(given, 20);
    std::optional<LineRead> next = read_entry(list, entry, ALL_FIELDS);
    ASSERT_TRUE(next);
    EXPECT_STREQ(entry.word, "word21");
    EXPECT_EQ(next->status_offset, static_cast<std::int64_t>(file.find("21,word21,NO") + 10));
}

class RewriteStatus : public testing::Test {
  protected:
    void SetUp() override
    {
        write_file(path(), "1,apple,NO\r\n2,bread,OK\r\n3,cake,NO\r\n");
        ASSERT_TRUE(open_list(file_, path().string(), FileAccess::ReadWrite));
    }
    std::filesystem::path path() const { return dir_.path() / "list.txt"; }
    std::string next_word()
    {
        std::optional<LineRead> line = read_entry(file_, entry_, NUMBER_AND_WORD);
        return line ? entry_.word : "(end)";
    }

    TempDir dir_;
    ListFile file_;
    WordEntry entry_;
};

TEST_F(RewriteStatus, ChangesOnlyTheStatusAndReadsOn)
{
    std::optional<LineRead> first = read_entry(file_, entry_, NUMBER_AND_WORD);
    ASSERT_TRUE(first);
    EXPECT_EQ(rewrite_status(file_, *first, REMEMBERED), Rewrite::Saved);
    EXPECT_EQ(read_file(path()), "1,apple,OK\r\n2,bread,OK\r\n3,cake,NO\r\n");
    std::optional<LineRead> second = read_entry(file_, entry_, NUMBER_AND_WORD);
    ASSERT_TRUE(second);
    EXPECT_STREQ(entry_.word, "bread");
    EXPECT_EQ(rewrite_status(file_, *second, NOT_REMEMBERED), Rewrite::Saved);
    EXPECT_EQ(next_word(), "cake");
    EXPECT_EQ(next_word(), "(end)");
    EXPECT_EQ(read_file(path()), "1,apple,OK\r\n2,bread,NO\r\n3,cake,NO\r\n");
}

TEST_F(RewriteStatus, ReadsAfreshAfterTheWrite)
{
    std::optional<LineRead> first = read_entry(file_, entry_, NUMBER_AND_WORD);
    ASSERT_TRUE(first);
    // The whole file is in the buffer by now; change its second line behind
    // the reader's back. A read after a write must see the change.
    {
        std::fstream other(path(), std::ios::in | std::ios::out | std::ios::binary);
        other.seekp(12);
        other.write("2,BREAD", 7);
    }
    EXPECT_EQ(rewrite_status(file_, *first, REMEMBERED), Rewrite::Saved);
    EXPECT_EQ(next_word(), "BREAD");
}

TEST_F(RewriteStatus, LineWithoutATwoByteStatusIsNotWritten)
{
    write_file(path(), "1,apple\r\n2,bread,OK\r\n");
    ASSERT_TRUE(open_list(file_, path().string(), FileAccess::ReadWrite));
    std::optional<LineRead> first = read_entry(file_, entry_, NUMBER_AND_WORD);
    ASSERT_TRUE(first);
    EXPECT_EQ(rewrite_status(file_, *first, REMEMBERED), Rewrite::NotThisLine);
    EXPECT_EQ(next_word(), "bread");
    EXPECT_EQ(read_file(path()), "1,apple\r\n2,bread,OK\r\n");
}

TEST_F(RewriteStatus, FailedWriteEndsTheList)
{
    ASSERT_TRUE(open_list(file_, path().string(), FileAccess::Read));  // so the write fails
    std::optional<LineRead> first = read_entry(file_, entry_, NUMBER_AND_WORD);
    ASSERT_TRUE(first);
    EXPECT_EQ(rewrite_status(file_, *first, REMEMBERED), Rewrite::WriteFailed);
    EXPECT_EQ(next_word(), "(end)");
    EXPECT_EQ(read_file(path()), "1,apple,NO\r\n2,bread,OK\r\n3,cake,NO\r\n");
}

TEST(OpenList, MissingDirectoryAndUnwritable)
{
    TempDir dir;
    ListFile file;
    EXPECT_FALSE(open_list(file, (dir.path() / "missing.txt").string(), FileAccess::Read));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing.txt"));
    EXPECT_FALSE(open_list(file, (dir.path() / "missing.txt").string(), FileAccess::ReadWrite));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing.txt"));
    EXPECT_FALSE(open_list(file, dir.path().string(), FileAccess::Read));

    WordEntry entry;
    EXPECT_EQ(read_entry(file, entry, ALL_FIELDS), std::nullopt);  // reads as a list without lines
}

// zelta-list splits whole lines, however long, by the reader's rule: the
// first three runs of bytes between commas, as a plain loop finds them.
TEST(SplitLine, TheFirstThreeFieldsOfALineOfAnyLength)
{
    std::uint32_t seed = 25;
    auto next = [&] { return seed = seed * 1664525 + 1013904223; };
    for (int round = 0; round < 2000; ++round) {
        std::string line(next() % 300, 'x');
        for (char& c : line)
            if (next() % (round % 3 == 0 ? 3 : 40) == 0)
                c = ',';
        std::vector<std::string_view> runs;
        for (std::size_t i = 0; i < line.size();) {
            std::size_t begin = line.find_first_not_of(',', i);
            if (begin == std::string::npos)
                break;
            i = std::min(line.find(',', begin), line.size());
            runs.push_back(std::string_view(line).substr(begin, i - begin));
        }
        runs.resize(3);
        LineFields fields = split_line(line);
        EXPECT_EQ(fields.number, runs[0]) << line;
        EXPECT_EQ(fields.word, runs[1]) << line;
        EXPECT_EQ(fields.status, runs[2]) << line;
    }
}

TEST(ListPath, EightListsInTheWorkingDirectory)
{
    for (int n = 1; n <= LIST_COUNT; ++n)
        EXPECT_EQ(list_path(n), "zelta_list" + std::to_string(n) + ".txt");
    EXPECT_FALSE(is_list_number(0));
    EXPECT_TRUE(is_list_number(1));
    EXPECT_TRUE(is_list_number(8));
    EXPECT_FALSE(is_list_number(9));
    EXPECT_FALSE(is_list_number(-1));
}

}  // namespace
