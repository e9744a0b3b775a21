// A change keeps a list the file its learner knows: every name of it, its
// owner, group and permissions, its extended attributes; and a list made
// read-only is changed by none.
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "scripted_editor.h"
#include "tool_session.h"

namespace {

namespace fs = std::filesystem;

const std::string LIST = "1,apple,OK\r\n2,bread,NO\r\n3,cake,OK\r\n4,dog,NO\r\n";
const std::string FOCUSED = "2,bread,NO\r\n4,dog,NO\r\n1,apple,OK\r\n3,cake,OK\r\n";
const std::string MADE = "1,egg,NO\r\n2,fig,OK\r\n";
const std::string WORDS = "egg\nfig\tOK\n";

// The user that tests run changes as, where they run as root.
constexpr uid_t NOBODY = 65534;

// Each command that replaces list 1, and what it leaves there.
struct Replacement {
    std::vector<std::string> arguments;
    std::string after;  // empty: a permutation of LIST, for shuffle
};
const Replacement REPLACEMENTS[] = {
    {{"new", "1", "--force", "words"}, MADE},
    {{"focus", "1"}, FOCUSED},
    {{"shuffle", "1", "--seed", "9"}, ""},
    {{"add", "1", "egg"}, LIST + "5,egg,NO\r\n"},
    // The editor (VISUAL) writes WORDS over the list's text.
    {{"edit", "1"}, MADE},
};

struct stat stat_of(const fs::path& path, bool follow = true)
{
    struct stat info = {};
    EXPECT_EQ(follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// What applies to the Windows build too, under Wine: other names, and the
// read-only attribute that a mode without the owner's write bit gives.
class ListRefusals : public ToolSession {
  protected:
    void SetUp() override
    {
        put("words", WORDS);
        ::setenv("VISUAL", editor_.command().c_str(), 1);
    }
    void TearDown() override { ::unsetenv("VISUAL"); }

    ScriptedEditor editor_{{writes(WORDS)}};

    // Replaced as `replacement` says, with status 0.
    void expect_replaced(const Replacement& replacement, const fs::path& list)
    {
        RunResult run = tool(replacement.arguments);
        EXPECT_EQ(run.exit_status, 0) << run.errors;
        std::string now = read_file(list);
        if (replacement.after.empty()) {
            EXPECT_NE(now, LIST);
            EXPECT_EQ(now.size(), LIST.size());
        } else {
            EXPECT_TRUE(same_bytes(replacement.after, now));
        }
    }

    // Each replacement refused with `refusal`, `list` as it was, nothing left.
    void expect_each_refused(const std::string& refusal, const std::string& list = "zelta_list1.txt")
    {
        const std::string before = get(list);
        const std::vector<std::string> left = names();
        for (const Replacement& replacement : REPLACEMENTS) {
            SCOPED_TRACE(replacement.arguments[0]);
            RunResult refused = tool(replacement.arguments);
            EXPECT_EQ(refused.exit_status, 1);
            EXPECT_EQ(refused.errors, "zelta-list: " + refusal + "\n");
            EXPECT_TRUE(same_bytes(before, get(list)));
            EXPECT_EQ(names(), left);
        }
    }
};

class ListNames : public ListRefusals {
  protected:
    void SetUp() override
    {
        if (!native_program())
            GTEST_SKIP() << "links, owners and modes of the files of a native program";
        ListRefusals::SetUp();
    }
};

TEST_F(ListNames, TheFileThatALinkLeadsToIsReplacedInItsOwnFolderAndTheLinkStays)
{
    // A list kept in a synced folder, linked into the working one: one
    // link relative, one absolute, and one through a second link whose
    // target is taken from its own folder.
    fs::create_directory(file("sync"));
    for (const Replacement& replacement : REPLACEMENTS) {
        SCOPED_TRACE(replacement.arguments[0]);
        struct Link {
            std::string target;  // of zelta_list1.txt
            std::string file;    // the list it leads to
        } links[] = {
            {"sync/e.txt", "sync/e.txt"},
            {file("sync/e.txt").string(), "sync/e.txt"},
            {"sync/hop", "sync/f.txt"},
        };
        fs::create_symlink("f.txt", file("sync/hop"));
        put("sync/f.txt", LIST);
        for (const Link& link : links) {
            SCOPED_TRACE(link.target);
            put(link.file, LIST);
            fs::remove(file("zelta_list1.txt"));
            fs::create_symlink(link.target, file("zelta_list1.txt"));
            expect_replaced(replacement, file(link.file));
            EXPECT_TRUE(fs::is_symlink(file("zelta_list1.txt")));
            EXPECT_EQ(fs::read_symlink(file("zelta_list1.txt")).string(), link.target);
            EXPECT_EQ(list(1), read_file(file(link.file)));
            EXPECT_EQ(names(), (std::vector<std::string>{"sync", "words", "zelta_list1.txt"}));
            std::vector<std::string> synced;
            for (const fs::directory_entry& entry : fs::directory_iterator(file("sync")))
                synced.push_back(entry.path().filename().string());
            std::sort(synced.begin(), synced.end());
            EXPECT_EQ(synced, (std::vector<std::string>{"e.txt", "f.txt", "hop"}));
        }
        fs::remove(file("sync/hop"));
    }
    // reset writes through the link, as the drill does.
    put("sync/e.txt", LIST);
    fs::remove(file("zelta_list1.txt"));
    fs::create_symlink("sync/e.txt", file("zelta_list1.txt"));
    EXPECT_EQ(tool({"reset", "1"}).exit_status, 0);
    EXPECT_EQ(get("sync/e.txt"), "1,apple,NO\r\n2,bread,NO\r\n3,cake,NO\r\n4,dog,NO\r\n");
}

// The file is made beside the file the link leads to, whatever file system
// that is on: the rename never crosses from one to another.
TEST_F(ListNames, TheNewFileIsMadeBesideTheFileNotBesideTheLink)
{
    fs::path elsewhere = fs::path("/dev/shm");
    if (!fs::is_directory(elsewhere) || ::access(elsewhere.c_str(), W_OK) != 0)
        GTEST_SKIP() << "needs /dev/shm, a file system of its own, to write in";
    TempDir other_folder;
    fs::path folder = elsewhere / other_folder.path().filename();
    fs::create_directory(folder);
    put_list(2, LIST);
    write_file(folder / "e.txt", LIST);
    fs::create_symlink(folder / "e.txt", file("zelta_list1.txt"));
    RunResult focused = tool({"focus", "1"});
    EXPECT_EQ(focused.exit_status, 0) << focused.errors;
    EXPECT_TRUE(same_bytes(FOCUSED, read_file(folder / "e.txt")));
    EXPECT_TRUE(fs::is_symlink(file("zelta_list1.txt")));
    std::vector<std::string> there;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        there.push_back(entry.path().filename().string());
    EXPECT_EQ(there, std::vector<std::string>{"e.txt"});
    fs::remove_all(folder);
}

TEST_F(ListNames, ALinkThatLeadsNowhereIsRefusedAndNothingIsMadeThere)
{
    fs::create_symlink("nowhere.txt", file("zelta_list1.txt"));
    const std::string refusal = "zelta_list1.txt is a symbolic link to nowhere.txt, where there is no file, so "
                                "nothing is written: make the list there, or remove the link";
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"new", "1", "words"},
                                                      {"new", "1", "--force", "words"},
                                                      {"focus", "1"},
                                                      {"shuffle", "1"},
                                                      {"reset", "1"}}) {
        SCOPED_TRACE(arguments[0]);
        RunResult refused = tool(arguments);
        EXPECT_EQ(refused.exit_status, 1);
        EXPECT_EQ(refused.errors.substr(0, refused.errors.find('\n')), "zelta-list: " + refusal);
        EXPECT_EQ(names(), (std::vector<std::string>{"words", "zelta_list1.txt"}));
        EXPECT_TRUE(fs::is_symlink(file("zelta_list1.txt")));
    }
}

