// zelta-list's own calls in the test build, through the switch of
// fault_switch.cpp on their way to posix_tool.cpp, whose functions are
// compiled under the names real_... for it. A failure is injected as the
// system would give it, with EIO; a close that fails has closed all the
// same.
#include <cerrno>
#include <string>

#include "fault_switch.h"
#include "platform.h"
#include "system_calls.h"

FileKind real_file_kind(const char* path);
int real_make_unique_file(std::string& name, int suffix_size);
int real_permissions_for(const char* path);
bool real_set_permissions(int fd, int mode);
bool real_close_written(int fd);
bool real_rename_file(const char* from, const char* to);
bool real_link_file(const char* from, const char* to);
bool real_remove_file(const char* path);
int real_open_folder(const char* path);
std::vector<std::string> real_names_in_folder(const char* folder);

namespace {

// Whether call `name` is the one to fail; if it is, logged so with EIO.
bool injected(const char* name, int fd, const std::string& detail)
{
    if (!fail_this_call(name))
        return false;
    log_call(name, fd, detail, "injected");
    errno = EIO;
    return true;
}

std::string path_detail(const char* path)
{
    return std::string(" path=") + path;
}

}  // namespace

FileKind file_kind(const char* path)
{
    if (injected("lstat", -1, path_detail(path)))
        return FileKind::Other;
    FileKind kind = real_file_kind(path);
    log_call("lstat", -1, path_detail(path), "ok");
    return kind;
}

int make_unique_file(std::string& name, int suffix_size)
{
    if (injected("create", -1, path_detail(name.c_str())))
        return -1;
    int fd = real_make_unique_file(name, suffix_size);
    log_call("create", fd, path_detail(name.c_str()), outcome(fd >= 0));
    return fd;
}

int permissions_for(const char* path)
{
    if (injected("stat", -1, path_detail(path)))
        return -1;
    int mode = real_permissions_for(path);
    log_call("stat", -1, path_detail(path), outcome(mode >= 0));
    return mode;
}

bool set_permissions(int fd, int mode)
{
    if (injected("chmod", fd, ""))
        return false;
    bool ok = real_set_permissions(fd, mode);
    log_call("chmod", fd, "", outcome(ok));
    return ok;
}

bool close_written(int fd)
{
    if (fail_this_call("close")) {
        real_close_written(fd);
        log_call("close", fd, "", "injected");
        errno = EIO;
        return false;
    }
    bool ok = real_close_written(fd);
    log_call("close", fd, "", outcome(ok));
    return ok;
}

bool rename_file(const char* from, const char* to)
{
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
    if (injected("open_folder", -1, path_detail(path)))
        return -1;
    int fd = real_open_folder(path);
    log_call("open_folder", fd, path_detail(path), outcome(fd >= 0));
    return fd;
}

std::vector<std::string> names_in_folder(const char* folder)
{
    if (injected("list_folder", -1, path_detail(folder)))
        return {};
    std::vector<std::string> names = real_names_in_folder(folder);
    log_call("list_folder", -1, path_detail(folder), "ok");
    return names;
}
