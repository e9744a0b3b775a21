// focus N: the entries not yet remembered first, so that the next test
// starts with them; each group keeps its order.
#include <algorithm>

#include "list_tool.h"

int focus_list(int list)
{
    return reorder_list(list, [](std::vector<ListLine>& lines) {
        std::stable_partition(lines.begin(), lines.end(),
                              [](const ListLine& line) { return marked_not_remembered(line.entry.status); });
    });
}
