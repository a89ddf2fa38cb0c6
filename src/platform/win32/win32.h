// win32.h - <windows.h> as the platform's Windows files (and their tests)
// include it: lean, without the min and max macros, and after platform.h;
// and the UTF-8 / UTF-16 conversion of names at the W calls.
//
// The order matters: <windows.h> defines MB_OK, WM_SIZE, VK_ESCAPE and the
// other names platform.h declares as constants, so platform.h must be read
// first, and after this header those names are the macros (of the same
// values): use them unqualified, never as platform::WM_SIZE. Nothing above
// the platform layer includes this.
#pragma once

#include "platform/platform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX  // libstdc++'s configuration may have it already
#define NOMINMAX
#endif
#include <windows.h>

#include <optional>
#include <string>

namespace platform {

// Names cross the system boundary as UTF-16 through the W calls; inside, the
// program holds them in UTF-8 (win32_text.cpp).

// UTF-8 to UTF-16. Nothing when text is null or not UTF-8: a name that
// cannot be said exactly is refused, never guessed at.
std::optional<std::wstring> wideFromUtf8(const char* text);
// UTF-8 to UTF-16 for what is shown or names nothing yet (titles, paths
// handed on): a byte that is not UTF-8 becomes U+FFFD.
std::wstring wideShown(const std::string& text);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf8FromWide(const wchar_t* text, size_t length);
inline std::string utf8FromWide(const std::wstring& text) { return utf8FromWide(text.data(), text.size()); }

}  // namespace platform
