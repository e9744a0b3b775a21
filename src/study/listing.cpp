/*
 * Formats a single entry through one put, with the default Narrow vectors.
 */
#include "listing.h"

void write_entry(Console& con, const WordEntry& entry, bool indented)
{
    write_lines(con, ENTRY_ROOM,
                [&](auto put) { put([&](char* out) { return format_entry(out, view_of(entry), indented); }); });
}
