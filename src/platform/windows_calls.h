// Inside the Windows platform layer: what its files for zelta-list share.
#pragma once

#include <string>

// The system's own words for error `code` of GetLastError, without the
// line break and full stop that FormatMessage ends them with.
std::string last_error_text(unsigned long code);
