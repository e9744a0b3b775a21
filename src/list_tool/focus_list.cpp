// focus N: the entries not yet remembered first, so that the next test
// starts with them; each group keeps its order.
#include <algorithm>

#include "change.h"
#include "commands.h"
#include "text.h"
#include "wordlist/wordlist.h"

namespace {

bool not_yet_remembered(const PlacedLine& line)
{
    return line.not_remembered != 0;
}

}  // namespace

int focus_list(int list)
{
    std::ptrdiff_t moved = 0;
    bool in_place = true;
    int status = reorder_list(list, [&](std::vector<PlacedLine>& lines, std::string_view) {
        moved = std::count_if(lines.begin(), lines.end(), not_yet_remembered);
        // Asked before the partition, after which it would hold for any list. It also holds where
        // no entry is unremembered, so the messages below test for a count of zero first.
        in_place = std::is_partitioned(lines.begin(), lines.end(), not_yet_remembered);
        // With A and C remembered, B and D not, the order A B C D becomes B D A C; std::partition
        // could give D before B.
        std::stable_partition(lines.begin(), lines.end(), not_yet_remembered);
    });
    // Any other status goes back before the counts are put into a message.
    if (status != EXIT_DONE)
        return status;
    std::string words = std::to_string(moved) + (moved == 1 ? " word" : " words") + " not yet remembered";
    if (moved == 0)
        complain(list_path(list) + ": every word is remembered, so none moved");
    else if (in_place)
        complain(list_path(list) + ": its " + words + (moved == 1 ? " is" : " are") + " at the top already");
    else
        complain(list_path(list) + ": its " + words + (moved == 1 ? " is" : " are") + " now at the top");
    return status;
}
