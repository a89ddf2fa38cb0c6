// time_argument.h - the one rule every tool reads a time on its command line
// by: seconds written as digits with at most one decimal point ("12",
// "12.5", ".5", "12."), nothing else (no sign, exponent, blank,
// hexadecimal, inf or nan), taken as whole milliseconds (rounded to the
// nearest) from 0 to a limit the tool sets.
// Not here: what a tool does with the time, its option names.
// Depends on the standard library only.
#pragma once

#include <cstdint>
#include <string>

namespace common {

constexpr std::size_t MaxTimeArgumentLength = 32;  // characters; longer is refused unread

// The time `text` gives, in ms. False, with `ms` unchanged, for anything the
// rule refuses or above maxMs.
bool parseTimeArgument(const std::string& text, int64_t maxMs, int64_t& ms);

// The reason a tool gives for a refused time: <option>: "<text>" is not a
// time in seconds from 0 to <maxMs in seconds, as short as it is exact>.
std::string timeArgumentError(const std::string& option, const std::string& text, int64_t maxMs);

}  // namespace common
