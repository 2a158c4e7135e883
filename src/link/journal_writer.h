#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/journal_file_handle.h"

// Writes the journal's file on a thread of its own, so that the window thread only hands the
// bytes over and never waits for the disk. One file at a time, held with the file's exclusive
// lock from Open to Close so that no second editor writes it meanwhile.
//
// Appends, rewrites and cuts are carried out in the order they are handed over. The writer
// keeps its own end of the file, where appends go: the file's length when opened, grown by
// every append and moved by a cut.
class JournalWriter {
 public:
  using OpenResult = JournalFileHandle::OpenResult;

  JournalWriter() = default;
  ~JournalWriter();
  JournalWriter(const JournalWriter&) = delete;
  JournalWriter& operator=(const JournalWriter&) = delete;

  // Opens the file (after everything handed over for the previous one is written), creating it
  // private to the user, never through a link at `path`. `header` goes first into a file that
  // is empty. Busy: another editor holds the file; nothing is written and the writer stays
  // closed, as it does on Failed.
  OpenResult Open(const std::string& path, const std::string& header);
  bool isOpen() const { return file_.isOpen(); }
  // Whether a write into the file failed since it was opened (a full disk, a folder removed):
  // nothing more is written to it then, as it would follow a torn record.
  bool failed() const { return failed_.load(); }
  // Hands the bytes over to be appended at the end; `bytes` is left empty.
  void Append(std::string& bytes);
  // Hands bytes over to be written at `offset`, over bytes the file already holds (a record
  // rewritten in place). Bytes that would reach past the end are a failed write: the file is
  // then not what the journal takes it for.
  void Rewrite(uint64_t offset, std::string bytes);
  // Cuts the file to `length` (a damaged tail; 0 for a file that is not ours, which then needs
  // its header appended again); appends go on from there. A length past the end changes
  // nothing.
  void Truncate(uint64_t length);
  // Returns once everything handed over is done.
  void Drain();
  // Writes what was handed over, then releases the lock and the file.
  void Close();
  // Where the bytes the file surely holds end: its length when opened, grown by every append
  // written whole and moved back by a cut. It stops moving at the first write that fails.
  uint64_t durableEnd() const { return durableEnd_.load(); }

  // Creates the journals' folder (and the folders above it) private to the user; false when it
  // cannot be made, is a link or belongs to another user.
  static bool MakePrivateFolder(const std::string& folder);

 private:
  enum class Kind : uint8_t { Append, Rewrite, Truncate };
  struct Step {
    Kind kind = Kind::Append;
    uint64_t offset = 0;  // Rewrite: where the bytes go; Truncate: the length
    std::string bytes;
  };

  void Run();
  // Carries out one step on the writer's thread; false when it failed.
  bool Carry(const Step& step);

  JournalFileHandle file_;  // opened and closed only while the thread has nothing to write
  uint64_t end_ = 0;        // where appends go; only the writer's thread moves it while open
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::vector<Step> queued_;
  bool writing_ = false;
  bool stopping_ = false;
  std::atomic<bool> failed_{false};
  std::atomic<uint64_t> durableEnd_{0};
  std::thread thread_;
};
