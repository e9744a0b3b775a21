// zelta-list's own calls in the test build, through the switch of
// fault_switch.cpp on their way to posix_tool.cpp, whose functions are
// compiled under the names real_... for it. A failure is injected as the
// system would give it, with EIO or the errno the rule names; a close that
// fails has closed all the same.
#include <cerrno>
#include <string>

#include "fault_switch.h"
#include "platform.h"
#include "system_calls.h"

// Puts a counted, logged and possibly failing step in front of calls on names, descriptors,
// attributes, folders and processes. A wrapper first asks the switch through injected(); when a
// rule matches, it returns its failure value with errno set, and the real_... function is not run,
// so nothing changes on disk. Otherwise it runs the real function, logs the outcome and hands the
// result back unchanged. close_written alone does the real work even when it is told to fail. The
// count is shared with fault_switch.cpp, so a bare N in ZELTA_FAIL_CALL numbers the calls of both
// files together.
bool real_look_at_name(const char* path, NameFacts& facts);
bool real_read_link(const char* path, std::string& target);
bool real_facts_of(int fd, FileFacts& facts);
bool real_set_permissions(int fd, int mode);
bool real_set_owner(int fd, unsigned owner, unsigned group);
bool real_attribute_names(int fd, std::vector<std::string>& names);
bool real_read_attribute(int fd, const std::string& name, std::string& value);
bool real_write_attribute(int fd, const std::string& name, const std::string& value);
int real_make_unique_file(std::string& name, int suffix_size);
LockState real_lock_new_file(int fd);
int real_duplicate(int fd);
bool real_close_written(int fd);
bool real_rename_file(const char* from, const char* to);
bool real_link_file(const char* from, const char* to);
bool real_remove_file(const char* path);
int real_open_folder(const char* path);
std::vector<std::string> real_names_in_folder(const char* folder);
bool real_wait_for_process(long long id, int& status);

namespace {

// Whether call `name` is one to fail; if it is, logged so, with its errno.
bool injected(const char* name, int fd, const std::string& detail)
{
    // Asking also counts the call, so a wrapper must ask exactly once, or the later numbers in
    // rules and log shift. `name` is what a rule matches: lstat:1 fails the first look_at_name,
    // while look_at_name:1 would match nothing.
    if (!fail_this_call(name))
        return false;
    log_call(name, fd, detail, "injected");
    // Set after the log line, whose own write may change errno. With link:1:ENOSPC the first
    // link_file returns false with errno ENOSPC.
    errno = injected_error();
    return true;
}

std::string path_detail(const char* path)
{
    return std::string(" path=") + path;
}

}  // namespace

bool look_at_name(const char* path, NameFacts& facts)
{
    if (injected("lstat", -1, path_detail(path)))
        return false;
    bool ok = real_look_at_name(path, facts);
    log_call("lstat", -1, path_detail(path), outcome(ok));
    return ok;
}

bool read_link(const char* path, std::string& target)
{
    if (injected("readlink", -1, path_detail(path)))
        return false;
    bool ok = real_read_link(path, target);
    log_call("readlink", -1, path_detail(path), outcome(ok));
    return ok;
}

bool facts_of(int fd, FileFacts& facts)
{
    if (injected("fstat", fd, ""))
        return false;
    bool ok = real_facts_of(fd, facts);
    log_call("fstat", fd, "", outcome(ok));
    return ok;
}

bool set_permissions(int fd, int mode)
{
    if (injected("chmod", fd, ""))
        return false;
    bool ok = real_set_permissions(fd, mode);
    log_call("chmod", fd, "", outcome(ok));
    return ok;
}

bool set_owner(int fd, unsigned owner, unsigned group)
{
    std::string detail = " owner=" + std::to_string(owner) + " group=" + std::to_string(group);
    if (injected("chown", fd, detail))
        return false;
    bool ok = real_set_owner(fd, owner, group);
    log_call("chown", fd, detail, outcome(ok));
    return ok;
}

bool attribute_names(int fd, std::vector<std::string>& names)
{
    if (injected("listxattr", fd, ""))
        return false;
    bool ok = real_attribute_names(fd, names);
    // Here size is the number of names in the vector, not bytes: two attributes give size=2.
    log_call("listxattr", fd, " size=" + std::to_string(names.size()), outcome(ok));
    return ok;
}

