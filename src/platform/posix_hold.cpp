// A list under test, kept from zelta-list: the drill holds a shared lock
// on the list it tests, and zelta-list changes a list only under an
// exclusive one (posix_replace.cpp). Built from the calls of posix.cpp.
#include "platform.h"
#include "system_calls.h"

namespace {

// How long a test waits for a change under way: a change takes
// milliseconds, but its flush may take seconds on slow media. A list still
// held after that is not tested, as the change may yet rename another
// file over it and take the test's answers away.
constexpr int CHANGE_WAIT_MILLISECONDS = 3000;
constexpr int CHANGE_WAIT_PAUSES = CHANGE_WAIT_MILLISECONDS / PAUSE_MILLISECONDS;
// How often the list is opened again after replacements, before the test
// goes on with the file it has: a list is not replaced that often.
constexpr int REOPENS_MAX = 8;

struct ClaimedList {
    std::string path;  // as the change names it
    int fd = -1;       // the claim's, holding its lock
};

// Held to the end of the process, as the claims are: a range of lists
// holds several.
std::vector<ClaimedList>& claimed_lists()
{
    static std::vector<ClaimedList> lists;
    return lists;
}

}  // namespace

void add_claimed_list(const char* path, int fd)
{
    claimed_lists().push_back({path, fd});
}

int claimed_descriptor(const char* path)
{
    for (const ClaimedList& claimed : claimed_lists())
        if (claimed.path == path)
            return claimed.fd;
    return -1;
}

bool is_claimed_list(const char* path)
{
    return claimed_descriptor(path) >= 0;
}

int hold_for_test(int fd, const char* path, FileAccess access)
{
    if (fd < 0 || is_claimed_list(path))
        return fd;
    for (int pauses = 0, reopens = 0;;) {
        switch (lock_file(fd, false)) {
        case LockState::NoLocks:
        case LockState::Failed:
            return fd;  // as without locks
        case LockState::Held:
            if (++pauses > CHANGE_WAIT_PAUSES) {
                close_file(fd);
                return -1;
            }
            pause_briefly();
            continue;
        case LockState::Taken:
            break;
        }
        // A lock stays with the file it was taken on, and a replacement
        // renames a new file over the name: that one is the list now.
        if (same_file(fd, path) || ++reopens > REOPENS_MAX)
            return fd;
        close_file(fd);
        fd = open_existing_file(path, access);
        if (fd < 0)
            return fd;
    }
}
