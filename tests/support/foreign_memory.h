// The tests' own reader and writer of another process's memory at absolute addresses, written
// apart from the editor's memory code so that a test compares two independent readings.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

class ForeignMemory {
 public:
  explicit ForeignMemory(pid_t pid) : pid_(pid) {}

  // Reads fail (none) unless every byte could be read.
  std::optional<std::int32_t> ReadInt32(std::uint32_t address) const;
  std::optional<std::int16_t> ReadInt16(std::uint32_t address) const;
  std::optional<std::uint8_t> ReadByte(std::uint32_t address) const;
  std::optional<float> ReadFloat(std::uint32_t address) const;
  std::optional<std::vector<std::uint8_t>> ReadBytes(std::uint32_t address, std::size_t size) const;
  // Text up to its zero byte, looked for within max_size bytes.
  std::optional<std::string> ReadText(std::uint32_t address, std::size_t max_size = 256) const;

  // Writes succeed only when every byte was written. Like the memory calls they use, they fail
  // on pages that are not writable (the game's code).
  bool WriteInt32(std::uint32_t address, std::int32_t value) const;
  bool WriteInt16(std::uint32_t address, std::int16_t value) const;
  bool WriteByte(std::uint32_t address, std::uint8_t value) const;
  bool WriteFloat(std::uint32_t address, float value) const;
  bool WriteBytes(std::uint32_t address, const std::vector<std::uint8_t>& bytes) const;

 private:
  bool Read(std::uint32_t address, void* out, std::size_t size) const;
  bool Write(std::uint32_t address, const void* data, std::size_t size) const;
  template <typename T>
  std::optional<T> ReadValue(std::uint32_t address) const;

  pid_t pid_;
};

}  // namespace test_support
