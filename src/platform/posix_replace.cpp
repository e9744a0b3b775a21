// Claiming a list and replacing it whole on POSIX, from the calls of
// posix.cpp and posix_tool.cpp: an exclusive flock on the list, which no
// test's shared one allows, and rename(2) of a new file over it that is
// the old one's in all but its bytes.
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform.h"
#include "system_calls.h"

namespace {

// Tries to claim a list whose name a replacement renames over from
// under a lock: how often it opens the name again.
constexpr int CLAIM_TRIES = 8;
// How often a shared lock beside the claim's own is looked at before the
// list is taken for one under test: another run that looks as this one
// does holds one too, for a moment.
constexpr int TEST_LOOKS = 3;
static_assert(TEST_LOOKS < CLAIM_TRIES);

// As Linux follows at most 40 symbolic links in a row.
constexpr std::size_t LINKS_MAX = 40;

// The permission bit of the owner's writing: a list without it is read-only.
constexpr int OWNER_WRITE = 0200;

// Only root gives a file to another user, and only a member to another group.
constexpr const char* OWNER_REMEDY = "; its owner as a member of its group, or root, can change it";

// The new file beside `path`, as mkstemp names it: a name no learner
// would give a file of their own, as the leftovers of it are removed.
constexpr const char* NEW_FILE_SUFFIX = ".new-by-zelta-list-";
constexpr std::size_t NEW_FILE_RANDOM = 6;
// How often a new file is made again when another run's sweep took it
// first: a sweep takes one only in the moment before it is held.
constexpr int NEW_FILE_TRIES = 4;

std::string new_file_template(const std::string& path)
{
    return path + NEW_FILE_SUFFIX + std::string(NEW_FILE_RANDOM, 'X');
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

// `name` in the folder of `path`, said as `path` is.
std::string beside(const std::string& path, const std::string& name)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? name : path.substr(0, slash + 1) + name;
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

// Each name beside `file` that a new file of it is made under, opened
// to read: `each(name, fd)`.
template <typename Each> void for_each_new_file_name(const std::string& file, Each each)
{
    std::string prefix = file_name_of(file) + NEW_FILE_SUFFIX;
    for (const std::string& name : names_in_folder(folder_of(file).c_str())) {
        if (name.compare(0, prefix.size(), prefix) != 0 || !is_random_part(name.substr(prefix.size())))
            continue;
        std::string candidate = beside(file, name);
        int fd = open_existing_file(candidate.c_str(), FileAccess::Read);
        if (fd < 0)
            continue;
        each(candidate, fd);
        close_file(fd);
    }
}

// Each new file beside `file` that no run holds, given to `each` while
// this process holds it. A run holds its own new file from when it makes
// it to its rename; a killed run's lock went with it. A file system that
// takes no locks tells neither, and such files are left.
template <typename Each> void for_each_leftover(const std::string& file, Each each)
{
    for_each_new_file_name(file, [&](const std::string& candidate, int fd) {
        // The name must still be that file: a run may rename its own meanwhile.
        if (lock_file(fd, true) == LockState::Taken && same_file(fd, candidate.c_str()))
            each(candidate);
    });
}

// Each second name of the list `fd` has open, beside `file`, that a run of
// new put it in place by (link(2)) and could not remove after: a new
// file's name, on the list's own file. The claim on the list shuts out
// every run that could still be using one, as it holds that same file.
template <typename Each> void for_each_second_name(const std::string& file, int fd, Each each)
{
    for_each_new_file_name(file, [&](const std::string& candidate, int) {
        if (same_file(fd, candidate.c_str()))
            each(candidate);
    });
}

// `target`, as the link `link` holds it, as a path from the working
// folder: a relative one is taken from the link's own folder.
std::string target_path(const std::string& link, const std::string& target)
{
    if (target.empty() || target.front() == '/')
        return target;
    return beside(link, target);
}

// The errors of link(2) that mean that the file system has no hard links
// (FAT, some network file systems); any other is a failure.
bool means_no_links(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS;
}

// The new name takes `path`'s place. Without `replace`, link(2) puts it
// there only if nothing is there yet, which rename(2) cannot promise; a
// file system without links falls back to a rename after a look.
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
    if (!means_no_links(errno))
        return false;
    if (file_kind(path) != FileKind::Missing) {
        errno = EEXIST;
        return false;
    }
    return rename_file(temp, path);
}

// What a list keeps of its extended attributes: the learner's own, and
// its access list. The system sets its own (security. labels) on a new file.
bool is_kept_attribute(const std::string& name)
{
    return name.starts_with("user.") || name == "system.posix_acl_access";
}

bool copy_attributes(int from, int to)
{
    std::vector<std::string> names;
    if (!attribute_names(from, names))
        return false;
    for (const std::string& name : names) {
        std::string value;
        if (is_kept_attribute(name) && (!read_attribute(from, name, value) || !write_attribute(to, name, value)))
            return false;
    }
    return true;
}

// A step of a replacement that failed: what it was, and what to do.
struct Step {
    const char* failed = nullptr;
    const char* remedy = "";
    bool says_the_error = true;  // the system's words for the error follow what failed
};

// The new file `fd` made the old one's (`old_fd`; none for a new list) in
// all but its bytes, then given them and flushed to the disk.
Step prepare_new_file(int fd, int old_fd, const NextPiece& bytes)
{
    if (old_fd < 0) {
        if (!set_permissions(fd, new_file_permissions()))
            return {"cannot set its permissions"};
    } else {
        FileFacts old, made;
        if (!facts_of(old_fd, old) || !facts_of(fd, made))
            return {"cannot read its owner and permissions"};
        if ((old.owner != made.owner || old.group != made.group) && !set_owner(fd, old.owner, old.group))
            return {"cannot give it the list's owner and group", OWNER_REMEDY};
        if (!set_permissions(fd, old.permissions))
            return {"cannot set its permissions"};
        if (!copy_attributes(old_fd, fd))
            return {"cannot copy its extended attributes"};
    }
    for (std::string_view piece = bytes(); !piece.empty(); piece = bytes())
        if (!write_all(fd, piece.data(), piece.size()))
            return {"cannot write it"};
    if (!sync_file(fd))
        return {"cannot flush it to the disk"};
    return {};
}

// A new file beside `file`, made exclusively under a name drawn at random
// (mkstemp), and held until its rename through `holder`, a second
// descriptor that outlives its close: no other run's sweep takes it for a
// killed run's. A sweep that took it before it was held has removed its
// name, and another is made. `holder` is -1 where it cannot be held, and
// the file is then to be removed.
int make_new_file(const std::string& file, std::string& temp, int& holder)
{
    for (int tries = 0;; ++tries) {
        temp = new_file_template(file);
        int fd = make_unique_file(temp);
        if (fd < 0)
            return fd;
        if (lock_new_file(fd) == LockState::Failed || (holder = duplicate(fd)) < 0)
            return fd;
        errno = 0;
        if (same_file(fd, temp.c_str()))
            return fd;
        bool swept = errno == ENOENT;
        close_file(holder);
        holder = -1;
        if (!swept || tries == NEW_FILE_TRIES)
            return fd;
        close_file(fd);
    }
}

// Why the list `fd` has open would be refused a change, or Taken; of its
// names, `second_names` are those that the claim removes.
Claim refusal(int fd, Change change, unsigned long second_names = 0)
{
    FileFacts facts;
    if (!facts_of(fd, facts))
        return Claim::Failed;
    if ((facts.permissions & OWNER_WRITE) == 0)
        return Claim::ReadOnly;
    if (change == Change::InPlace)
        return Claim::Taken;
    if (facts.names - second_names > 1)
        return Claim::HardLinked;
    if (!may_give_owner(facts.owner, facts.group))
        return Claim::OtherOwner;
    return Claim::Taken;
}

// Whether the name that a replacement followed leads to a regular file,
// or to nothing; else `error` says why not.
bool leads_to_a_list(const FollowedName& followed, std::string& error)
{
    if (followed.leads_to == LeadsTo::Unknown) {
        error = std::string("cannot tell what it is: ") + std::strerror(followed.error);
        return false;
    }
    if (followed.leads_to != LeadsTo::Missing && followed.leads_to != LeadsTo::Regular) {
        error = "it leads to no list that may be replaced";
        return false;
    }
    return true;
}

// Removes the new files beside `file` that runs killed half way left.
void remove_leftovers(const std::string& file)
{
    for_each_leftover(file, [](const std::string& leftover) { remove_file(leftover.c_str()); });
}

// A run's new file beside a list, from when it is made to its rename.
struct NewFile {
    std::string name;
    int fd = -1;
    int holder = -1;  // the descriptor that holds it until its rename; -1 where it cannot be held
};

// `made`, just made, given what it keeps of the old file from `old_fd`
// (none for a new list) and `bytes`, closed, and put in `file`'s place;
// `opened` is closed once the old file is of no more use. The step that
// failed, its errno in `saved`, or none; `linked`: the new name is left
// as a second name of the list.
Step write_and_place(const NewFile& made, const std::string& file, int old_fd, int opened, const NextPiece& bytes,
                     bool replace, int& saved, bool& linked)
{
    Step step = made.holder < 0 ? Step{"cannot lock it"} : prepare_new_file(made.fd, old_fd, bytes);
    saved = errno;
    close_file(opened);
    if (!close_written(made.fd) && step.failed == nullptr) {
        step = {"cannot write it"};
        saved = errno;
    }
    if (step.failed == nullptr && !publish(made.name.c_str(), file.c_str(), replace, linked)) {
        saved = errno;
        // Without `replace` the list was missing when the run began.
        step = !replace && saved == EEXIST ? Step{"another program made a file of its name meanwhile",
                                                  "; run the command again to go on from it", false}
                                           : Step{"cannot put it in place"};
    }
    return step;
}

// After `step` failed, with `saved` its errno: `error` says so, and the
// new file is removed, or named where it stays.
void give_up(const NewFile& made, const Step& step, int saved, std::string& error)
{
    error = step.failed;
    if (step.says_the_error)
        error += std::string(": ") + std::strerror(saved);
    error += step.remedy;
    if (!remove_file(made.name.c_str()))
        error += "; its new file, " + made.name + ", cannot be removed (" + std::strerror(errno) +
                 "), and the next change of the list removes it";
    close_file(made.holder);
}

// Once the new file is in `file`'s place: its second name removed where
// it has one, its hold let go, and the folder flushed, for the rename to
// reach the disk.
Replaced finish_replacement(const NewFile& made, const std::string& file, bool linked, std::string& error)
{
    // The list is in place under both names; a second name left behind
    // would be taken for a list that never got there. Tried twice, as a
    // removal may fail for a moment (EINTR, EBUSY on network file systems).
    if (linked && !remove_file(made.name.c_str()) && !remove_file(made.name.c_str())) {
        error = "the new file beside it, " + made.name + ", cannot be removed: " + std::strerror(errno) +
                "; the next change of the list removes it";
        close_file(made.holder);
        return Replaced::InPlaceLaterStepFailed;
    }
    close_file(made.holder);
    int folder_fd = open_folder(folder_of(file).c_str());
    bool flushed = folder_fd >= 0 && sync_file(folder_fd);
    int saved = errno;
    if (folder_fd >= 0)
        close_file(folder_fd);
    if (!flushed) {
        error = std::string("its folder cannot be flushed to the disk, so a power cut may bring back the old "
                            "list: ") +
                std::strerror(saved);
        return Replaced::InPlaceLaterStepFailed;
    }
    return Replaced::Done;
}

// A link passed on the way from a list's name to its file.
struct PassedLink {
    std::string name;
    unsigned owner = 0;
};

// Follows the links from `followed.file`, the name `path`, one by one to
// a name that is no link, whose facts are `facts`; false where that
// cannot be done, with `followed` saying why.
bool follow_each_link(const char* path, FollowedName& followed, std::vector<PassedLink>& links, NameFacts& facts)
{
    for (;;) {
        if (!look_at_name(followed.file.c_str(), facts)) {
            followed.leads_to = LeadsTo::Unknown;
            followed.error = errno;
            return false;
        }
        if (facts.kind != NameKind::Link)
            return true;
        if (links.size() == LINKS_MAX) {
            followed.leads_to = LeadsTo::TooManyLinks;
            followed.link = path;
            return false;
        }
        std::string target;
        if (!read_link(followed.file.c_str(), target)) {
            followed.leads_to = LeadsTo::Unknown;
            followed.error = errno;
            return false;
        }
        links.push_back({followed.file, facts.owner});
        followed.file = target_path(followed.file, target);
    }
}

// What the name at the end of `links`, whose facts are `facts`, is for a
// change; `link` gets the link at fault, where one is.
LeadsTo what_links_lead_to(const NameFacts& facts, const std::vector<PassedLink>& links, std::string& link)
{
    if (facts.kind == NameKind::Missing) {
        link = links.empty() ? "" : links.back().name;
        return links.empty() ? LeadsTo::Missing : LeadsTo::Dangling;
    }
    if (facts.kind == NameKind::Other)
        return LeadsTo::NotRegular;
    for (const PassedLink& passed : links) {
        if (passed.owner != facts.owner) {
            link = passed.name;
            return LeadsTo::OtherOwner;
        }
    }
    return LeadsTo::Regular;
}

// The exclusive lock of a change taken on `fd`, without waiting (Taken),
// or what holds it: another run's exclusive lock (Busy), or a test's
// shared one (Tested).
Claim lock_for_change(int fd)
{
    switch (lock_file(fd, true)) {
    case LockState::Taken:
    case LockState::NoLocks:
        return Claim::Taken;
    case LockState::Failed:
        return Claim::Unlocked;
    case LockState::Held:
        break;
    }
    // Another run holds an exclusive lock, a test a shared one. With a
    // shared lock taken beside a test's, the exclusive one is not taken on
    // the same descriptor: that tells them apart whenever the other run
    // lets go of its own.
    LockState shared = lock_file(fd, false);
    if (shared == LockState::Taken && lock_file(fd, true) == LockState::Taken)
        return Claim::Taken;  // the other run has ended, and no test has it
    if (shared == LockState::Held)
        return Claim::Busy;
    return shared == LockState::Taken ? Claim::Tested : Claim::Unlocked;
}

}  // namespace

