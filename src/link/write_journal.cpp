#include "link/write_journal.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

namespace {

constexpr std::chrono::hours kStaleAfter{24 * 7};
constexpr size_t kBlocksKept = 4;

int64_t SystemMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// An action's places by address and width.
uint64_t PlaceId(uint32_t address, size_t size) {
  return (uint64_t{address} << 32) | (size & 0xFFFFFFFFu);
}

bool Overlap(uint32_t a, size_t aSize, uint32_t b, size_t bSize) {
  return uint64_t{a} < uint64_t{b} + bSize && uint64_t{b} < uint64_t{a} + aSize;
}

size_t GrownByAnEighth(size_t weight) {
  return weight + std::min(weight / 8, SIZE_MAX - weight);
}

void FlushAtActionEnd(void* journal) {
  static_cast<WriteJournal*>(journal)->Flush();
}

const WriteOrigin kNoOrigin;

}  // namespace

const WriteOrigin& JournalEntry::origin() const {
  return madeBy ? *madeBy : kNoOrigin;
}

std::shared_ptr<const WriteOrigin> WriteJournal::Shared(const WriteOrigin& origin) {
  // Mostly the origin of the entry before.
  if (lastShared_ && *lastShared_ == origin) return lastShared_;
  std::string key = std::to_string(static_cast<int>(origin.kind)) + '\0' + origin.page + '\0' +
                    origin.control + '\0' + std::to_string(origin.lockKey);
  auto& shared = origins_[std::move(key)];
  if (!shared) shared = std::make_shared<const WriteOrigin>(origin);
  lastShared_ = shared;
  return shared;
}

size_t WriteJournal::PlaceKeyHash::operator()(const PlaceKey& k) const {
  return std::hash<uint64_t>()(k.lockKey * 0x9E3779B97F4A7C15ull ^ PlaceId(k.address, k.size) ^
                               (uint64_t(uint32_t(k.process.pid)) << 40) ^ k.process.startTime);
}

WriteJournal::WriteJournal(MemoryBackend& backend, Clock clock)
    : backend_(backend), clock_(std::move(clock)) {
  OriginScope::AddActionEndListener(&FlushAtActionEnd, this);
}

WriteJournal::~WriteJournal() {
  OriginScope::RemoveActionEndListener(this);
  countsWritten_ = 0;  // the last counts go out too
  Flush();
  CloseFile();
}

int64_t WriteJournal::Now() const {
  return clock_ ? clock_() : SystemMilliseconds();
}

void WriteJournal::Changed() {
  if (changed) changed();
}

bool WriteJournal::Persisted(const JournalEntry& entry) const {
  return writer_.isOpen() && entry.fileId != 0 && entry.process == fileProcess_;
}

GameProcess WriteJournal::ProcessOf(int32_t pid) {
  if (pid != process_.pid) {
    Flush();
    process_ = {pid, backend_.ProcessStartTime(pid).value_or(0)};
    OpenFile(process_);
  }
  return process_;
}

void WriteJournal::Attach(int32_t pid) {
  if (pid == 0) return;
  // Read afresh on every call: a game that ended and a new one that got its pid differ here.
  const GameProcess now{pid, backend_.ProcessStartTime(pid).value_or(0)};
  if (now == process_) return;
  Flush();
  process_ = now;
  OpenFile(process_);
  Changed();
}

bool WriteJournal::StartTimeMatches(const GameProcess& process) {
  const auto start = backend_.ProcessStartTime(process.pid);
  return start ? *start == process.startTime : process.startTime == 0 && process.pid != 0;
}

JournalEntry& WriteJournal::NewEntry(const WriteOrigin* origin, const GameProcess& process) {
  JournalEntry& entry = entries_.emplace_back();
  entry.id = nextId_++;
  entry.firstTime = entry.lastTime = Now();
  if (origin) entry.madeBy = Shared(*origin);
  entry.process = process;
  kept_ += journal_file::Weight(0);
  if (writer_.isOpen() && process == fileProcess_) {
    entry.fileId = nextFileId_++;
    entry.fileAt = FileOffset();
    journal_file::AppendEntry(pending_, entry.fileId, entry.firstTime, entry.origin());
    entry.fileEnd = FileOffset();
  }
  return entry;
}

