// Bytes as a file that exists only in memory, with a path that open()
// takes, for feeding fuzz inputs to code that reads files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

class MemoryFile {
  public:
    explicit MemoryFile(std::string_view bytes) : fd_(::memfd_create("zelta-fuzz", 0))
    {
        for (std::size_t done = 0; done < bytes.size();) {
            ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ::lseek(fd_, 0, SEEK_SET);
    }
    ~MemoryFile() { ::close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    int fd() const { return fd_; }
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }
    std::string bytes() const
    {
        std::string all;
        char buffer[65536];
        for (off_t at = 0;;) {
            ssize_t n = ::pread(fd_, buffer, sizeof buffer, at);
            if (n <= 0)
                return all;
            all.append(buffer, static_cast<std::size_t>(n));
            at += n;
        }
    }

  private:
    int fd_;
};
