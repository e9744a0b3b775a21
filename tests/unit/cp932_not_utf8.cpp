// Not built: compiled by a test that expects the compiler to refuse it,
// for a message cut in the middle of a character is not UTF-8.
#include "messages/cp932.h"

constexpr std::string_view CUT = cp932<u8"\xE3\x81">;
