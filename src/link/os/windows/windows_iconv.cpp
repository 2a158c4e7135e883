#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "link/os/windows/compat/iconv.h"

namespace {

constexpr UINT kGbkCodePage = 936;

// The two descriptors; their addresses are the handles handed out.
char gGbkToUtf8;
char gUtf8ToGbk;

iconv_t Invalid() {
  return reinterpret_cast<iconv_t>(-1);
}

bool Named(const char* name, const char* expected) {
  return name != nullptr && _stricmp(name, expected) == 0;
}

// Appends a code point as UTF-8; the number of bytes (0 when it does not fit in `room`).
size_t PutUtf8(uint32_t code, char* out, size_t room) {
  char bytes[4];
  size_t length = 0;
  if (code < 0x80) {
    bytes[length++] = static_cast<char>(code);
  } else if (code < 0x800) {
    bytes[length++] = static_cast<char>(0xC0 | (code >> 6));
    bytes[length++] = static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    bytes[length++] = static_cast<char>(0xE0 | (code >> 12));
    bytes[length++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    bytes[length++] = static_cast<char>(0x80 | (code & 0x3F));
  } else {
    bytes[length++] = static_cast<char>(0xF0 | (code >> 18));
    bytes[length++] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    bytes[length++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    bytes[length++] = static_cast<char>(0x80 | (code & 0x3F));
  }
  if (length > room) return 0;
  std::memcpy(out, bytes, length);
  return length;
}

// What one step of a conversion found.
enum class Step { Converted, Invalid, CutOff, Full };

// One GBK character (one or two bytes) to UTF-8.
Step GbkCharacterToUtf8(const unsigned char* in, size_t inLeft, char* out, size_t outLeft,
                        size_t* used, size_t* written) {
  // 0x81..0xFE opens a two-byte character; 0x80 (the euro sign in code page 936) and ASCII
  // stand alone; 0xFF is no character.
  if (in[0] == 0xFF) return Step::Invalid;
  const size_t take = in[0] >= 0x81 && in[0] <= 0xFE ? 2 : 1;
  if (take > inLeft) return Step::CutOff;
  wchar_t wide[2] = {};
  const int count =
      MultiByteToWideChar(kGbkCodePage, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(in),
                          static_cast<int>(take), wide, 2);
  if (count != 1) return Step::Invalid;
  const size_t length = PutUtf8(static_cast<uint32_t>(wide[0]), out, outLeft);
  if (length == 0) return Step::Full;
  *used = take;
  *written = length;
  return Step::Converted;
}

// One UTF-8 character to GBK.
Step Utf8CharacterToGbk(const unsigned char* in, size_t inLeft, char* out, size_t outLeft,
                        size_t* used, size_t* written) {
  uint32_t code = in[0];
  size_t length = 1;
  if (in[0] >= 0xF0 && in[0] <= 0xF4) {
    length = 4;
    code = in[0] & 0x07;
  } else if (in[0] >= 0xE0) {
    length = 3;
    code = in[0] & 0x0F;
  } else if (in[0] >= 0xC2 && in[0] < 0xE0) {
    length = 2;
    code = in[0] & 0x1F;
  } else if (in[0] >= 0x80) {
    return Step::Invalid;
  }
  if (in[0] > 0xF4) return Step::Invalid;
  for (size_t i = 1; i < length; ++i) {
    if (i >= inLeft) return Step::CutOff;
    if ((in[i] & 0xC0) != 0x80) return Step::Invalid;
    code = (code << 6) | (in[i] & 0x3F);
  }
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return Step::Invalid;
  // GBK holds characters of the basic plane only.
  if (code > 0xFFFF) return Step::Invalid;
  const wchar_t wide = static_cast<wchar_t>(code);
  char bytes[2];
  BOOL defaulted = FALSE;
  const int count = WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, &wide, 1, bytes, 2,
                                        nullptr, &defaulted);
  if (count <= 0 || defaulted) return Step::Invalid;
  if (static_cast<size_t>(count) > outLeft) return Step::Full;
  std::memcpy(out, bytes, static_cast<size_t>(count));
  *used = length;
  *written = static_cast<size_t>(count);
  return Step::Converted;
}

}  // namespace

iconv_t iconv_open(const char* to, const char* from) {
  if (Named(to, "UTF-8") && Named(from, "CP936")) return &gGbkToUtf8;
  if (Named(to, "CP936") && Named(from, "UTF-8")) return &gUtf8ToGbk;
  errno = EINVAL;
  return Invalid();
}

int iconv_close(iconv_t) {
  return 0;
}

size_t iconv(iconv_t cd, char** in, size_t* inLeft, char** out, size_t* outLeft) {
  if (cd != &gGbkToUtf8 && cd != &gUtf8ToGbk) {
    errno = EBADF;
    return static_cast<size_t>(-1);
  }
  // A call without input resets the shift state, of which neither conversion has any.
  if (in == nullptr || *in == nullptr || inLeft == nullptr) return 0;
  const auto convert = cd == &gGbkToUtf8 ? GbkCharacterToUtf8 : Utf8CharacterToGbk;
  while (*inLeft > 0) {
    size_t used = 0, written = 0;
    const Step step = convert(reinterpret_cast<const unsigned char*>(*in), *inLeft, *out, *outLeft,
                              &used, &written);
    if (step != Step::Converted) {
      errno = step == Step::Invalid ? EILSEQ : step == Step::CutOff ? EINVAL : E2BIG;
      return static_cast<size_t>(-1);
    }
    *in += used;
    *inLeft -= used;
    *out += written;
    *outLeft -= written;
  }
  return 0;
}
