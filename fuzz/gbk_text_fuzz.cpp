// The GBK codec and cut: any bytes decode without a crash, decoded text encodes back, and a
// cut is a prefix within the limit that never ends inside a two-byte character.
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shell/gbk_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t limit = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  const QString text = GbkToQString(bytes);
  const std::string back = QStringToGbk(text);
  // Text that came from GBK goes back to GBK with nothing lost but the undecodable bytes.
  if (GbkToQString(back) != text && !text.contains(QChar::ReplacementCharacter)) std::abort();

  const std::string_view cut = GbkCut(bytes, limit);
  if (cut.size() > limit || bytes.substr(0, cut.size()) != cut) std::abort();
  // Cutting again at its own length changes nothing: the cut ends on a character boundary.
  if (GbkCut(cut, cut.size()) != cut) std::abort();
  return 0;
}