TEST_F(ListNames, LinksInALoopAreRefused)
{
    fs::create_symlink("loop-a", file("zelta_list1.txt"));
    fs::create_symlink("loop-b", file("loop-a"));
    fs::create_symlink("loop-a", file("loop-b"));
    RunResult refused = tool({"focus", "1"});
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_EQ(refused.errors, "zelta-list: zelta_list1.txt leads through more symbolic links than the system "
                              "follows, and is left as it is\n");
}

// A link of one user to another's file, which the learner did not make:
// root's change must not be led by it.
TEST_F(ListNames, ALinkWhoseOwnerIsNotTheFilesIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to give a link and its file two owners";
    fs::create_directory(file("sync"));
    put("sync/e.txt", LIST);
    fs::create_symlink("f.txt", file("sync/hop"));
    put("sync/f.txt", LIST);
    struct Case {
        std::string target;
        fs::path other_owner;  // the one link or file given to another user
        std::string refusal;
    } cases[] = {
        {"sync/e.txt", "zelta_list1.txt",
         "zelta_list1.txt is a symbolic link to sync/e.txt, whose owner is not the link's, so it is left as it is: "
         "another user's link could lead a change to a file that is no list; the file's owner may make the link "
         "anew"},
        {"sync/e.txt", "sync/e.txt",
         "zelta_list1.txt is a symbolic link to sync/e.txt, whose owner is not the link's, so it is left as it is: "
         "another user's link could lead a change to a file that is no list; the file's owner may make the link "
         "anew"},
        {"sync/hop", "sync/hop",
         "zelta_list1.txt leads through the symbolic link sync/hop to sync/f.txt, whose owner is not the link's, so "
         "it is left as it is: another user's link could lead a change to a file that is no list; the file's owner "
         "may make the link anew"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target + ", " + c.other_owner.string());
        fs::remove(file("zelta_list1.txt"));
        fs::create_symlink(c.target, file("zelta_list1.txt"));
        ASSERT_EQ(::lchown(file(c.other_owner).c_str(), NOBODY, NOBODY), 0);
        expect_each_refused(c.refusal, c.target == "sync/hop" ? "sync/f.txt" : "sync/e.txt");
        RunResult reset = tool({"reset", "1"});
        EXPECT_EQ(reset.exit_status, 1);
        EXPECT_EQ(reset.errors, "zelta-list: " + c.refusal + "\n");
        ASSERT_EQ(::lchown(file(c.other_owner).c_str(), 0, 0), 0);
    }
    // The drill and the reports read through any link, as they always have.
    EXPECT_EQ(tool({"export", "1"}).exit_status, 0);
}

