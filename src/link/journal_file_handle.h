#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The journal's file as the system holds it: opened for reading and writing at given offsets,
// private to the user, never through a link planted at its path, not handed down to the
// programs the editor starts, and locked so that one editor at a time writes it. One
// implementation per platform (link/os/linux, link/os/windows).
class JournalFileHandle {
 public:
  enum class OpenResult {
    Opened,
    Busy,    // another editor holds the file's lock
    Failed,  // no file: the folder is gone, the path is a link or not a plain file of ours, ...
  };
  struct Opening;

  // Opens the file at `path`, creating it empty (readable and writable by the user alone)
  // when it is missing, and takes its exclusive lock without waiting.
  static Opening Open(const std::string& path);

  // Creates `folder` and the folders above it, and makes `folder` itself private to the user
  // (0700 on Linux). False when it cannot be made, is a link, or belongs to another user.
  static bool MakePrivateFolder(const std::string& folder);

  JournalFileHandle() = default;
  ~JournalFileHandle() { Close(); }
  JournalFileHandle(JournalFileHandle&& other) noexcept : native_(other.native_) {
    other.native_ = kNone;
  }
  JournalFileHandle& operator=(JournalFileHandle&& other) noexcept {
    if (this != &other) {
      Close();
      native_ = other.native_;
      other.native_ = kNone;
    }
    return *this;
  }
  JournalFileHandle(const JournalFileHandle&) = delete;
  JournalFileHandle& operator=(const JournalFileHandle&) = delete;

  bool isOpen() const { return native_ != kNone; }
  // The file's length; nothing when it cannot be told.
  std::optional<uint64_t> Size() const;
  // Writes all of `bytes` at `offset`; false when not all of them could be written.
  bool WriteAt(uint64_t offset, std::string_view bytes);
  // Cuts the file to `length` (or extends it with zeros).
  bool Truncate(uint64_t length);
  // Releases the lock and the file.
  void Close();

 private:
  static constexpr intptr_t kNone = -1;
  explicit JournalFileHandle(intptr_t native) : native_(native) {}
  intptr_t native_ = kNone;  // the descriptor on Linux, the HANDLE on Windows
};

struct JournalFileHandle::Opening {
  JournalFileHandle handle;  // open only with OpenResult::Opened
  OpenResult result = OpenResult::Failed;
};
