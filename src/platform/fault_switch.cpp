// The test builds' platform layer, never the shipped programs': every
// call that can fail goes through here (and zelta-list's own through
// fault_switch_tool.cpp) on its way to posix.cpp, whose functions are
// compiled under the names real_... for it.
//
// ZELTA_FAIL_CALL=N makes the Nth call fail, as the system would with EIO;
// ZELTA_FAIL_CALL=NAME:K, the Kth call of that name (sync:1, the first flush).
// ZELTA_FAULT_LOG=FILE gets a line for each call, in order:
//   N NAME fd=FD [path=P] [offset=O] [size=S] [bytes=HEX] ok|failed|held|injected
// which says what the tests need to follow the program: which list each
// descriptor is, what reached standard output, and which answers reached
// the lists.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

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

struct Switch {
    long long calls = 0;    // made so far
    long long fail_at = 0;  // the call to fail, counting all or those of fail_name; 0 for none
    std::string fail_name;  // the name counted, or all
    long long named_calls = 0;
    int log = -1;
};

// The one switch of the process, set from the environment at the first call.
Switch& the_switch()
{
    static Switch s = [] {
        Switch made;
        if (const char* n = std::getenv("ZELTA_FAIL_CALL")) {
            std::string which = n;
            std::size_t colon = which.find(':');
            if (colon != std::string::npos)
                made.fail_name = which.substr(0, colon);
            made.fail_at = std::atoll(which.c_str() + (colon == std::string::npos ? 0 : colon + 1));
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
    if (s.fail_name.empty())
        return s.calls == s.fail_at;
    return s.fail_name == name && ++s.named_calls == s.fail_at;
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
        errno = EIO;
        return -1;
    }
    int fd = real_open_existing_file(path, access);
    log_call("open", fd, detail, outcome(fd >= 0));
    return fd;
}

std::int64_t read_some(int fd, char* buffer, std::size_t size)
{
    if (fail_this_call("read")) {
        log_call("read", fd, "", "injected");
        errno = EIO;
        return -1;
    }
    std::int64_t n = real_read_some(fd, buffer, size);
    log_call("read", fd, " size=" + std::to_string(n), outcome(n >= 0));
    return n;
}

std::int64_t read_at(int fd, char* buffer, std::size_t size, std::int64_t offset)
{
    std::string detail = " offset=" + std::to_string(offset);
    if (fail_this_call("read_at")) {
        log_call("read_at", fd, detail, "injected");
        errno = EIO;
        return -1;
    }
    std::int64_t n = real_read_at(fd, buffer, size, offset);
    log_call("read_at", fd, detail + " size=" + std::to_string(n), outcome(n >= 0));
    return n;
}

bool write_all(int fd, const char* bytes, std::size_t size)
{
    std::string detail = " size=" + std::to_string(size);
    if (fail_this_call("write")) {
        log_call("write", fd, detail, "injected");
        errno = EIO;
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
        errno = EIO;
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
        errno = EIO;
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
        errno = ENOLCK;
        return LockState::NoLocks;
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
        errno = EIO;
        return false;
    }
    bool same = real_same_file(fd, path);
    log_call("same_file", fd, detail, outcome(same));
    return same;
}
