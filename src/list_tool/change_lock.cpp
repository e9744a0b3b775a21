// The claim on a list that every command changing it takes first: none
// replaces or resets a list that a test of the drill has open, whose
// later answers would go to the file taken away, nor one that another run
// of zelta-list is changing.
#include "list_tool.h"

bool claim_for_change(const std::string& path, bool may_be_missing)
{
    switch (claim_list(path.c_str())) {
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
    case Claim::Missing:
        if (may_be_missing)
            return true;
        break;
    case Claim::Failed:
        break;
    }
    complain(path + ": " + why_not_opened(path, ListAccess::ReadOnly));
    return false;
}
