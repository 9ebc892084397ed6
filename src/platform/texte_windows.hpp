// UTF-8 <-> UTF-16 for the Windows system calls, and Windows error codes as text.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <string_view>

namespace okavix::plateforme {

/** UTF-8 to UTF-16; invalid sequences become U+FFFD. */
std::wstring versUtf16(std::string_view utf8);

/** UTF-16 to UTF-8; lone surrogates become U+FFFD. */
std::string versUtf8(std::wstring_view utf16);

/** The system's message for a Windows error code, in UTF-8, without the final line break. */
std::string texteErreurWindows(DWORD code);

}  // namespace okavix::plateforme