FileKind file_kind(const char* path)
{
    NameFacts facts;
    if (!look_at_name(path, facts))
        return FileKind::Other;
    if (facts.kind == NameKind::Missing)
        return FileKind::Missing;
    return facts.kind == NameKind::Regular ? FileKind::Regular : FileKind::Other;
}

FollowedName follow_links(const char* path)
{
    FollowedName followed;
    followed.file = path;
    std::vector<PassedLink> links;
    NameFacts facts;
    if (follow_each_link(path, followed, links, facts))
        followed.leads_to = what_links_lead_to(facts, links, followed.link);
    return followed;
}

std::string make_writable_command(const std::string& path)
{
    return "chmod u+w " + path;
}

Claim claim_list(const char* path, Change change)
{
    for (int tries = 0, looks = 0; tries < CLAIM_TRIES; ++tries) {
        // Open to write where it may be: NFS locks a file exclusively only so.
        int fd = open_existing_file(path, FileAccess::ReadWrite);
        if (fd < 0)
            fd = open_existing_file(path, FileAccess::Read);
        if (fd < 0)
            return file_kind(path) == FileKind::Missing ? Claim::Missing : Claim::Failed;
        Claim locked = lock_for_change(fd);
        if (locked != Claim::Taken) {
            close_file(fd);
            if (locked == Claim::Tested && ++looks < TEST_LOOKS) {
                pause_briefly();
                continue;
            }
            return locked;
        }
        // Kept open to the end of the process, and with it the lock, unless
        // a replacement renamed another file over the name meanwhile.
        if (!same_file(fd, path)) {
            close_file(fd);
            continue;
        }
        Claim refused = refusal(fd, change);
        if (refused == Claim::HardLinked) {
            for_each_second_name(follow_links(path).file, fd,
                                 [](const std::string& name) { remove_file(name.c_str()); });
            refused = refusal(fd, change);
        }
        if (refused != Claim::Taken) {
            close_file(fd);
            return refused;
        }
        add_claimed_list(path, fd);
        return Claim::Taken;
    }
    return Claim::Busy;
}