bool WriteJournal::Write(int32_t pid, uint32_t address, const void* data, size_t size) {
  uint64_t action = 0;
  const WriteOrigin* origin = OriginScope::Current(&action);
  const GameProcess process = ProcessOf(pid);
  const std::string_view bytes(static_cast<const char*>(data), size);
  const bool lock = origin != nullptr && origin->kind == OriginKind::Lock;
  const PlaceKey lockKey{lock ? origin->lockKey : 0, process, address, size};

  // A lock writing its place again: only the count and the bytes written move on.
  if (lock) {
    const auto known = lockPlaces_.find(lockKey);
    JournalEntry* entry = known != lockPlaces_.end() ? Find(known->second) : nullptr;
    if (entry != nullptr && !entry->restored) {
      if (!backend_.Write(pid, address, data, size)) return false;
      entry->places.front().written.assign(bytes);
      ++entry->count;
      entry->lastTime = Now();
      if (Persisted(*entry)) countsDirty_.insert(entry->id);
      if (countMoved) {
        countMoved(entry->id);
      } else {
        Changed();
      }
      return true;
    }
  }

  // Where the write goes: the entry of the action under way, or the newest entry when the same
  // control writes the same place again (typing "999" writes three times), or a new entry.
  uint64_t target = 0;
  size_t place = SIZE_MAX;
  if (!lock && action != 0 && action == openAction_ && openEntry_ != 0) {
    const JournalEntry* open = Find(openEntry_);
    if (open != nullptr && open->process == process) {
      target = openEntry_;
      const auto known = openPlaces_.find(PlaceId(address, size));
      if (known != openPlaces_.end()) place = known->second;
    }
  }
  if (target == 0 && !lock && origin != nullptr && !entries_.empty()) {
    const JournalEntry& last = entries_.back();
    if (!last.restored && last.process == process && last.origin() == *origin &&
        last.places.size() == 1 && last.places.front().address == address &&
        last.places.front().written.size() == size) {
      target = last.id;
      place = 0;
      openAction_ = action;
      openEntry_ = target;
      openPlaces_ = {{PlaceId(address, size), 0}};
    }
  }

  std::string before;
  if (place == SIZE_MAX) {
    before.resize(size);
    if (!BeforeFromBlocks(pid, address, size, before) &&
        !backend_.Read(pid, address, before.data(), size)) {
      before.clear();
    }
  }
  if (!backend_.Write(pid, address, data, size)) return false;
  KeepBlocksCurrent(pid, address, bytes);

  if (target == 0) {
    target = NewEntry(origin, process).id;
    if (lock) {
      lockPlaces_[lockKey] = target;
    } else if (action != 0) {
      openAction_ = action;
      openEntry_ = target;
      openPlaces_.clear();
    }
  }
  JournalEntry& entry = *Find(target);
  if (place == SIZE_MAX) {
    entry.places.push_back({address, std::move(before), std::string(bytes)});
    ++kept_;
    place = entry.places.size() - 1;
    if (!lock && target == openEntry_) openPlaces_[PlaceId(address, size)] = place;
  } else {
    entry.places[place].written.assign(bytes);
  }
  ++entry.count;
  entry.lastTime = Now();
  if (Persisted(entry)) {
    journal_file::AppendPlace(pending_, entry.fileId, entry.lastTime, entry.places[place]);
    entry.fileEnd = FileOffset();
  }
  Changed();
  return true;
}

void WriteJournal::NoteBlockRead(int32_t pid, uint32_t address, const void* data, size_t size) {
  uint64_t action = 0;
  const WriteOrigin* origin = OriginScope::Current(&action);
  if (action == 0 || origin == nullptr || origin->kind == OriginKind::Lock) return;
  if (action != blocksAction_) {
    blocks_.clear();
    blocksAction_ = action;
  }
  if (blocks_.size() == kBlocksKept) blocks_.erase(blocks_.begin());
  blocks_.push_back({pid, address, std::string(static_cast<const char*>(data), size)});
}

bool WriteJournal::BeforeFromBlocks(int32_t pid, uint32_t address, size_t size,
                                    std::string& before) const {
  uint64_t action = 0;
  OriginScope::Current(&action);
  if (action == 0 || action != blocksAction_) return false;
  for (auto block = blocks_.rbegin(); block != blocks_.rend(); ++block) {
    if (block->pid != pid || address < block->address ||
        uint64_t{address} + size > uint64_t{block->address} + block->bytes.size()) {
      continue;
    }
    before.assign(block->bytes, address - block->address, size);
    return true;
  }
  return false;
}

