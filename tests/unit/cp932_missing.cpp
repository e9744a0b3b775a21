// Not built: compiled by a test that expects the compiler to refuse it,
// for 鰻 is in no message and so not in the table.
#include "messages/cp932.h"

constexpr std::string_view MISSING = cp932<u8"鰻">;