TEST_F(ListNames, OnlyThePermissionBitsAreKept)
{
    for (const Replacement& replacement : REPLACEMENTS) {
        SCOPED_TRACE(replacement.arguments[0]);
        for (mode_t mode : {0640, 0604, 06750 | 01000}) {
            SCOPED_TRACE(mode);
            put_list(1, LIST);
            ASSERT_EQ(::chmod(file("zelta_list1.txt").c_str(), mode), 0);
            expect_replaced(replacement, file("zelta_list1.txt"));
            EXPECT_EQ(stat_of(file("zelta_list1.txt")).st_mode & 07777, mode & 0777);
        }
    }
}

// root changing a learner's list leaves it the learner's, who can still
// read it and test it.
TEST_F(ListNames, RootKeepsTheOwnerAndTheGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to change a list of another user";
    for (const Replacement& replacement : REPLACEMENTS) {
        SCOPED_TRACE(replacement.arguments[0]);
        for (gid_t group : {gid_t{NOBODY}, gid_t{0}}) {
            put_list(1, LIST);
            ASSERT_EQ(::chown(file("zelta_list1.txt").c_str(), NOBODY, group), 0);
            ASSERT_EQ(::chmod(file("zelta_list1.txt").c_str(), 0600), 0);
            expect_replaced(replacement, file("zelta_list1.txt"));
            struct stat info = stat_of(file("zelta_list1.txt"));
            EXPECT_EQ(info.st_uid, NOBODY);
            EXPECT_EQ(info.st_gid, group);
            EXPECT_EQ(info.st_mode & 07777, 0600u);
        }
    }
    RunResult stats = tool_unprivileged({"stats", "1"}, dir_.path());
    EXPECT_EQ(stats.exit_status, 0) << stats.errors;
}

