// Claiming a list and replacing it whole on POSIX, from the calls of
// posix.cpp and posix_tool.cpp: an exclusive flock on the list, which no
// test's shared one allows, and rename(2) of a new file over it.
#include <cerrno>
#include <cstring>

#include "platform.h"
#include "system_calls.h"

namespace {

// Tries to claim a list whose name a replacement renames over from
// under a lock: how often it opens the name again.
constexpr int CLAIM_TRIES = 8;

// The new file beside `path`, as mkstemp names it: a name no learner
// would give a file of their own, as the leftovers of it are removed.
constexpr const char* NEW_FILE_SUFFIX = ".new-by-zelta-list-";
constexpr std::size_t NEW_FILE_RANDOM = 6;

std::string new_file_template(const char* path)
{
    return std::string(path) + NEW_FILE_SUFFIX + std::string(NEW_FILE_RANDOM, 'X');
}

// The folder that holds `path`, which the new name must be made in for
// rename(2) to be one step.
std::string folder_of(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string file_name_of(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool is_random_part(const std::string& text)
{
    if (text.size() != NEW_FILE_RANDOM)
        return false;
    for (char c : text)
        if (!(c >= '0' && c <= '9') && !(c >= 'A' && c <= 'Z') && !(c >= 'a' && c <= 'z'))
            return false;
    return true;
}

// The new files of `path` that a run killed before its rename left: no
// other run makes one while this process holds the claim.
void remove_leftovers(const std::string& path)
{
    std::string folder = folder_of(path);
    std::string prefix = file_name_of(path) + NEW_FILE_SUFFIX;
    for (const std::string& name : names_in_folder(folder.c_str()))
        if (name.compare(0, prefix.size(), prefix) == 0 && is_random_part(name.substr(prefix.size())))
            remove_file((folder + "/" + name).c_str());
}

// The new name takes `path`'s place. Without `replace`, link(2) puts it
// there only if nothing is there yet, which rename(2) cannot promise; a
// file system without links (FAT) falls back to a rename after a look.
// `linked`: the new name is left as a second name of the list.
bool publish(const char* temp, const char* path, bool replace, bool& linked)
{
    linked = false;
    if (replace)
        return rename_file(temp, path);
    if (link_file(temp, path)) {
        linked = true;
        return true;
    }
    if (errno == EEXIST || file_kind(path) != FileKind::Missing) {
        errno = EEXIST;
        return false;
    }
    return rename_file(temp, path);
}

}  // namespace

Claim claim_list(const char* path)
{
    for (int tries = 0; tries < CLAIM_TRIES; ++tries) {
        // Open to write where it may be: NFS locks a file exclusively only so.
        int fd = open_existing_file(path, FileAccess::ReadWrite);
        if (fd < 0)
            fd = open_existing_file(path, FileAccess::Read);
        if (fd < 0)
            return file_kind(path) == FileKind::Missing ? Claim::Missing : Claim::Failed;
        switch (lock_file(fd, true)) {
        case LockState::Taken:
            break;
        case LockState::NoLocks:
            close_file(fd);
            return Claim::Taken;
        case LockState::Failed:
            close_file(fd);
            return Claim::Unlocked;
        case LockState::Held: {
            // A test shares its lock; another run of zelta-list shares none.
            bool tested = lock_file(fd, false) == LockState::Taken;
            close_file(fd);
            return tested ? Claim::Tested : Claim::Busy;
        }
        }
        // Kept open to the end of the process, and with it the lock, unless
        // a replacement renamed another file over the name meanwhile.
        if (same_file(fd, path)) {
            add_claimed_list(path);
            return Claim::Taken;
        }
        close_file(fd);
    }
    return Claim::Busy;
}

Replaced replace_file(const char* path, std::string_view bytes, bool replace, std::string& error)
{
    if (is_claimed_list(path))
        remove_leftovers(path);
    std::string temp = new_file_template(path);
    // mkstemp: created exclusively, under a name drawn at random.
    int fd = make_unique_file(temp);
    if (fd < 0) {
        error = std::string("cannot make a new file beside it: ") + std::strerror(errno);
        return Replaced::Failed;
    }
    const char* step = nullptr;
    int mode = permissions_for(path);
    if (mode < 0)
        step = "cannot read its permissions";
    else if (!set_permissions(fd, mode))
        step = "cannot set its permissions";
    else if (!write_all(fd, bytes.data(), bytes.size()))
        step = "cannot write it";
    else if (!sync_file(fd))
        step = "cannot flush it to the disk";
    int saved = errno;
    if (!close_written(fd) && step == nullptr) {
        step = "cannot write it";
        saved = errno;
    }
    bool linked = false;
    if (step == nullptr && !publish(temp.c_str(), path, replace, linked)) {
        step = "cannot put it in place";
        saved = errno;
    }
    if (step != nullptr) {
        remove_file(temp.c_str());
        error = std::string(step) + ": " + std::strerror(saved);
        return Replaced::Failed;
    }
    // The list is in place under both names; a second name left behind
    // would be taken for a list that never got there.
    if (linked && !remove_file(temp.c_str()) && !remove_file(temp.c_str())) {
        error = "the new file beside it, " + temp + ", cannot be removed: " + std::strerror(errno);
        return Replaced::InPlaceBut;
    }
    // The rename itself reaches the disk with the folder's entry.
    std::string folder = folder_of(path);
    int folder_fd = open_folder(folder.c_str());
    bool flushed = folder_fd >= 0 && sync_file(folder_fd);
    saved = errno;
    if (folder_fd >= 0)
        close_file(folder_fd);
    if (!flushed) {
        error = std::string("its folder cannot be flushed to the disk, so a power cut may bring back the old "
                            "list: ") +
                std::strerror(saved);
        return Replaced::InPlaceBut;
    }
    return Replaced::Done;
}
