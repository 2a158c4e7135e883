/*
 * Queues writes to one file under a mutex and carries them out on a single thread, which the first
 * successful Open starts and later files reuse. The thread takes the whole queue at once and
 * writes it with the mutex released. Draining waits until the queue is empty and no batch is in
 * progress, which lets Open and Close replace the file while the thread is idle. After a failed
 * step the rest are still taken off the queue, but unwritten, so draining ends.
 */
#include "link/journal_writer.h"

#include <utility>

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

JournalWriter::OpenResult JournalWriter::Open(const std::string& path, const std::string& header) {
  Close();
  JournalFileHandle::Opening opening = JournalFileHandle::Open(path);
  if (opening.result != OpenResult::Opened) return opening.result;
  JournalFileHandle& file = opening.handle;
  const std::optional<uint64_t> size = file.Size();
  bool written = size.has_value();
  uint64_t end = size.value_or(0);
  // Written here, under the lock: the file is empty only for the editor that holds it.
  if (written && end == 0 && !header.empty()) {
    written = file.WriteAt(0, header);
    end = header.size();
  }
  std::lock_guard lock(mutex_);
  file_ = std::move(file);
  end_ = end;
  // An unreadable length or a header that could not be written still gives Opened, but with
  // failed_ set, so the thread drops the steps queued for this file.
  failed_ = !written;
  durableEnd_ = written ? end : 0;
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  return OpenResult::Opened;
}

void JournalWriter::Append(std::string& bytes) {
  if (bytes.empty()) return;
  {
    std::lock_guard lock(mutex_);
    if (!file_.isOpen()) {
      bytes.clear();
      return;
    }
    // Only an append at the back of the queue is extended; after a rewrite or cut a new step
    // starts, which keeps the order.
    if (!queued_.empty() && queued_.back().kind == Kind::Append) {
      queued_.back().bytes += bytes;
    } else {
      queued_.push_back({Kind::Append, 0, std::move(bytes)});
    }
  }
  bytes.clear();
  wake_.notify_one();
}

void JournalWriter::Rewrite(uint64_t offset, std::string bytes) {
  if (bytes.empty()) return;
  {
    std::lock_guard lock(mutex_);
    if (!file_.isOpen()) return;
    queued_.push_back({Kind::Rewrite, offset, std::move(bytes)});
  }
  wake_.notify_one();
}

void JournalWriter::Truncate(uint64_t length) {
  {
    std::lock_guard lock(mutex_);
    if (!file_.isOpen()) return;
    queued_.push_back({Kind::Truncate, length, {}});
  }
  wake_.notify_one();
}

void JournalWriter::Drain() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return queued_.empty() && !writing_; });
}

void JournalWriter::Close() {
  Drain();
  std::lock_guard lock(mutex_);
  file_.Close();
}

bool JournalWriter::MakePrivateFolder(const std::string& folder) {
  return JournalFileHandle::MakePrivateFolder(folder);
}

bool JournalWriter::Carry(const Step& step) {
  switch (step.kind) {
    case Kind::Append:
      if (!file_.WriteAt(end_, step.bytes)) return false;
      end_ += step.bytes.size();
      durableEnd_ = end_;
      return true;
    case Kind::Rewrite:
      // Subtracting keeps a huge offset from wrapping round: with end_ 100 and offset 90, 10 bytes
      // fit and 11 fail.
      return step.offset <= end_ && step.bytes.size() <= end_ - step.offset &&
             file_.WriteAt(step.offset, step.bytes);
    case Kind::Truncate:
      if (step.offset >= end_) return true;
      if (!file_.Truncate(step.offset)) return false;
      end_ = step.offset;
      durableEnd_ = end_;
      return true;
  }
  return false;
}

void JournalWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
    if (queued_.empty()) return;  // stopping with nothing left
    std::vector<Step> steps;
    steps.swap(queued_);
    // Set before unlocking: the queue is already empty here, so Drain would otherwise return with
    // the batch unwritten.
    writing_ = true;
    lock.unlock();
    for (const Step& step : steps) {
      if (failed_) break;
      if (!Carry(step)) failed_ = true;
    }
    lock.lock();
    writing_ = false;
    done_.notify_all();
  }
}
