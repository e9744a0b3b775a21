// Inside the test builds' platform layer (fault_switch.cpp): the one
// switch of the process, which each call asks whether it is to fail, and
// the log it writes each call to; and the reads cut short, for the tests.
#pragma once

#include <cstddef>
#include <string>

// From now on each read (read_some, read_at) gives at most `most` bytes,
// as a system may: the tests meet a line or a token that the end of a read
// cuts at every place. No limit is the default; NO_READ_LIMIT puts it back.
inline constexpr std::size_t NO_READ_LIMIT = static_cast<std::size_t>(-1);
void limit_reads(std::size_t most);

// limit_reads(most) for as long as it lives.
struct ReadLimit {
    explicit ReadLimit(std::size_t most) { limit_reads(most); }
    ~ReadLimit() { limit_reads(NO_READ_LIMIT); }
    ReadLimit(const ReadLimit&) = delete;
    ReadLimit& operator=(const ReadLimit&) = delete;
};

// Counts the call `name`; true when it is one to fail.
bool fail_this_call(const char* name);
// The errno of the call failed last: EIO unless the rule named another.
int injected_error();
// A line of the log for the call just counted: `detail` is " key=value"
// pairs, `outcome` ok, failed, held or injected.
void log_call(const char* name, int fd, const std::string& detail, const char* outcome);
const char* outcome(bool ok);
