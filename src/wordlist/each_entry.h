// for_each_entry built into the displays, whose time is nearly all this
// loop: a display runs it inside vectors::with_widest, with the vectors
// that gives. Only the displays include this; others call the one in
// wordlist.h.
#pragma once

#include "list_reader.h"

template <typename Vectors, typename Each>
void for_each_entry(Vectors vectors, ListFile& file, WordEntry& entry, FieldSet fields, Each each)
{
    for_each_entry(vectors, *file.reader, entry, fields, each);
}