bool read_attribute(int fd, const std::string& name, std::string& value)
{
    // Only the attribute's name reaches the log, never its value.
    if (injected("getxattr", fd, " name=" + name))
        return false;
    bool ok = real_read_attribute(fd, name, value);
    log_call("getxattr", fd, " name=" + name, outcome(ok));
    return ok;
}

bool write_attribute(int fd, const std::string& name, const std::string& value)
{
    if (injected("setxattr", fd, " name=" + name))
        return false;
    bool ok = real_write_attribute(fd, name, value);
    log_call("setxattr", fd, " name=" + name, outcome(ok));
    return ok;
}

int make_unique_file(std::string& name, int suffix_size)
{
    if (injected("create", -1, path_detail(name.c_str())))
        return -1;
    int fd = real_make_unique_file(name, suffix_size);
    // `name` is read again after the call, so the log shows the name as the real function left it;
    // an injected failure logs it as passed in and leaves it unchanged.
    log_call("create", fd, path_detail(name.c_str()), outcome(fd >= 0));
    return fd;
}

LockState lock_new_file(int fd)
{
    // injected() has just set errno, so the error named in the rule decides which LockState comes
    // back.
    if (injected("lock_new", fd, ""))
        return lock_failure(errno);
    LockState state = real_lock_new_file(fd);
    // Any state but Taken is logged as failed, where lock_file tells held apart.
    log_call("lock_new", fd, "", outcome(state == LockState::Taken));
    return state;
}

int duplicate(int fd)
{
    if (injected("dup", fd, ""))
        return -1;
    int copy = real_duplicate(fd);
    // A completed call logs the new descriptor, or -1, so that later lines can be matched to it;
    // an injected one logs the source `fd`.
    log_call("dup", copy, "", outcome(copy >= 0));
    return copy;
}

bool close_written(int fd)
{
    if (fail_this_call("close")) {
        // Closed first, so that an injected failure leaks no descriptor, and before errno is set,
        // since the real close could overwrite it. That is why injected() isn't used here.
        real_close_written(fd);
        log_call("close", fd, "", "injected");
        errno = injected_error();
        return false;
    }
    bool ok = real_close_written(fd);
    log_call("close", fd, "", outcome(ok));
    return ok;
}

bool rename_file(const char* from, const char* to)
{
    // Gives a line such as "7 rename fd=-1 path=a to=b ok"; fd is -1 where a call works on names
    // alone.
    std::string detail = path_detail(from) + " to=" + to;
    if (injected("rename", -1, detail))
        return false;
    bool ok = real_rename_file(from, to);
    log_call("rename", -1, detail, outcome(ok));
    return ok;
}

bool link_file(const char* from, const char* to)
{
    std::string detail = path_detail(from) + " to=" + to;
    if (injected("link", -1, detail))
        return false;
    bool ok = real_link_file(from, to);
    log_call("link", -1, detail, outcome(ok));
    return ok;
}

bool remove_file(const char* path)
{
    if (injected("unlink", -1, path_detail(path)))
        return false;
    bool ok = real_remove_file(path);
    log_call("unlink", -1, path_detail(path), outcome(ok));
    return ok;
}

int open_folder(const char* path)
{
    // Counted apart from "open", so a rule open:1 never fails a folder.
    if (injected("open_folder", -1, path_detail(path)))
        return -1;
    int fd = real_open_folder(path);
    log_call("open_folder", fd, path_detail(path), outcome(fd >= 0));
    return fd;
}

std::vector<std::string> names_in_folder(const char* folder)
{
    // An injected failure looks like an empty folder; only errno and the log tell them apart.
    if (injected("list_folder", -1, path_detail(folder)))
        return {};
    std::vector<std::string> names = real_names_in_folder(folder);
    // The returned list carries no sign of failure, so the outcome is always ok here.
    log_call("list_folder", -1, path_detail(folder), "ok");
    return names;
}

bool wait_for_process(long long id, int& status)
{
    std::string detail = " pid=" + std::to_string(id);
    // When injected, the real wait is skipped: this call does not collect the process, and
    // `status` keeps its old value.
    if (injected("waitpid", -1, detail))
        return false;
    bool ok = real_wait_for_process(id, status);
    log_call("waitpid", -1, detail, outcome(ok));
    return ok;
}
