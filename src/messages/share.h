// The share of the remembered words of a list, as P writes it between
// SHARE_BEFORE and SHARE_AFTER, and as zelta-list's stats shows it beside
// P's counts: written here once, so that the two never differ.
#pragma once

#include <charconv>
#include <cstddef>
#include <string_view>

// "%.1f" of the share of `remembered` words out of `total`, in percent,
// computed in double precision; written at `digits`.
inline std::string_view format_share(char (&digits)[32], long long remembered, long long total)
{
    double share = static_cast<double>(remembered) * (1.0 / static_cast<double>(total)) * 100;
    auto result = std::to_chars(digits, digits + sizeof digits, share, std::chars_format::fixed, 1);
    return {digits, static_cast<std::size_t>(result.ptr - digits)};
}
