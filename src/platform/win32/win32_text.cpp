// win32_text.cpp - UTF-8 and UTF-16, converted where names and texts cross
// into Windows' W calls and back.
// Not here: anything about what the names mean (win32_files.cpp,
// win32_process.cpp).
// Depends on kernel32 (MultiByteToWideChar, WideCharToMultiByte).
#include "platform/win32/win32.h"

#include <climits>
#include <cstring>

namespace platform {

std::optional<std::wstring> wideFromUtf8(const char* text) {
  if (!text) return std::nullopt;
  const size_t bytes = std::strlen(text);
  if (bytes == 0) return std::wstring();
  if (bytes > size_t(INT_MAX)) return std::nullopt;
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, int(bytes), nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring out(size_t(length), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, int(bytes), out.data(), length) != length)
    return std::nullopt;
  return out;
}

std::wstring wideShown(const std::string& text) {
  if (text.empty() || text.size() > size_t(INT_MAX)) return std::wstring();
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring out(size_t(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out.data(), length);
  return out;
}

std::string utf8FromWide(const wchar_t* text, size_t length) {
  if (!text || length == 0 || length > size_t(INT_MAX) / 3) return std::string();
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, int(length), nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string out(size_t(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, int(length), out.data(), bytes, nullptr, nullptr);
  return out;
}

}  // namespace platform