Claim look_before_change(const char* path, Change change)
{
    int fd = open_existing_file(path, FileAccess::Read);
    if (fd < 0)
        return file_kind(path) == FileKind::Missing ? Claim::Missing : Claim::Failed;
    unsigned long second_names = 0;
    for_each_second_name(follow_links(path).file, fd, [&](const std::string&) { ++second_names; });
    Claim refused = refusal(fd, change, second_names);
    close_file(fd);
    return refused;
}

std::vector<std::string> leftovers_of(const char* path)
{
    std::vector<std::string> found;
    for_each_leftover(follow_links(path).file, [&](const std::string& leftover) { found.push_back(leftover); });
    return found;
}

Replaced replace_file(const char* path, std::string_view bytes, bool replace, std::string& error)
{
    bool given = false;
    return replace_file(
        path, [&] { return std::exchange(given, true) ? std::string_view() : bytes; }, replace, error);
}

Replaced replace_file(const char* path, const NextPiece& bytes, bool replace, std::string& error)
{
    FollowedName followed = follow_links(path);
    if (!leads_to_a_list(followed, error))
        return Replaced::Failed;
    // The links stay: the file at their end is replaced, in its own folder.
    const std::string& file = followed.file;
    remove_leftovers(file);

    // What the new file keeps comes from the claim's descriptor on the old one.
    int old_fd = claimed_descriptor(path);
    int opened = -1;
    if (old_fd < 0 && replace && followed.leads_to == LeadsTo::Regular) {
        old_fd = opened = open_existing_file(file.c_str(), FileAccess::Read);
        if (opened < 0) {
            error = std::string("cannot read its owner and permissions: ") + std::strerror(errno);
            return Replaced::Failed;
        }
    }
    NewFile made;
    made.fd = make_new_file(file, made.name, made.holder);
    if (made.fd < 0) {
        int saved = errno;
        error = std::string("cannot make a new file beside it: ") + std::strerror(saved);
        // The list is replaced by a new file in its folder, not written into.
        if (saved == EACCES)
            error += "; the folder that holds it must be one this user may write in";
        close_file(opened);
        return Replaced::Failed;
    }
    int saved = 0;
    bool linked = false;
    Step step = write_and_place(made, file, old_fd, opened, bytes, replace, saved, linked);
    if (step.failed != nullptr) {
        give_up(made, step, saved, error);
        return Replaced::Failed;
    }
    return finish_replacement(made, file, linked, error);
}
