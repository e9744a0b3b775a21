// Inside the POSIX platform layer: the system calls that holding a list
// for a test, claiming it and replacing it are made of, one function each.
// They live apart from the code that uses them (posix_hold.cpp,
// posix_replace.cpp) so that the test builds can fail each in turn
// (fault_switch.cpp).
#pragma once

#include <string>
#include <vector>

// posix.cpp: what the drill and zelta-list share.

enum class LockState {
    Taken,    // the lock is this descriptor's
    Held,     // another holds one that excludes it
    NoLocks,  // the file system takes none (ENOLCK, EOPNOTSUPP, ENOSYS)
    Failed,   // any other error: over NFS, an exclusive lock on a file open only to read
};
// flock(2) without waiting: shared, or exclusive.
LockState lock_file(int fd, bool exclusive);
// Whether `path` still names the file `fd` has open.
bool same_file(int fd, const char* path);
// Sleeps PAUSE_MILLISECONDS between two looks at a lock that a change holds:
// short beside a change, which takes milliseconds, and long enough that
// the waiting costs the processor nothing.
inline constexpr int PAUSE_MILLISECONDS = 10;
void pause_briefly();

// The lists this process has claimed for a change (posix_hold.cpp): its
// own lock covers their other descriptors.
void add_claimed_list(const char* path);
bool is_claimed_list(const char* path);

// posix_view.cpp: while a program that zelta-list started runs, Ctrl+C,
// Ctrl+\ and a closed output end that program alone, and SIGCHLD is as
// waiting for it needs; the program itself is given them back as they were.
void ignore_signals_outlived();
void restore_signals_outlived();
// Waits for child `id` to end, then restore_signals_outlived(); gives its
// exit status, or 128 + the number of the signal that ended it.
int wait_for_child(long long id);

// posix_tool.cpp: what zelta-list alone calls.

// The character set of the locale the environment names ("UTF-8",
// "EUC-JP", "ANSI_X3.4-1968"); the program itself stays in "C".
std::string locale_charset();

// mkostemps(3): `name` ends in XXXXXX and then `suffix_size` bytes, and
// the Xs are filled in.
int make_unique_file(std::string& name, int suffix_size = 0);
// The permissions of `path`, or those a new file gets under the umask
// where there is none; -1 where they cannot be told.
int permissions_for(const char* path);
bool set_permissions(int fd, int mode);
// close(2), whose failure can be that of a write that came before.
bool close_written(int fd);
bool rename_file(const char* from, const char* to);
// link(2): puts `to` in place only where nothing is there yet.
bool link_file(const char* from, const char* to);
int open_folder(const char* path);
// The names in `folder`; nothing where it cannot be read.
std::vector<std::string> names_in_folder(const char* folder);
