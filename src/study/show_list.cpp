/*
 * Shows every entry of a list between rules, reading through the caller's entry.
 */
#include "listing.h"
#include "messages/messages.h"
#include "study.h"

constexpr auto every_entry = [](const EntryView&) { return true; };

void show_list(Console& con, const std::string& path, WordEntry& entry)
{
    ListFile file;
    if (!open_list(file, path, FileAccess::Read))
        write_text(con, LIST_NOT_OPENED);  // and on, as for a list without lines
    write_text(con, "\n");
    // The status is not asked for, as format_entry uses only number and word.
    write_framed_entries<NUMBER_AND_WORD>(con, file, entry, every_entry);
    write_text(con, LIST_END);
}