// A learner who is not root cannot give a new file to another user or to
// a group of which they are no member (nobody's own list of root's group
// among them): the list is left as it is, before anything is written.
TEST_F(ListNames, AListOfAnotherOwnerOrGroupIsLeftAsItIs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to make a list of another user";
    fs::permissions(dir_.path(), fs::perms::all);
    for (uid_t owner : {uid_t{0}, uid_t{NOBODY}}) {
        SCOPED_TRACE(owner);
        for (const Replacement& replacement : REPLACEMENTS) {
            SCOPED_TRACE(replacement.arguments[0]);
            put_list(1, LIST);
            ASSERT_EQ(::chown(file("zelta_list1.txt").c_str(), owner, 0), 0);
            ASSERT_EQ(::chmod(file("zelta_list1.txt").c_str(), 0666), 0);
            RunResult refused = tool_unprivileged(replacement.arguments, dir_.path());
            EXPECT_EQ(refused.exit_status, 1);
            EXPECT_EQ(refused.errors, "zelta-list: zelta_list1.txt belongs to a user or a group that this user cannot "
                                      "give the new file that replaces it, so it is left as it is; its owner as a "
                                      "member of its group, or root, can change it\n");
            EXPECT_EQ(list(1), LIST);
            EXPECT_EQ(stat_of(file("zelta_list1.txt")).st_uid, owner);
            EXPECT_EQ(names(), (std::vector<std::string>{"words", "zelta_list1.txt"}));
        }
    }
}

// The binary form of a POSIX access list that gives user `uid` read and
// write besides the owner, group and others.
std::string access_list_for(uid_t uid)
{
    struct Entry {
        std::uint16_t tag, permissions;
        std::uint32_t id;
    };
    constexpr std::uint32_t VERSION = 2, UNDEFINED = 0xFFFFFFFF;
    const Entry entries[] = {
        {0x01, 6, UNDEFINED}, {0x02, 6, uid}, {0x04, 4, UNDEFINED}, {0x10, 6, UNDEFINED}, {0x20, 4, UNDEFINED}};
    std::string bytes(reinterpret_cast<const char*>(&VERSION), sizeof VERSION);
    for (const Entry& entry : entries)
        bytes.append(reinterpret_cast<const char*>(&entry), sizeof entry);
    return bytes;
}

std::string attribute(const fs::path& path, const char* name)
{
    char value[256];
    ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? "(none)" : std::string(value, static_cast<std::size_t>(size));
}

