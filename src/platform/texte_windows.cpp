/*
 * Converts text between UTF-8 and UTF-16 by calling the Win32 conversion twice, first to measure
 * and then to fill, and turns a Windows error code into the system's message in UTF-8.
 */
#include "platform/texte_windows.hpp"

namespace okavix::plateforme {

std::wstring versUtf16(std::string_view utf8) {
  if (utf8.empty()) return {};
  // With a null output buffer the call returns only the number of wide characters needed, which
  // sizes the string filled below.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring r(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), r.data(), n);
  return r;
}

std::string versUtf8(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0, nullptr, nullptr);
  std::string r(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), r.data(), n, nullptr, nullptr);
  return r;
}

std::string texteErreurWindows(DWORD code) {
  wchar_t* message = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  // When the system has no message for the code, the text names the code's number instead.
  if (n == 0 || message == nullptr) return "erreur Windows " + std::to_string(code);
  std::wstring texte(message, n);
  // FormatMessageW allocated the buffer itself, so it is copied into texte and then released with
  // LocalFree.
  LocalFree(message);
  while (!texte.empty() && (texte.back() == L'\n' || texte.back() == L'\r' || texte.back() == L' ')) texte.pop_back();
  return versUtf8(texte);
}

}  // namespace okavix::plateforme
