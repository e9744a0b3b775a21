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
// What a lock that failed with `error` means.
LockState lock_failure(int error);
// Whether `path` still names the file `fd` has open.
bool same_file(int fd, const char* path);
// Sleeps PAUSE_MILLISECONDS between two looks at a lock that a change holds:
// short beside a change, which takes milliseconds, and long enough that
// the waiting costs the processor nothing.
inline constexpr int PAUSE_MILLISECONDS = 10;
void pause_briefly();

// The lists this process has claimed for a change (posix_hold.cpp): its
// own lock covers their other descriptors. `fd` is the claim's, open to
// the end of the process; -1 where the list is not claimed.
void add_claimed_list(const char* path, int fd);
bool is_claimed_list(const char* path);
int claimed_descriptor(const char* path);

// posix_view.cpp: while a program that zelta-list started runs, Ctrl+C,
// Ctrl+\ and a closed output end that program alone, and SIGCHLD is as
// waiting for it needs; the program itself is given them back as they were.
void ignore_signals_outlived();
void restore_signals_outlived();
// Waits for child `id` to end, then restore_signals_outlived(); gives its
// exit status, or 128 + the number of the signal that ended it; -1, with
// `error` saying why, where how it ended cannot be told.
int wait_for_child(long long id, std::string& error);

// posix_tool.cpp: what zelta-list alone calls.

// The character set of the locale the environment names ("UTF-8",
// "EUC-JP", "ISO-8859-1"), the C and POSIX locales counting as UTF-8;
// the program itself stays in "C".
std::string locale_charset();

// What a name is, as lstat(2) sees it: a symbolic link is not followed.
enum class NameKind { Missing, Regular, Link, Other };
struct NameFacts {
    NameKind kind = NameKind::Missing;
    unsigned owner = 0;  // its uid, where it is there
};
// False, with errno, where it cannot be told; a name that is not there (or
// whose folder is a file) is Missing, which is no failure.
bool look_at_name(const char* path, NameFacts& facts);
// readlink(2): what the link `path` holds.
bool read_link(const char* path, std::string& target);

// What a replacement keeps of the file it replaces, and what a change asks
// of it, from fstat(2).
struct FileFacts {
    unsigned owner = 0;       // uid
    unsigned group = 0;       // gid
    int permissions = 0;      // the permission bits alone: no setuid, setgid or sticky bit
    unsigned long names = 1;  // its hard links
};
bool facts_of(int fd, FileFacts& facts);
// The permissions a new file gets under the umask.
int new_file_permissions();
bool set_permissions(int fd, int mode);
// fchown(2).
bool set_owner(int fd, unsigned owner, unsigned group);
// Whether this process may give a file of its own `owner` and `group`:
// root may; anyone else only their own user, and a group they are in.
bool may_give_owner(unsigned owner, unsigned group);

// The names of the extended attributes of `fd`'s file; none where its file
// system keeps none (ENOTSUP), or where the system has no such calls.
bool attribute_names(int fd, std::vector<std::string>& names);
bool read_attribute(int fd, const std::string& name, std::string& value);
bool write_attribute(int fd, const std::string& name, const std::string& value);

// mkostemps(3): `name` ends in XXXXXX and then `suffix_size` bytes, and
// the Xs are filled in.
int make_unique_file(std::string& name, int suffix_size = 0);
// flock(2), exclusive, waiting for it: for a run's own new file, which
// another holds for a moment at most.
LockState lock_new_file(int fd);
// dup(2), closed on exec.
int duplicate(int fd);
// close(2), whose failure can be that of a write that came before.
bool close_written(int fd);
bool rename_file(const char* from, const char* to);
// link(2): puts `to` in place only where nothing is there yet.
bool link_file(const char* from, const char* to);
int open_folder(const char* path);
// The names in `folder`; nothing where it cannot be read.
std::vector<std::string> names_in_folder(const char* folder);

// waitpid(2) once, not retried: false with errno, EINTR among them.
bool wait_for_process(long long id, int& status);
