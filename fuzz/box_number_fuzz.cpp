// The conversion of a box's text to the value written: any text, never a crash, and the same
// value whether the text arrives as bytes or as the box's QString.
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/box_number.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int32_t fromBytes = BoxNumber(text);
  bool ascii = true;
  for (unsigned char c : text) ascii = ascii && c > 0 && c < 0x80;
  if (ascii) {
    const int32_t fromBox =
        BoxNumber(QString::fromLatin1(text.data(), static_cast<qsizetype>(size)));
    if (fromBox != fromBytes) std::abort();
  } else {
    BoxNumber(QString::fromUtf8(text.data(), static_cast<qsizetype>(size)));
  }
  return 0;
}
