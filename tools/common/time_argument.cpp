// time_argument.cpp - parseTimeArgument, timeArgumentError.
#include "common/time_argument.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace common {

bool parseTimeArgument(const std::string& text, int64_t maxMs, int64_t& ms) {
  if (text.empty() || text.size() > MaxTimeArgumentLength) return false;
  int points = 0;
  for (const char c : text) {
    if (c == '.')
      ++points;
    else if (c < '0' || c > '9')
      return false;
  }
  if (points > 1 || text == ".") return false;
  // Digits and one point are a plain decimal number to strtod, whatever the
  // locale's point: the program never sets a locale.
  errno = 0;
  char* end = nullptr;
  const double seconds = std::strtod(text.c_str(), &end);
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(seconds)) return false;
  const double rounded = std::round(seconds * 1000.0);
  if (rounded < 0.0 || rounded > double(maxMs)) return false;
  ms = int64_t(rounded);
  return true;
}

std::string timeArgumentError(const std::string& option, const std::string& text, int64_t maxMs) {
  char limit[32];
  // Whole seconds as such ("230"), otherwise to the millisecond ("211.133").
  if (maxMs % 1000 == 0)
    std::snprintf(limit, sizeof limit, "%lld", static_cast<long long>(maxMs / 1000));
  else
    std::snprintf(limit, sizeof limit, "%.3f", double(maxMs) / 1000.0);
  return option + ": \"" + text + "\" is not a time in seconds from 0 to " + limit;
}

}  // namespace common
