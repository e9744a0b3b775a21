// The claim on a list that every command changing it takes first: none
// replaces or resets a list that a test of the drill has open, whose
// later answers would go to the file taken away, nor one that another run
// of zelta-list is changing; nor a list that would not stay the file its
// learner knows. And the replacement of a list, told the one way for each
// way it ends.
#include "change.h"

#include <cstring>
#include <utility>

#include "text.h"

bool may_follow(const std::string& path, bool& exists)
{
    FollowedName followed = follow_links(path.c_str());
    exists = followed.leads_to == LeadsTo::Regular;
    switch (followed.leads_to) {
    case LeadsTo::Missing:
    case LeadsTo::Regular:
        return true;
    case LeadsTo::NotRegular:
        complain(path + " is not a regular file, and is left as it is");
        return false;
    case LeadsTo::Dangling:
        complain(path + " is a symbolic link to " + followed.file +
                 ", where there is no file, so nothing is written: make the list there, or remove the link");
        return false;
    case LeadsTo::OtherOwner:
        complain(path +
                 (followed.link == path ? " is a symbolic link" : " leads through the symbolic link " + followed.link) +
                 " to " + followed.file +
                 ", whose owner is not the link's, so it is left as it is: another user's link could lead a "
                 "change to a file that is no list; the file's owner may make the link anew");
        return false;
    case LeadsTo::TooManyLinks:
        complain(path + " leads through more symbolic links than the system follows, and is left as it is");
        return false;
    case LeadsTo::Unknown:
        break;
    }
    complain(path + ": cannot tell what it is: " + std::strerror(followed.error));
    return false;
}

namespace {

// Whether `claim` lets a change of list `path` go on, or says why not; a
// list not there yet is no refusal where `may_be_missing`.
bool may_go_on(const std::string& path, Claim claim, bool may_be_missing)
{
    switch (claim) {
    case Claim::Taken:
        return true;
    case Claim::Tested:
        complain(path + " is being tested by zelta; end the test first");
        return false;
    case Claim::Busy:
        complain(path + " is being changed by another run of zelta-list; try again once it has ended");
        return false;
    case Claim::Unlocked:
        complain(path + " cannot be locked against a test of zelta, and is left as it is; try again once no test "
                        "has it open");
        return false;
    case Claim::ReadOnly:
        complain(path + " is read-only, and is left as it is; if you mean to change it, make it writable first (" +
                 make_writable_command(path) + ")");
        return false;
    case Claim::HardLinked:
        complain(path + " has other names (hard links), which would keep the old words once it is replaced, so it "
                        "is left as it is; make them symbolic links to it, which zelta-list follows, or make this "
                        "name a copy of its own");
        return false;
    case Claim::OtherOwner:
        complain(path + " belongs to a user or a group that this user cannot give the new file that replaces it, "
                        "so it is left as it is; its owner as a member of its group, or root, can change it");
        return false;
    case Claim::Missing:
        if (may_be_missing)
            return true;
        break;
    case Claim::Failed:
        break;
    }
    complain(path + ": " + why_not_opened(path, FileAccess::Read));
    return false;
}

}  // namespace

bool claim_for_change(const std::string& path, bool may_be_missing, Change change)
{
    bool exists = false;
    return may_follow(path, exists) && may_go_on(path, claim_list(path.c_str(), change), may_be_missing);
}

bool may_change(const std::string& path, Change change)
{
    bool exists = false;
    return may_follow(path, exists) && may_go_on(path, look_before_change(path.c_str(), change), false);
}

bool list_exists(const std::string& path)
{
    return follow_links(path.c_str()).leads_to == LeadsTo::Regular;
}

Replaced replace_list(const std::string& path, std::string_view bytes, bool replace)
{
    bool given = false;
    return replace_list(
        path, [&] { return std::exchange(given, true) ? std::string_view() : bytes; }, replace);
}

Replaced replace_list(const std::string& path, const NextPiece& bytes, bool replace)
{
    std::string error;
    Replaced replaced = replace_file(path.c_str(), bytes, replace, error);
    switch (replaced) {
    case Replaced::Done:
        break;
    case Replaced::Failed:
        complain(path + " not written: " + error);
        break;
    case Replaced::InPlaceLaterStepFailed:
        complain(path + " is written, but " + error);
        break;
    }
    return replaced;
}
