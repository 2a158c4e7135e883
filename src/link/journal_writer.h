#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

// Appends the journal's records to its file on a thread of its own, so that the window thread
// only hands the bytes over and never waits for the disk. One file at a time.
class JournalWriter {
 public:
  JournalWriter() = default;
  ~JournalWriter();
  JournalWriter(const JournalWriter&) = delete;
  JournalWriter& operator=(const JournalWriter&) = delete;

  // Opens the file for appending, after everything handed over for the previous one is written;
  // false when it cannot be opened. `header` goes first into a file that is empty.
  bool Open(const std::string& path, const std::string& header);
  bool isOpen() const { return file_ != nullptr; }
  // Cuts the file to `length` once everything handed over before is written.
  void Truncate(uint64_t length);
  // Hands the bytes over for writing; `bytes` is left empty.
  void Append(std::string& bytes);
  // Returns once everything handed over is in the file.
  void Drain();
  void Close();
  // Where the bytes the file surely holds end: its length when opened, grown by every chunk
  // written and flushed whole. It stops growing at the first write that fails; nothing is
  // written after that, as it would follow a torn record.
  uint64_t durableEnd() const { return durableEnd_.load(); }
  // Whether a write failed (a full disk, a removed folder): nothing more reaches the file.
  bool failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
  }

 private:
  void Run();

  std::FILE* file_ = nullptr;
  std::string path_;  // set and cleared only while the thread has nothing to write
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::string queued_;
  bool writing_ = false;
  bool stopping_ = false;
  bool failed_ = false;
  std::atomic<uint64_t> durableEnd_{0};
  std::thread thread_;
};
