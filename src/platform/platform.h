// The handful of system calls the program makes, kept behind one door so
// that everything a platform does differently stays in platform.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int STDIN_FD = 0;
inline constexpr int STDOUT_FD = 1;
inline constexpr int STDERR_FD = 2;

enum class FileAccess { Read, ReadWrite };

// Opens an existing regular file in binary mode, never creating or
// truncating it. Returns -1 when the file is missing, not a regular file
// (a directory, a device) or not allowed for the access asked.
int open_existing_file(const char* path, FileAccess access);
void close_file(int fd);

// As read(2), retried when interrupted: the number of bytes read, 0 at the
// end, -1 on an error.
std::int64_t read_some(int fd, char* buffer, std::size_t size);

// Reads at a file offset without using or moving the file position.
std::int64_t read_at(int fd, char* buffer, std::size_t size, std::int64_t offset);

// Writes every byte, looping over short writes; false on an error.
bool write_all(int fd, const char* bytes, std::size_t size);
bool write_all_at(int fd, const char* bytes, std::size_t size, std::int64_t offset);

// If `fd` (standard input, output or error) was left closed by whoever
// started the program, opens the null device on it and says so: left
// closed, the next file opened would take its number, and the console
// would read or write a word list.
bool reopen_if_closed(int fd);
