#pragma once

#include <string>
#include <string_view>

// The Win32 calls speak UTF-16; the rest of the program keeps texts as UTF-8 bytes (as the Linux
// build gets them from the desktop and from Wine). Bytes that are not UTF-8 become U+FFFD.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);
