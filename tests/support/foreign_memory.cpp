/*
 * Moves bytes between this process and the one given by pid through process_vm_readv and
 * process_vm_writev. Every typed call ends in Read or Write, which hold the only system calls and
 * the only success test; fixed-size reads get there through ReadValue. Nothing here stops the
 * other process, so two calls can see it at two different moments.
 */
#include "foreign_memory.h"

#include <sys/uio.h>

namespace test_support {

bool ForeignMemory::Read(std::uint32_t address, void* out, std::size_t size) const {
  iovec local{out, size};
  // The address is unsigned and widened with zeros, so one in the upper half keeps its place in a
  // 64-bit test: 0x80001000 stays 0x80001000 and gains no leading ones.
  iovec remote{reinterpret_cast<void*>(std::uintptr_t{address}), size};
  // The call gives the number of bytes moved, or -1. Comparing with the full size turns an error
  // and a short transfer into the same failure.
  return process_vm_readv(pid_, &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

bool ForeignMemory::Write(std::uint32_t address, const void* data, std::size_t size) const {
  // An iovec has one pointer type for both directions, hence the cast; the local side is only read
  // from here.
  iovec local{const_cast<void*>(data), size};
  iovec remote{reinterpret_cast<void*>(std::uintptr_t{address}), size};
  return process_vm_writev(pid_, &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

// The game is little-endian like the machines the tests run on, so bytes copy straight over.
template <typename T>
std::optional<T> ForeignMemory::ReadValue(std::uint32_t address) const {
  // Left unset because it is returned only after Read has filled all of it.
  T value;
  if (!Read(address, &value, sizeof value)) return std::nullopt;
  return value;
}

std::optional<std::int32_t> ForeignMemory::ReadInt32(std::uint32_t address) const {
  return ReadValue<std::int32_t>(address);
}
std::optional<std::int16_t> ForeignMemory::ReadInt16(std::uint32_t address) const {
  return ReadValue<std::int16_t>(address);
}
std::optional<std::uint8_t> ForeignMemory::ReadByte(std::uint32_t address) const {
  return ReadValue<std::uint8_t>(address);
}
std::optional<float> ForeignMemory::ReadFloat(std::uint32_t address) const {
  return ReadValue<float>(address);
}

std::optional<std::vector<std::uint8_t>> ForeignMemory::ReadBytes(std::uint32_t address,
                                                                  std::size_t size) const {
  std::vector<std::uint8_t> bytes(size);
  if (!Read(address, bytes.data(), size)) return std::nullopt;
  return bytes;
}

std::optional<std::string> ForeignMemory::ReadText(std::uint32_t address,
                                                   std::size_t max_size) const {
  // Read byte by byte so that a text near the end of a mapping still reads.
  std::string text;
  for (std::size_t i = 0; i < max_size; ++i) {
    const auto byte = ReadByte(address + static_cast<std::uint32_t>(i));
    // An unreadable byte before the zero drops the text gathered so far.
    if (!byte) return std::nullopt;
    if (*byte == 0) return text;
    text.push_back(static_cast<char>(*byte));
  }
  // No zero within max_size is not a failure: "abcd" read with max_size 3 gives "abc", so a result
  // of exactly max_size characters may be cut short.
  return text;
}

bool ForeignMemory::WriteInt32(std::uint32_t address, std::int32_t value) const {
  return Write(address, &value, sizeof value);
}
bool ForeignMemory::WriteInt16(std::uint32_t address, std::int16_t value) const {
  return Write(address, &value, sizeof value);
}
bool ForeignMemory::WriteByte(std::uint32_t address, std::uint8_t value) const {
  return Write(address, &value, sizeof value);
}
bool ForeignMemory::WriteFloat(std::uint32_t address, float value) const {
  return Write(address, &value, sizeof value);
}
bool ForeignMemory::WriteBytes(std::uint32_t address,
                               const std::vector<std::uint8_t>& bytes) const {
  return Write(address, bytes.data(), bytes.size());
}

}  // namespace test_support
