// The journal file's reader on any bytes (a file torn by a crash, damaged on disk, or not ours):
// never a crash, the whole records never longer than the file, and a file cut at its whole
// length reads back the same entries without damage.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "link/journal_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const journal_file::Loaded loaded = journal_file::Parse(bytes);
  if (!loaded.headerRead) return 0;
  if (loaded.wholeLength > size) std::abort();
  const journal_file::Loaded cut = journal_file::Parse(bytes.substr(0, loaded.wholeLength));
  if (cut.damaged || cut.entries.size() != loaded.entries.size()) std::abort();
  return 0;
}
