// Hex texts (offsets such as "2BC"): any text parses without a crash, and every value survives
// the trip to its hex text and back, short or padded.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "link/process_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HexToInt(std::string_view(reinterpret_cast<const char*>(data), size));
  if (size >= sizeof(int32_t)) {
    int32_t value;
    std::memcpy(&value, data, sizeof value);
    if (HexToInt(IntToHex(value)) != value) std::abort();
    if (HexToInt(IntToHex(value, true)) != value) std::abort();
  }
  return 0;
}
