// The journal file's reader on any bytes (a file torn by a crash, damaged on disk, or not ours):
// never a crash, the whole records never longer than the file, and a file cut at its whole
// length reads back the same entries without damage. Read holding only a few entries in memory,
// it reads at least as far; when as far, the entries held and those its spans give back are the
// entries of the full read.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "link/journal_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const journal_file::Loaded loaded = journal_file::Parse(bytes);
  if (!loaded.headerRead) return 0;
  if (loaded.wholeLength > size) std::abort();
  const journal_file::Loaded cut = journal_file::Parse(bytes.substr(0, loaded.wholeLength));
  if (cut.damaged || cut.entries.size() != loaded.entries.size()) std::abort();

  std::istringstream in{std::string(bytes)};
  const journal_file::Loaded held = journal_file::Load(in, size, 3);
  if (held.wholeLength < loaded.wholeLength || held.wholeLength > size) std::abort();
  if (held.wholeLength != loaded.wholeLength) return 0;
  size_t next = 0;
  for (const journal_file::FileSpan& span : held.spans) {
    if (span.at > span.end || span.end > held.wholeLength) std::abort();
    for (const journal_file::LoadedEntry& e : journal_file::ReadSpan(in, span)) {
      if (next >= loaded.entries.size()) std::abort();
      const journal_file::LoadedEntry& full = loaded.entries[next++];
      if (e.id != full.id || e.count != full.count || e.places.size() != full.places.size()) {
        std::abort();
      }
      for (size_t p = 0; p < e.places.size(); ++p) {
        if (e.places[p].before != full.places[p].before ||
            e.places[p].written != full.places[p].written) {
          std::abort();
        }
      }
    }
  }
  if (next + held.entries.size() != loaded.entries.size()) std::abort();
  return 0;
}
