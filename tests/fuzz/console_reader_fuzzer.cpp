/*
 * Passes each libFuzzer input to check_console_reader, which aborts on a mismatch.
 */
#include "checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    check_console_reader(data, size);
    return 0;
}
