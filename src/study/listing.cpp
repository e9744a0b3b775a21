#include "listing.h"

#include "messages/messages.h"

void write_entry(Console& con, const WordEntry& entry)
{
    write_padded(con, entry.number, NUMBER_COLUMN_WIDTH);
    write_text(con, "  ");
    write_text(con, entry.word);
    write_text(con, "\n");
}

void write_framed_entries(Console& con, ListFile& file, WordEntry& entry, int fields, bool (*shown)(const WordEntry&))
{
    write_rule(con, LIST_RULE_WIDTH);
    write_text(con, "\n");
    while (read_entry(file, entry, fields)) {
        if (shown(entry)) {
            write_text(con, " ");
            write_entry(con, entry);
        }
    }
    write_text(con, "\n");
    write_rule(con, LIST_RULE_WIDTH);
}
