// The properties the fuzzers hold the two readers of outside bytes to. They
// are plain functions so that the saved inputs can be replayed by ordinary
// tests in any build; a broken property aborts with a message.
#pragma once

#include <cstddef>
#include <cstdint>

// The bytes are a list file. Read as the program reads it and byte by byte,
// with reads of any size, it gives the entries that the reference reader
// gives (reference_reader.h), each within its capacities; every status
// offset it gives points at two bytes that hold that status; and answering
// every entry changes nothing but those bytes, never the file's length,
// and reads on as before.
void check_list_reader(const std::uint8_t* data, std::size_t size);

// The bytes are what the learner types. Read as tokens and numbers, in an
// order the first byte picks, through reads of a size the second picks,
// they give what a plain reading of the whole input gives.
void check_console_reader(const std::uint8_t* data, std::size_t size);
