// The simulated game's memory at the game's absolute addresses, and typed access to it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "game_layout.h"

namespace sim {

// Maps every range of the game's layout at its fixed address, all of it writable for now so that
// the initial state can be filled in. Returns false (with a reason) when a range is taken.
bool MapGameMemory(std::string* error);

// Turns the code pages read+execute only, as the game's loader leaves them. Afterwards nothing
// in this program may write there.
bool SealGameCode(std::string* error);

// Other processes read and write this memory at any time, so every access goes through volatile
// bytes: the compiler may neither cache a value nor drop a store.
inline void CopyFromGame(layout::Address address, void* out, std::size_t size) {
  auto* source = reinterpret_cast<const volatile std::uint8_t*>(std::uintptr_t{address});
  auto* target = static_cast<std::uint8_t*>(out);
  for (std::size_t i = 0; i < size; ++i) target[i] = source[i];
}

inline void CopyToGame(layout::Address address, const void* data, std::size_t size) {
  auto* target = reinterpret_cast<volatile std::uint8_t*>(std::uintptr_t{address});
  auto* source = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < size; ++i) target[i] = source[i];
}

template <typename T>
T Peek(layout::Address address) {
  static_assert(std::is_trivially_copyable_v<T>);
  T value;
  CopyFromGame(address, &value, sizeof value);
  return value;
}

template <typename T>
void Poke(layout::Address address, T value) {
  static_assert(std::is_trivially_copyable_v<T>);
  CopyToGame(address, &value, sizeof value);
}

// Writes a GBK text field of `width` bytes: the text, cut so that it and its zero byte fit without
// halving a two-byte character, then zero bytes to the end of the field.
inline void PokeText(layout::Address address, std::string_view gbk, layout::Address width) {
  std::size_t length = 0;
  while (length < gbk.size()) {
    const std::size_t step = static_cast<unsigned char>(gbk[length]) >= 0x81 ? 2 : 1;
    if (length + step + 1 > width) break;
    length += step;
  }
  length = std::min(length, gbk.size());
  CopyToGame(address, gbk.data(), length);
  for (std::size_t k = length; k < width; ++k) {
    Poke<std::uint8_t>(address + static_cast<layout::Address>(k), 0);
  }
}

// Game pointers are 32-bit addresses stored as little-endian words.
inline layout::Address PeekAddress(layout::Address address) {
  return Peek<std::uint32_t>(address);
}

}  // namespace sim
