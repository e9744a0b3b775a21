// The system calls on Linux and other POSIX systems.
#include "platform.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system_calls.h"

int open_existing_file(const char* path, FileAccess access)
{
    // Without blocking: opening a named pipe would wait for a writer for ever.
    int flags = (access == FileAccess::ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK;
    int fd;
    do {
        fd = ::open(path, flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    // A directory opens for reading and a device reads for ever; neither is a list.
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

void close_file(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

std::int64_t read_some(int fd, char* buffer, std::size_t size)
{
    ssize_t n;
    do {
        n = ::read(fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

std::int64_t read_at(int fd, char* buffer, std::size_t size, std::int64_t offset)
{
    ssize_t n;
    do {
        n = ::pread(fd, buffer, size, static_cast<off_t>(offset));
    } while (n < 0 && errno == EINTR);
    return n;
}

// Every byte, through `write_some(bytes, size, done)`, which writes some of
// them, `done` bytes having been written before: short writes are written
// on from where they stopped, and a signal's interruption tried again.
template <typename WriteSome> static bool write_every_byte(const char* bytes, std::size_t size, WriteSome write_some)
{
    for (std::size_t done = 0; done < size;) {
        ssize_t n = write_some(bytes + done, size - done, done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool write_all(int fd, const char* bytes, std::size_t size)
{
    return write_every_byte(bytes, size,
                            [fd](const char* rest, std::size_t left, std::size_t) { return ::write(fd, rest, left); });
}

bool write_all_at(int fd, const char* bytes, std::size_t size, std::int64_t offset)
{
    return write_every_byte(bytes, size, [fd, offset](const char* rest, std::size_t left, std::size_t done) {
        return ::pwrite(fd, rest, left, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    });
}

bool reopen_if_closed(int fd)
{
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
        return false;
    int null_fd = ::open("/dev/null", fd == STDIN_FD ? O_RDONLY : O_WRONLY);
    if (null_fd >= 0 && null_fd != fd) {
        ::dup2(null_fd, fd);
        ::close(null_fd);
    }
    return true;
}

bool is_open(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

bool sync_file(int fd)
{
    int result;
    do {
#if defined(_POSIX_SYNCHRONIZED_IO) && _POSIX_SYNCHRONIZED_IO > 0
        // The data and what reading it back needs, not the times.
        result = ::fdatasync(fd);
#else
        result = ::fsync(fd);
#endif
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// flock rather than fcntl's locks, which any close of the file by the
// process drops, and which some systems keep per process rather than per
// open file.
LockState lock_file(int fd, bool exclusive)
{
    int result;
    do {
        result = ::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? LockState::Taken : lock_failure(errno);
}

LockState lock_failure(int error)
{
    if (error == EWOULDBLOCK)
        return LockState::Held;
    if (error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS)
        return LockState::NoLocks;
    return LockState::Failed;
}

bool same_file(int fd, const char* path)
{
    struct stat open_file, named;
    return ::fstat(fd, &open_file) == 0 && ::stat(path, &named) == 0 && open_file.st_dev == named.st_dev &&
           open_file.st_ino == named.st_ino;
}

void pause_briefly()
{
    constexpr long NANOSECONDS_PER_MILLISECOND = 1000 * 1000;
    struct timespec pause = {0, PAUSE_MILLISECONDS * NANOSECONDS_PER_MILLISECOND};
    ::nanosleep(&pause, nullptr);
}

// A terminal shows what its own settings say; nothing to change here.
unsigned use_console_code_page(unsigned)
{
    return 0;
}

void restore_console_code_page(unsigned) {}
