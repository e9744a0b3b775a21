/*
 * Passes each libFuzzer input to check_list_reader unchanged and returns 0.
 */
#include "checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    check_list_reader(data, size);
    return 0;
}
