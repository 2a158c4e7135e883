#include "link/journal_writer.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

JournalWriter::~JournalWriter() {
  Close();
  if (thread_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
}

bool JournalWriter::Open(const std::string& path, const std::string& header) {
  Close();
  std::error_code error;
  const bool fresh =
      !std::filesystem::exists(path, error) || std::filesystem::file_size(path, error) == 0;
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (file == nullptr) return false;
  bool written = true;
  if (fresh) {
    written = std::fwrite(header.data(), 1, header.size(), file) == header.size() &&
              std::fflush(file) == 0;
  }
  const uint64_t length = std::filesystem::file_size(path, error);
  std::lock_guard lock(mutex_);
  file_ = file;
  path_ = path;
  failed_ = !written || static_cast<bool>(error);
  durableEnd_ = failed_ ? 0 : length;
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  return true;
}

void JournalWriter::Append(std::string& bytes) {
  if (bytes.empty()) return;
  {
    std::lock_guard lock(mutex_);
    if (file_ == nullptr) {
      bytes.clear();
      return;
    }
    if (queued_.empty()) {
      queued_.swap(bytes);
    } else {
      queued_ += bytes;
    }
  }
  bytes.clear();
  wake_.notify_one();
}

void JournalWriter::Truncate(uint64_t length) {
  Drain();
  std::lock_guard lock(mutex_);
  if (file_ == nullptr) return;
  std::fflush(file_);
  std::error_code error;
  std::filesystem::resize_file(path_, length, error);
  if (error) failed_ = true;
  durableEnd_ = std::min<uint64_t>(durableEnd_, length);
}

void JournalWriter::Drain() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return queued_.empty() && !writing_; });
}

void JournalWriter::Close() {
  Drain();
  std::lock_guard lock(mutex_);
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

void JournalWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
    if (queued_.empty()) return;  // stopping with nothing left
    std::string chunk;
    chunk.swap(queued_);
    writing_ = true;
    std::FILE* file = file_;
    const bool skip = failed_;
    lock.unlock();
    const bool written = !skip &&
                         std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size() &&
                         std::fflush(file) == 0;
    lock.lock();
    if (written) {
      durableEnd_ += chunk.size();
    } else {
      failed_ = true;
    }
    writing_ = false;
    done_.notify_all();
  }
}
