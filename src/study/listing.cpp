#include "listing.h"

void write_entry(Console& con, const WordEntry& entry, bool indented)
{
    if (char* out = output_space(con, ENTRY_ROOM))
        output_commit(con, format_entry(out, entry, indented));
}