void WriteJournal::KeepBlocksCurrent(int32_t pid, uint32_t address, std::string_view bytes) {
  for (Block& block : blocks_) {
    if (block.pid != pid || !Overlap(address, bytes.size(), block.address, block.bytes.size())) {
      continue;
    }
    const uint64_t from = std::max<uint64_t>(address, block.address);
    const uint64_t to = std::min<uint64_t>(uint64_t{address} + bytes.size(),
                                           uint64_t{block.address} + block.bytes.size());
    block.bytes.replace(from - block.address, to - from, bytes.substr(from - address, to - from));
  }
}

const JournalEntry* WriteJournal::entry(uint64_t id) const {
  return const_cast<WriteJournal*>(this)->Find(id);
}

JournalEntry* WriteJournal::Find(uint64_t id) {
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                                   [](const JournalEntry& e, uint64_t v) { return e.id < v; });
  return it != entries_.end() && it->id == id ? &*it : nullptr;
}

RestoreReport WriteJournal::Restore(std::span<const uint64_t> ids) {
  std::vector<uint64_t> newestFirst(ids.begin(), ids.end());
  std::sort(newestFirst.begin(), newestFirst.end(), std::greater<>());
  newestFirst.erase(std::unique(newestFirst.begin(), newestFirst.end()), newestFirst.end());
  RestoreReport report;
  const bool runs = StartTimeMatches(process_);
  for (const uint64_t id : newestFirst) {
    if (JournalEntry* entry = Find(id)) RestoreEntry(*entry, runs, report);
  }
  Flush();
  Changed();
  return report;
}

RestoreReport WriteJournal::RestoreAll() {
  RestoreReport report;
  const bool runs = StartTimeMatches(process_);
  // Every entry of a game process held in memory is newer than those of it only its file holds.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) RestoreEntry(*it, runs, report);
  RestoreFromFile(report);
  Flush();
  Changed();
  return report;
}

void WriteJournal::RestoreFromFile(RestoreReport& report) {
  for (auto& [key, part] : parts_) {
    const GameProcess process{key.first, key.second};
    uint64_t entries = 0;
    for (const journal_file::FileSpan& span : part.spans) entries += span.entries;
    if (entries == 0) continue;
    if (!(process == process_) || !StartTimeMatches(process)) {
      report.refused += static_cast<int>(entries);
      continue;
    }
    std::ifstream in(part.path, std::ios::binary);
    // Newest span first, each read forward and restored newest entry first.
    for (auto span = part.spans.rbegin(); span != part.spans.rend(); ++span) {
      std::vector<journal_file::LoadedEntry> loaded = journal_file::ReadSpan(in, *span);
      report.unreadable += static_cast<int>(span->entries - loaded.size());
      for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) {
        JournalEntry entry;
        entry.process = process;
        entry.fileId = it->id;
        entry.places = std::move(it->places);
        RestoreEntry(entry, true, report);
      }
      // The restore marks go out a span at a time.
      HandOver();
    }
  }
}

void WriteJournal::StopLocksWriting(const JournalPlace& place, RestoreReport& report) {
  if (!stopLock) return;
  for (const auto& [key, index] : lockPlaces_) {
    if (key.lockKey == 0 || !Overlap(key.address, key.size, place.address, place.written.size())) {
      continue;
    }
    std::string name = stopLock(key.lockKey);
    if (!name.empty() && std::find(report.stoppedLocks.begin(), report.stoppedLocks.end(), name) ==
                             report.stoppedLocks.end()) {
      report.stoppedLocks.push_back(std::move(name));
    }
  }
}

