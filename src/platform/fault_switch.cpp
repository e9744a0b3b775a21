// The test builds' platform layer, never the shipped programs': every
// call that can fail goes through here (and zelta-list's own through
// fault_switch_tool.cpp) on its way to posix.cpp, whose functions are
// compiled under the names real_... for it.
//
// ZELTA_FAIL_CALL=N makes the Nth call fail, as the system would with EIO;
// ZELTA_FAIL_CALL=NAME:K, the Kth call of that name (sync:1, the first flush).
// Either may name the error instead, as link:1:ENOSPC does, and several are
// given apart by commas (write:1,unlink:1: a write and the removal after it).
// ZELTA_FAULT_LOG=FILE gets a line for each call, in order:
//   N NAME fd=FD [path=P] [offset=O] [size=S] [bytes=HEX] ok|failed|held|injected
// which says what the tests need to follow the program: which list each
// descriptor is, what reached standard output, and which answers reached
// the lists.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "fault_switch.h"
#include "platform.h"
#include "system_calls.h"

int real_open_existing_file(const char* path, FileAccess access);
std::int64_t real_read_some(int fd, char* buffer, std::size_t size);
std::int64_t real_read_at(int fd, char* buffer, std::size_t size, std::int64_t offset);
bool real_write_all(int fd, const char* bytes, std::size_t size);
bool real_write_all_at(int fd, const char* bytes, std::size_t size, std::int64_t offset);
bool real_sync_file(int fd);
LockState real_lock_file(int fd, bool exclusive);
bool real_same_file(int fd, const char* path);

namespace {

// One call to fail: the `at`th of them all, or of those named `name`.
struct Rule {
    std::string name;  // empty: every call counts
    long long at = 0;
    int error = EIO;  // what errno says of the failure
};

struct Switch {
    long long calls = 0;                       // made so far
    std::map<std::string, long long> counted;  // made so far, by name
    std::vector<Rule> rules;
    int error = EIO;  // of the last call failed
    int log = -1;
    std::size_t read_limit = NO_READ_LIMIT;  // the most a read gives
};

// The errors the tests give by name; any other by its number.
int error_named(const std::string& text)
{
    static const std::map<std::string, int> NAMES = {
        {"EIO", EIO},       {"ENOSPC", ENOSPC},         {"ENOLCK", ENOLCK}, {"EPERM", EPERM},
        {"ENOSYS", ENOSYS}, {"EOPNOTSUPP", EOPNOTSUPP}, {"EEXIST", EEXIST}, {"ECHILD", ECHILD},
        {"EINTR", EINTR},   {"EACCES", EACCES},         {"EXDEV", EXDEV},   {"ENOENT", ENOENT},
    };
    auto named = NAMES.find(text);
    return named != NAMES.end() ? named->second : std::atoi(text.c_str());
}

// "N", "NAME:K", either with ":ERROR" after it.
Rule rule_of(const std::string& text)
{
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        std::size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon - start));
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    Rule rule;
    std::size_t next = 0;
    if (parts[0].find_first_not_of("0123456789") != std::string::npos)
        rule.name = parts[next++];
    if (next < parts.size())
        rule.at = std::atoll(parts[next++].c_str());
    if (next < parts.size())
        rule.error = error_named(parts[next]);
    return rule;
}

// The one switch of the process, set from the environment at the first call.
Switch& the_switch()
{
    static Switch s = [] {
        Switch made;
        if (const char* rules = std::getenv("ZELTA_FAIL_CALL")) {
            std::string all = rules;
            for (std::size_t start = 0; start <= all.size();) {
                std::size_t comma = std::min(all.find(',', start), all.size());
                if (comma > start)
                    made.rules.push_back(rule_of(all.substr(start, comma - start)));
                start = comma + 1;
            }
        }
        if (const char* path = std::getenv("ZELTA_FAULT_LOG"))
            made.log = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        return made;
    }();
    return s;
}

std::string hex(const char* bytes, std::size_t size)
{
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(bytes[i]));
        text += digits;
    }
    return text;
}

}  // namespace

