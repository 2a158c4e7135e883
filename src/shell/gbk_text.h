#pragma once

#include <QString>
#include <string>
#include <string_view>

// Game and catalog texts are GBK (code page 936): ASCII bytes stand alone, a byte 0x81-0xFE
// opens a two-byte character. These are the only conversions between those bytes and Qt text.

// Bytes that are not valid GBK each show as U+FFFD; conversion never fails.
QString GbkToQString(std::string_view bytes);
// Characters GBK cannot hold become '?'.
std::string QStringToGbk(const QString& text);
// The longest prefix of at most `max_bytes` bytes that does not end inside a two-byte character.
std::string_view GbkCut(std::string_view bytes, size_t max_bytes);