TEST_F(ListNames, ItsOwnAttributesAndItsAccessListAreKept)
{
    const std::string acl = access_list_for(NOBODY);
    for (const Replacement& replacement : REPLACEMENTS) {
        SCOPED_TRACE(replacement.arguments[0]);
        put_list(1, LIST);
        const fs::path list = file("zelta_list1.txt");
        if (::setxattr(list.c_str(), "user.zelta.note", "mine", 4, 0) != 0)
            GTEST_SKIP() << "the temporary folder's file system keeps no extended attributes";
        bool has_acl = ::setxattr(list.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
        // Only root may set those of the trusted namespace, which are not the learner's.
        bool has_trusted = ::setxattr(list.c_str(), "trusted.zelta", "system", 6, 0) == 0;
        expect_replaced(replacement, list);
        EXPECT_EQ(attribute(list, "user.zelta.note"), "mine");
        if (has_acl) {
            EXPECT_TRUE(same_bytes(acl, attribute(list, "system.posix_acl_access")));
        }
        if (has_trusted) {
            EXPECT_EQ(attribute(list, "trusted.zelta"), "(none)");
        }
    }
}

// A second name that a run of new could not remove after putting its list
// in place by it: check names it, and the next change removes it rather
// than taking the list for one with other names of the learner's.
TEST_F(ListNames, ASecondNameThatNewLeftIsRemovedByTheNextChange)
{
    const std::string second = "zelta_list1.txt.new-by-zelta-list-Ab12Cd";
    for (const Replacement& replacement : REPLACEMENTS) {
        SCOPED_TRACE(replacement.arguments[0]);
        put_list(1, LIST);
        fs::create_hard_link(file("zelta_list1.txt"), file(second));
        RunResult checked = tool({"check", "1"});
        EXPECT_EQ(checked.exit_status, 0);
        EXPECT_NE(checked.output.find(second), std::string::npos) << checked.output;
        expect_replaced(replacement, file("zelta_list1.txt"));
        EXPECT_EQ(names(), (std::vector<std::string>{"words", "zelta_list1.txt"}));
    }
}

TEST_F(ListRefusals, AListWithOtherNamesIsRefusedByEveryReplacementAndResetInPlace)
{
    put_list(1, LIST);
    fs::create_hard_link(file("zelta_list1.txt"), file("kept-elsewhere.txt"));
    expect_each_refused("zelta_list1.txt has other names (hard links), which would keep the old words once it is "
                        "replaced, so it is left as it is; make them symbolic links to it, which zelta-list follows, "
                        "or make this name a copy of its own");
    EXPECT_EQ(fs::hard_link_count(file("zelta_list1.txt")), 2u);

    // reset writes into the file itself, which every name shares.
    RunResult reset = tool({"reset", "1"});
    EXPECT_EQ(reset.exit_status, 0) << reset.errors;
    EXPECT_EQ(get("kept-elsewhere.txt"), "1,apple,NO\r\n2,bread,NO\r\n3,cake,NO\r\n4,dog,NO\r\n");
    EXPECT_EQ(fs::hard_link_count(file("zelta_list1.txt")), 2u);

    // Over a range, the refusal of one list writes none.
    std::string words;
    for (int i = 1; i <= 61; ++i)
        words += "w" + std::to_string(i) + "\n";
    put("words", words);
    fs::rename(file("zelta_list1.txt"), file("zelta_list2.txt"));
    put_list(1, LIST);
    RunResult range = tool({"new", "1-2", "--force", "words"});
    EXPECT_EQ(range.exit_status, 1);
    EXPECT_NE(range.errors.find("zelta_list2.txt has other names"), std::string::npos) << range.errors;
    EXPECT_EQ(list(1), LIST);
}

// The Windows build, under Wine: a new file in a list's place keeps the
// list's attributes, as attrib shows them.
TEST_F(ListRefusals, AReplacementKeepsTheAttributesOfAWindowsFile)
{
    if (native_program())
        GTEST_SKIP() << "the attributes of a Windows file, which Wine's attrib sets";
    // attrib, run by the Wine that runs zelta-list.exe.
    auto attrib = [&](const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {list_tool().front(), "attrib"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return run_program(command, dir_.path(), "").output;
    };
    for (const Replacement& replacement : REPLACEMENTS) {
        SCOPED_TRACE(replacement.arguments[0]);
        put_list(1, LIST);
        attrib({"+h", "zelta_list1.txt"});
        ASSERT_EQ(attrib({"zelta_list1.txt"}).substr(0, 5), "A   H");
        expect_replaced(replacement, file("zelta_list1.txt"));
        EXPECT_EQ(attrib({"zelta_list1.txt"}).substr(0, 5), "A   H");
        EXPECT_EQ(names(), (std::vector<std::string>{"words", "zelta_list1.txt"}));
    }
}

TEST_F(ListRefusals, AReadOnlyListIsRefusedByEveryChangeWhoeverRunsIt)
{
    const std::vector<std::string> changes[] = {
        {"new", "1", "--force", "words"}, {"focus", "1"}, {"shuffle", "1"}, {"reset", "1"}};
    const std::string refusal = "zelta-list: zelta_list1.txt is read-only, and is left as it is; if you mean to "
                                "change it, make it writable first (" +
                                std::string(native_program() ? "chmod u+w" : "attrib -r") + " zelta_list1.txt)\n";
    // Its owner may not write it, though others may; Wine takes a file for
    // read-only where nobody may write it.
    std::vector<mode_t> modes = {0444, 0400};
    if (native_program())
        modes.push_back(0466);
    for (mode_t mode : modes) {
        SCOPED_TRACE(mode);
        put_list(1, LIST);
        ASSERT_EQ(::chmod(file("zelta_list1.txt").c_str(), mode), 0);
        for (const std::vector<std::string>& change : changes) {
            SCOPED_TRACE(change[0]);
            RunResult refused = tool(change);
            EXPECT_EQ(refused.exit_status, 1);
            EXPECT_EQ(refused.errors, refusal);
            EXPECT_EQ(list(1), LIST);
            if (::geteuid() == 0 && native_program()) {
                ASSERT_EQ(::chown(file("zelta_list1.txt").c_str(), NOBODY, NOBODY), 0);
                RunResult by_owner = tool_unprivileged(change, dir_.path());
                EXPECT_EQ(by_owner.errors, refusal);
                ASSERT_EQ(::chown(file("zelta_list1.txt").c_str(), 0, 0), 0);
            }
        }
        EXPECT_EQ(names(), (std::vector<std::string>{"words", "zelta_list1.txt"}));
    }
    // Made writable, it is a list to change.
    ASSERT_EQ(::chmod(file("zelta_list1.txt").c_str(), 0644), 0);
    EXPECT_EQ(tool({"focus", "1"}).exit_status, 0);
    EXPECT_TRUE(same_bytes(FOCUSED, list(1)));
}

}  // namespace