bool WriteJournal::RestoreEntry(JournalEntry& entry, bool processRuns, RestoreReport& report) {
  if (!(entry.process == process_) || !processRuns) {
    ++report.refused;
    return false;
  }
  const int32_t pid = entry.process.pid;
  bool movedOn = false;
  // Newest place first: an action that copies a block and then changes a field inside it
  // (the inventory takeover, then the counts) ends with the bytes before its first write.
  for (auto it = entry.places.rbegin(); it != entry.places.rend(); ++it) {
    const JournalPlace& place = *it;
    const size_t size = place.written.size();
    if (place.before.size() != size) continue;  // its old bytes were never known
    StopLocksWriting(place, report);
    std::string now(size, '\0');
    const bool read = backend_.Read(pid, place.address, now.data(), size);
    // Only the bytes the entry changed go back, each run of them in one write.
    for (size_t i = 0; i < size;) {
      if (place.before[i] == place.written[i]) {
        ++i;
        continue;
      }
      size_t end = i;
      while (end < size && place.before[end] != place.written[end]) {
        movedOn = movedOn || !read || now[end] != place.written[end];
        ++end;
      }
      backend_.Write(pid, place.address + static_cast<uint32_t>(i), place.before.data() + i,
                     end - i);
      i = end;
    }
  }
  entry.restored = true;
  entry.movedOn = movedOn;
  ++report.restored;
  if (movedOn) ++report.movedOn;
  if (Persisted(entry)) journal_file::AppendRestored(pending_, entry.fileId, movedOn);
  return true;
}

bool WriteJournal::MovedOn(const JournalEntry& entry) {
  for (const JournalPlace& place : entry.places) {
    std::string now(place.written.size(), '\0');
    if (!backend_.Read(entry.process.pid, place.address, now.data(), now.size())) return true;
    for (size_t i = 0; i < now.size(); ++i) {
      if (i < place.before.size() && place.before[i] == place.written[i]) continue;
      if (now[i] != place.written[i]) return true;
    }
  }
  return false;
}

