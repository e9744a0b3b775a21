// The system calls on Windows, through the C runtime's descriptors. The
// lists are opened in binary mode, for their bytes to be counted as they
// are; standard output stays in text mode, where each LF is written as
// CR LF as Windows programs have it. The runtime has no pread or pwrite:
// a read or write at an offset seeks first.
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include "platform.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

int open_existing_file(const char* path, FileAccess access)
{
    int flags = (access == FileAccess::ReadWrite ? _O_RDWR : _O_RDONLY) | _O_BINARY | _O_NOINHERIT;
    int fd = ::_open(path, flags);
    if (fd < 0)
        return -1;
    struct _stat64 info;
    if (::_fstat64(fd, &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {
        ::_close(fd);
        return -1;
    }
    return fd;
}

// The list opened again with a share mode that lets no other program
// write it, nor replace it, while the test has it open. Where another
// program has it open to write, it is opened as before: one that lets
// nobody write it meanwhile (zelta-list's reset) leaves it unopened, as a
// list that cannot be written is.
int hold_for_test(int fd, const char* path, FileAccess access)
{
    if (fd < 0)
        return fd;
    ::_close(fd);
    int flags = (access == FileAccess::ReadWrite ? _O_RDWR : _O_RDONLY) | _O_BINARY | _O_NOINHERIT;
    int held = -1;
    if (::_sopen_s(&held, path, flags, _SH_DENYWR, 0) == 0)
        return held;
    return open_existing_file(path, access);
}

void close_file(int fd)
{
    if (fd >= 0)
        ::_close(fd);
}

// The runtime reads and writes at most INT_MAX bytes at a time.
static unsigned int chunk(std::size_t size)
{
    return static_cast<unsigned int>(size < INT_MAX ? size : INT_MAX);
}

std::int64_t read_some(int fd, char* buffer, std::size_t size)
{
    return ::_read(fd, buffer, chunk(size));
}

std::int64_t read_at(int fd, char* buffer, std::size_t size, std::int64_t offset)
{
    if (::_lseeki64(fd, offset, SEEK_SET) < 0)
        return -1;
    return ::_read(fd, buffer, chunk(size));
}

bool write_all(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        int n = ::_write(fd, bytes, chunk(size));
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool write_all_at(int fd, const char* bytes, std::size_t size, std::int64_t offset)
{
    return ::_lseeki64(fd, offset, SEEK_SET) >= 0 && write_all(fd, bytes, size);
}

bool reopen_if_closed(int fd)
{
    if (::_get_osfhandle(fd) != -1)
        return false;
    int null_fd = ::_open("NUL", fd == STDIN_FD ? _O_RDONLY : _O_WRONLY);
    if (null_fd >= 0 && null_fd != fd) {
        ::_dup2(null_fd, fd);
        ::_close(null_fd);
    }
    return true;
}

bool sync_file(int fd)
{
    return ::_commit(fd) == 0;  // FlushFileBuffers
}

unsigned use_console_code_page(unsigned code_page)
{
    DWORD mode;
    if (!::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode))
        return 0;  // not a console: the bytes are what they are
    UINT previous = ::GetConsoleOutputCP();
    if (previous == code_page || !::SetConsoleOutputCP(code_page))
        return 0;
    return previous;
}

void restore_console_code_page(unsigned previous)
{
    if (previous != 0)
        ::SetConsoleOutputCP(previous);
}
