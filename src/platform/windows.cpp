// The system calls on Windows, through the C runtime's descriptors. The
// lists are opened in binary mode, for their bytes to be counted as they
// are; standard output and error stay text streams, each LF written as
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

// Every byte as it is, looping over short writes.
static bool write_bytes(int fd, const char* bytes, std::size_t size)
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

// The most bytes of text written at once.
constexpr std::size_t TEXT_PIECE_SIZE = 16 * 1024;

// Text as the runtime's text mode writes it, each LF as CR LF, but the
// bytes as they are: on a console the runtime's text mode also converts
// them as its own locale (the "C" one) reads them, which turns code page
// 932 into nonsense. A console shows a two-byte character parted between
// two writes as two wrong ones, so each piece ends where a character of
// the console's code page does.
static bool write_with_crlf(int fd, const char* bytes, std::size_t size)
{
    UINT code_page = ::GetConsoleOutputCP();  // 0 where the process has no console
    auto is_lead_byte = [&](char byte) {
        return code_page != 0 && ::IsDBCSLeadByteEx(code_page, static_cast<BYTE>(byte));
    };
    char piece[TEXT_PIECE_SIZE];
    std::size_t used = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (sizeof piece - used < 2) {  // the room for CR LF, or for a two-byte character
            if (!write_bytes(fd, piece, used))
                return false;
            used = 0;
        }
        // A lead byte before a line break begins no character: the line
        // break is written as every other.
        if (bytes[i] == '\n')
            piece[used++] = '\r';
        else if (is_lead_byte(bytes[i]) && i + 1 < size && bytes[i + 1] != '\n')
            piece[used++] = bytes[i++];
        piece[used++] = bytes[i];
    }
    return write_bytes(fd, piece, used);
}

// A descriptor in text mode, as the runtime opens the standard streams
// (and the null device that stands for a closed one), is written as text;
// the lists, opened in binary mode, as bytes. The runtime's conversion is
// kept out of the way for the time of the write.
bool write_all(int fd, const char* bytes, std::size_t size)
{
    int mode = ::_setmode(fd, _O_BINARY);
    if (mode == -1)
        return false;
    if (mode == _O_BINARY)
        return write_bytes(fd, bytes, size);
    bool written = write_with_crlf(fd, bytes, size);
    ::_setmode(fd, mode);
    return written;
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

bool is_open(int fd)
{
    return ::_get_osfhandle(fd) != -1;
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