void WriteJournal::SetFolder(std::string folder) {
  Flush();
  CloseFile();
  folder_ = std::move(folder);
  if (folder_.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  journal_file::RemoveStale(folder_, std::filesystem::file_time_type::clock::now(), kStaleAfter,
                            [this](const GameProcess& p) { return StartTimeMatches(p); });
  if (process_.pid != 0) OpenFile(process_);
  Changed();
}

void WriteJournal::OpenFile(const GameProcess& process) {
  CloseFile();
  if (folder_.empty() || process.pid == 0) return;
  const std::filesystem::path path =
      std::filesystem::path(folder_) / journal_file::FileName(process);
  auto [part, fresh] = parts_.try_emplace(KeyOf(process));
  if (fresh) {
    part->second.path = path.string();
    PickUp(path, process, part->second);
  }
  nextFileId_ = part->second.nextFileId;
  if (writer_.Open(path.string(), journal_file::Header(process)) ==
      JournalWriter::OpenResult::Opened) {
    fileProcess_ = process;
    fileEnd_ = writer_.durableEnd();
  }
}

void WriteJournal::PickUp(const std::filesystem::path& path, const GameProcess& process,
                          FilePart& part) {
  std::error_code error;
  const uint64_t size = std::filesystem::file_size(path, error);
  if (error) return;
  std::ifstream in(path, std::ios::binary);
  journal_file::Loaded loaded = journal_file::Load(in, size, keep_);
  in.close();
  if (!loaded.headerRead || !(loaded.process == process)) {
    // Not a journal of this process: start the file afresh rather than append to it.
    std::filesystem::resize_file(path, 0, error);
    if (size > 0) note_ = "修改记录文件无法读取，已重新开始记录";
    return;
  }
  if (loaded.damaged) {
    // Appending after a damaged tail would hide every later record: cut it off.
    std::filesystem::resize_file(path, loaded.wholeLength, error);
    note_ = "修改记录文件末尾损坏，已读到最后一条完整记录";
  }
  part.spans = std::move(loaded.spans);
  part.nextFileId = loaded.lastId + 1;
  entries_.reserve(entries_.size() + loaded.entries.size());
  for (journal_file::LoadedEntry& e : loaded.entries) {
    JournalEntry entry;
    entry.id = nextId_++;
    entry.fileId = e.id;
    entry.fileAt = e.at;
    entry.fileEnd = e.end;
    entry.firstTime = e.firstTime;
    entry.lastTime = e.lastTime;
    entry.madeBy = Shared(e.origin);
    entry.process = process;
    entry.places = std::move(e.places);
    entry.count = e.count;
    entry.restored = e.restored;
    entry.movedOn = e.movedOn;
    kept_ += journal_file::Weight(entry.places.size());
    entries_.push_back(std::move(entry));
  }
}

void WriteJournal::CloseFile() {
  if (writer_.isOpen()) {
    // The counts that moved since they were last written go out before the file closes.
    WriteCounts();
    HandOver();
  }
  writer_.Close();
  if (fileProcess_.pid != 0) {
    FilePart& part = parts_[KeyOf(fileProcess_)];
    part.nextFileId = nextFileId_;
    part.durableEnd = writer_.durableEnd();
  }
  fileProcess_ = {};
  countsDirty_.clear();
}

void WriteJournal::WriteCount(JournalEntry& entry) {
  journal_file::AppendUpdate(pending_, entry.fileId, 0, entry.count, entry.lastTime,
                             entry.places.front().written);
  entry.fileEnd = FileOffset();
}

void WriteJournal::WriteCounts() {
  for (const uint64_t id : countsDirty_) {
    if (JournalEntry* entry = Find(id)) WriteCount(*entry);
  }
  countsDirty_.clear();
}

void WriteJournal::Flush() {
  if (!writer_.isOpen()) {
    pending_.clear();
  } else {
    const int64_t now = Now();
    if (!countsDirty_.empty() && now - countsWritten_ >= kCountIntervalMs) {
      WriteCounts();
      countsWritten_ = now;
    }
    HandOver();
  }
  Evict();
}

void WriteJournal::HandOver() {
  if (!writer_.isOpen()) return;
  fileEnd_ += pending_.size();
  writer_.Append(pending_);
}

void WriteJournal::KeepInMemory(size_t weight) {
  keep_ = std::max<size_t>(weight, 1);
  evictAt_ = GrownByAnEighth(keep_);
}

uint64_t WriteJournal::entriesInFilesOnly() const {
  uint64_t entries = 0;
  for (const auto& [key, part] : parts_) {
    for (const journal_file::FileSpan& span : part.spans) entries += span.entries;
  }
  return entries;
}

// Readies an entry to leave memory: no more writes go into it (the rest of its action or its
// lock's next tick starts a new entry), and its last count goes out.
WriteJournal::Leave WriteJournal::Seal(JournalEntry& entry) {
  if (entry.fileId == 0) return Leave::Never;  // no file holds it
  if (entry.id == openEntry_) openEntry_ = 0;
  if (entry.origin().kind == OriginKind::Lock && !entry.places.empty()) {
    const JournalPlace& place = entry.places.front();
    const auto known = lockPlaces_.find(
        {entry.origin().lockKey, entry.process, place.address, place.written.size()});
    if (known != lockPlaces_.end() && known->second == entry.id) known->second = 0;
  }
  if (countsDirty_.erase(entry.id) != 0) WriteCount(entry);
  const uint64_t durable = writer_.isOpen() && entry.process == fileProcess_
                               ? writer_.durableEnd()
                               : parts_[KeyOf(entry.process)].durableEnd;
  return entry.fileEnd <= durable ? Leave::Now : Leave::Later;
}

void WriteJournal::Evict() {
  if (kept_ <= evictAt_) return;
  // The oldest entries, up to the first that must stay: what a file alone holds is then always
  // older than anything memory holds, and a restore of everything stays newest first.
  size_t leaving = 0;
  size_t weight = 0;
  Leave stop = Leave::Now;
  while (leaving + 1 < entries_.size() && kept_ - weight > keep_) {
    stop = Seal(entries_[leaving]);
    if (stop != Leave::Now) break;
    weight += journal_file::Weight(entries_[leaving].places.size());
    ++leaving;
  }
  // Waiting for the writer: a few entries are not worth moving the rest for.
  if (stop == Leave::Later && weight < keep_ / 8) leaving = 0;
  for (size_t i = 0; i < leaving; ++i) {
    const JournalEntry& entry = entries_[i];
    journal_file::AddToSpans(parts_[KeyOf(entry.process)].spans, entry.fileId, entry.fileAt,
                             entry.fileEnd, journal_file::Weight(entry.places.size()), keep_);
    kept_ -= journal_file::Weight(entry.places.size());
  }
  entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(leaving));
  // An entry no file holds is looked at again only once memory has grown by an eighth; the
  // writer is waited for at the next flush.
  evictAt_ = GrownByAnEighth(stop == Leave::Never ? std::max(keep_, kept_) : keep_);
}

std::string WriteJournal::TakeNote() {
  return std::exchange(note_, {});
}