bool fail_this_call(const char* name)
{
    Switch& s = the_switch();
    ++s.calls;
    long long named = ++s.counted[name];
    for (const Rule& rule : s.rules) {
        if (rule.at != (rule.name.empty() ? s.calls : named) || (!rule.name.empty() && rule.name != name))
            continue;
        s.error = rule.error;
        return true;
    }
    return false;
}

int injected_error()
{
    return the_switch().error;
}

void log_call(const char* name, int fd, const std::string& detail, const char* outcome)
{
    Switch& s = the_switch();
    if (s.log < 0)
        return;
    std::string line =
        std::to_string(s.calls) + " " + name + " fd=" + std::to_string(fd) + detail + " " + outcome + "\n";
    if (::write(s.log, line.data(), line.size()) < 0) {
        // The log is the test's; the program goes on without it.
    }
}

const char* outcome(bool ok)
{
    return ok ? "ok" : "failed";
}

int open_existing_file(const char* path, FileAccess access)
{
    std::string detail = std::string(" path=") + path;
    if (fail_this_call("open")) {
        log_call("open", -1, detail, "injected");
        errno = injected_error();
        return -1;
    }
    int fd = real_open_existing_file(path, access);
    log_call("open", fd, detail, outcome(fd >= 0));
    return fd;
}

void limit_reads(std::size_t most)
{
    the_switch().read_limit = most;
}

std::int64_t read_some(int fd, char* buffer, std::size_t size)
{
    if (fail_this_call("read")) {
        log_call("read", fd, "", "injected");
        errno = injected_error();
        return -1;
    }
    std::int64_t n = real_read_some(fd, buffer, std::min(size, the_switch().read_limit));
    log_call("read", fd, " size=" + std::to_string(n), outcome(n >= 0));
    return n;
}

std::int64_t read_at(int fd, char* buffer, std::size_t size, std::int64_t offset)
{
    std::string detail = " offset=" + std::to_string(offset);
    if (fail_this_call("read_at")) {
        log_call("read_at", fd, detail, "injected");
        errno = injected_error();
        return -1;
    }
    std::int64_t n = real_read_at(fd, buffer, std::min(size, the_switch().read_limit), offset);
    log_call("read_at", fd, detail + " size=" + std::to_string(n), outcome(n >= 0));
    return n;
}

bool write_all(int fd, const char* bytes, std::size_t size)
{
    std::string detail = " size=" + std::to_string(size);
    if (fail_this_call("write")) {
        log_call("write", fd, detail, "injected");
        errno = injected_error();
        return false;
    }
    bool ok = real_write_all(fd, bytes, size);
    log_call("write", fd, detail, outcome(ok));
    return ok;
}

bool write_all_at(int fd, const char* bytes, std::size_t size, std::int64_t offset)
{
    std::string detail = " offset=" + std::to_string(offset) + " bytes=" + hex(bytes, size);
    if (fail_this_call("write_at")) {
        log_call("write_at", fd, detail, "injected");
        errno = injected_error();
        return false;
    }
    bool ok = real_write_all_at(fd, bytes, size, offset);
    log_call("write_at", fd, detail, outcome(ok));
    return ok;
}

bool sync_file(int fd)
{
    if (fail_this_call("sync")) {
        log_call("sync", fd, "", "injected");
        errno = injected_error();
        return false;
    }
    bool ok = real_sync_file(fd);
    log_call("sync", fd, "", outcome(ok));
    return ok;
}

LockState lock_file(int fd, bool exclusive)
{
    std::string detail = exclusive ? " kind=exclusive" : " kind=shared";
    if (fail_this_call("lock")) {
        log_call("lock", fd, detail, "injected");
        errno = injected_error();
        return lock_failure(errno);
    }
    LockState state = real_lock_file(fd, exclusive);
    log_call("lock", fd, detail, state == LockState::Taken ? "ok" : state == LockState::Held ? "held" : "failed");
    return state;
}

bool same_file(int fd, const char* path)
{
    std::string detail = std::string(" path=") + path;
    if (fail_this_call("same_file")) {
        log_call("same_file", fd, detail, "injected");
        errno = injected_error();
        return false;
    }
    bool same = real_same_file(fd, path);
    log_call("same_file", fd, detail, outcome(same));
    return same;
}
