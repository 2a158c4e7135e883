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
  return writer_.isOpen() && entry.fileId != 0 && entry.process == fileProcess_ && !PickingUp();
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
  if (writer_.isOpen() && process == fileProcess_ && !PickingUp()) {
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

  // A lock writing its place again: only the count and the bytes written move on, as long as
  // the place is reached the same way (a new battle's records are other places).
  std::vector<PointerStep> way = WayTo(pid, address, size);
  if (lock) {
    const auto known = lockPlaces_.find(lockKey);
    JournalEntry* entry = known != lockPlaces_.end() ? Find(known->second) : nullptr;
    if (entry != nullptr && !entry->restored && entry->places.front().way == way) {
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
        last.places.front().written.size() == size && last.places.front().way == way &&
        Now() - last.lastTime <= kRetypeJoinMs) {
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
      if (lockPlaces_.find(lockKey) == lockPlaces_.end()) lockIndex_.clear();
      lockPlaces_[lockKey] = target;
    } else if (action != 0) {
      openAction_ = action;
      openEntry_ = target;
      openPlaces_.clear();
    }
  }
  JournalEntry& entry = *Find(target);
  if (place == SIZE_MAX) {
    entry.places.push_back({address, std::move(before), std::string(bytes), std::move(way)});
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

void WriteJournal::NotePointer(int32_t pid, uint32_t address, uint32_t value) {
  // Nothing is mapped in the lowest 64 KiB, and a word pointing into the code leads to no data.
  if (value < 0x10000 || (value >= kCodeBegin && value < kCodeEnd)) return;
  for (TrailStep& step : trail_) {
    if (step.address == address && step.pid == pid) {
      step.value = value;
      return;
    }
  }
  if (trail_.size() < kTrailSize) {
    trail_.push_back({pid, address, value});
    return;
  }
  trail_[trailNext_] = {pid, address, value};
  trailNext_ = (trailNext_ + 1) % kTrailSize;
}

// The pointers a write at `address` was reached through: every word read lately that points
// a little below it, and their own ways. A place of the code has none.
std::vector<PointerStep> WriteJournal::WayTo(int32_t pid, uint32_t address, size_t size) const {
  std::vector<PointerStep> way;
  if (address >= kCodeBegin && address < kCodeEnd) return way;
  constexpr int kDepth = 4;
  constexpr size_t kMaxSteps = 16;
  std::vector<uint32_t> targets{address};
  for (int depth = 0; depth < kDepth && !targets.empty(); ++depth) {
    std::vector<uint32_t> next;
    for (const uint32_t target : targets) {
      for (const TrailStep& step : trail_) {
        if (step.pid != pid || step.value > target || target - step.value >= kPointerReach) {
          continue;
        }
        // A word inside the place itself is the value written over, not a way to it.
        if (depth == 0 && Overlap(step.address, 4, address, size)) continue;
        const PointerStep found{step.address, step.value};
        if (std::find(way.begin(), way.end(), found) != way.end()) continue;
        if (way.size() == kMaxSteps) return way;
        way.push_back(found);
        next.push_back(step.address);
      }
    }
    targets = std::move(next);
  }
  return way;
}

bool WriteJournal::WayHolds(int32_t pid, const std::vector<PointerStep>& way,
                            const std::vector<JournalPlace>& own) {
  for (const PointerStep& step : way) {
    // A pointer the same action wrote is the editor's own (an array's end moving on as entries
    // are added): it says nothing about what the game did with the memory.
    const bool ownPointer = std::any_of(own.begin(), own.end(), [&](const JournalPlace& place) {
      return Overlap(step.address, 4, place.address, place.written.size());
    });
    if (ownPointer) continue;
    uint32_t now = 0;
    if (!backend_.Read(pid, step.address, &now, sizeof now) || now != step.value) return false;
  }
  return true;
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
  FinishPickUp(true);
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
  FinishPickUp(true);
  RestoreReport report;
  const bool runs = StartTimeMatches(process_);
  ByteRuns restored;
  // Every entry of a game process held in memory is newer than those of it only its file holds.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    RestoreEntry(*it, runs, report, &restored);
  }
  RestoreFromFile(report, restored);
  Flush();
  Changed();
  return report;
}

uint64_t WriteJournal::entriesToRestore() const {
  uint64_t count = 0;
  for (const JournalEntry& entry : entries_) count += entry.process == process_ ? 1 : 0;
  const auto part = parts_.find(KeyOf(process_));
  if (part != parts_.end()) {
    for (const journal_file::FileSpan& span : part->second.spans) count += span.entries;
  }
  return count;
}

void WriteJournal::RestoreFromFile(RestoreReport& report, ByteRuns& restored) {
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
        entry.madeBy = Shared(it->origin);
        entry.places = std::move(it->places);
        RestoreEntry(entry, true, report, &restored);
      }
      // The restore marks go out a span at a time.
      HandOver();
    }
  }
}

void WriteJournal::IndexLockPlaces() {
  lockIndex_.clear();
  widestLockPlace_ = 0;
  for (const auto& [key, id] : lockPlaces_) {
    if (key.lockKey == 0) continue;
    lockIndex_.push_back({key.address, key.size, key.lockKey});
    widestLockPlace_ = std::max(widestLockPlace_, key.size);
  }
  std::sort(lockIndex_.begin(), lockIndex_.end(),
            [](const LockPlace& a, const LockPlace& b) { return a.address < b.address; });
}

void WriteJournal::StopLocksWriting(const JournalPlace& place, RestoreReport& report) {
  if (!stopLock) return;
  if (lockIndex_.empty() && !lockPlaces_.empty()) IndexLockPlaces();
  // The lock places that can overlap the place start at most the widest lock place before it.
  const uint32_t from = place.address - std::min<uint32_t>(place.address, widestLockPlace_);
  auto it = std::lower_bound(lockIndex_.begin(), lockIndex_.end(), from,
                             [](const LockPlace& l, uint32_t a) { return l.address < a; });
  for (; it != lockIndex_.end() && it->address < uint64_t{place.address} + place.written.size();
       ++it) {
    if (!Overlap(it->address, it->size, place.address, place.written.size())) continue;
    std::string name = stopLock(it->lockKey);
    if (!name.empty() && std::find(report.stoppedLocks.begin(), report.stoppedLocks.end(), name) ==
                             report.stoppedLocks.end()) {
      report.stoppedLocks.push_back(std::move(name));
    }
  }
}

namespace {

bool AlreadyRestored(const std::map<uint32_t, uint64_t>& runs, uint32_t address) {
  auto it = runs.upper_bound(address);
  if (it == runs.begin()) return false;
  --it;
  return address < it->second;
}

void AddRun(std::map<uint32_t, uint64_t>& runs, uint32_t begin, uint64_t end) {
  auto it = runs.upper_bound(begin);
  if (it != runs.begin() && std::prev(it)->second >= begin) --it;
  while (it != runs.end() && it->first <= end) {
    begin = std::min(begin, it->first);
    end = std::max(end, it->second);
    it = runs.erase(it);
  }
  runs.emplace(begin, end);
}

}  // namespace

void WriteJournal::NoteRegistryChanges(const WriteOrigin& origin, const RegistryTarget& target,
                                       std::vector<RegistryChange> changes) {
  if (changes.empty()) return;
  JournalEntry& entry = entries_.emplace_back();
  entry.id = nextId_++;
  entry.firstTime = entry.lastTime = Now();
  entry.madeBy = Shared(origin);
  entry.process = process_;
  entry.count = 1;
  entry.registry = std::move(changes);
  entry.registryTarget = target;
  kept_ += journal_file::Weight(entry.registry.size());
  Changed();
}

// The registry belongs to the prefix, not to one game process: it is put back whichever
// process runs, in the prefix the action changed.
bool WriteJournal::RestoreRegistry(JournalEntry& entry, RestoreReport& report) {
  std::vector<RegistryChange> undo;
  for (auto it = entry.registry.rbegin(); it != entry.registry.rend(); ++it) {
    if (it->known) {
      undo.push_back(*it);
    } else {
      ++report.neverRead;
    }
  }
  const int values = static_cast<int>(undo.size());
  if (!undo.empty() && !(restoreRegistry && restoreRegistry(entry.registryTarget, std::move(undo)))) {
    report.failedWrites += values;
    return false;
  }
  report.registryHanded += values;
  entry.restored = true;
  ++report.restored;
  return true;
}

bool WriteJournal::RestoreEntry(JournalEntry& entry, bool processRuns, RestoreReport& report,
                                ByteRuns* all) {
  if (!entry.registry.empty()) return RestoreRegistry(entry, report);
  if (!(entry.process == process_) || !processRuns) {
    ++report.refused;
    return false;
  }
  const int32_t pid = entry.process.pid;
  bool movedOn = false;
  bool leftAlone = false;
  bool failed = false;
  bool putBack = false;  // some bytes went back
  // Newest place first: an action that copies a block and then changes a field inside it
  // (the inventory takeover, then the counts) ends with the bytes before its first write.
  for (auto it = entry.places.rbegin(); it != entry.places.rend(); ++it) {
    const JournalPlace& place = *it;
    const size_t size = place.written.size();
    if (place.before.size() != size) {  // its old bytes were never known
      ++report.neverRead;
      continue;
    }
    // Memory reached through pointers that now lead elsewhere belongs to something else.
    if (!WayHolds(pid, place.way, entry.places)) {
      leftAlone = true;
      report.leftAlone.push_back({entry.origin().control, place.address});
      continue;
    }
    StopLocksWriting(place, report);
    std::string now(size, '\0');
    const bool read = backend_.Read(pid, place.address, now.data(), size);
    // The bytes the entry changed go back, each run of them in one write; restoring everything,
    // so do the bytes a newer entry's restore has put back, which this older entry saw first.
    const auto goesBack = [&](size_t i) {
      return place.before[i] != place.written[i] ||
             (all != nullptr && AlreadyRestored(*all, place.address + static_cast<uint32_t>(i)));
    };
    for (size_t i = 0; i < size;) {
      if (!goesBack(i)) {
        ++i;
        continue;
      }
      size_t end = i;
      while (end < size && goesBack(end)) {
        // A byte a newer entry's restore put back was last written by that entry, not this one.
        const uint32_t at = place.address + static_cast<uint32_t>(end);
        const bool newerOwns = all != nullptr && AlreadyRestored(*all, at);
        if (!newerOwns && place.before[end] != place.written[end]) {
          movedOn = movedOn || !read || now[end] != place.written[end];
        }
        ++end;
      }
      if (backend_.Write(pid, place.address + static_cast<uint32_t>(i), place.before.data() + i,
                         end - i)) {
        putBack = true;
        if (all != nullptr) {
          AddRun(*all, place.address + static_cast<uint32_t>(i),
                 uint64_t{place.address} + static_cast<uint32_t>(end));
        }
      } else {
        failed = true;
        ++report.failedWrites;
      }
      i = end;
    }
  }
  if (failed) return false;  // it stays to be restored again
  entry.leftAlone = leftAlone;
  // An entry whose every place was left alone is not restored: nothing of it went back.
  if (leftAlone && !putBack) return false;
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
  // The folder is private to the user (0700), and one that is a link or someone else's is not
  // used: the journal's files would then be readable or placeable by others.
  if (!JournalWriter::MakePrivateFolder(folder_)) {
    note_ = "无法使用修改记录文件夹 " + folder_ + "，修改记录只保存在内存中";
    folder_.clear();
    return;
  }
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
  switch (writer_.Open(path.string(), journal_file::Header(process))) {
    case JournalWriter::OpenResult::Opened:
      break;
    case JournalWriter::OpenResult::Busy:
      // Another editor attached to the same game writes this file; two writers would damage it.
      note_ = "另一个修改器正在记录这个游戏进程的修改，本修改器的修改记录只保存在内存中";
      return;
    case JournalWriter::OpenResult::Failed:
      return;
  }
  fileProcess_ = process;
  fileEnd_ = writer_.durableEnd();
  if (!fresh) {
    nextFileId_ = part->second.nextFileId;
    return;
  }
  part->second.path = path.string();
  // An earlier editor's file is read on a thread of its own, so that a long one never holds the
  // window up. Meanwhile new entries stay in memory only; the file's entries take the ids kept
  // free for them below, so that they still count as older.
  pickUpIds_ = nextId_;
  nextId_ += kPickUpIds;
  const size_t keep = keep_;
  pickUp_ = std::async(std::launch::async, [path, keep]() -> std::optional<journal_file::Loaded> {
    std::error_code error;
    const uint64_t size = std::filesystem::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    if (error || !in) return std::nullopt;
    return journal_file::Load(in, size, keep);
  });
}

bool WriteJournal::PickingUp() const {
  return pickUp_.valid();
}

void WriteJournal::FinishPickUp(bool wait) {
  if (!pickUp_.valid()) return;
  if (!wait && pickUp_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  std::optional<journal_file::Loaded> read = pickUp_.get();
  if (!read) return;  // it could not be read at all: left as it is
  journal_file::Loaded& loaded = *read;
  FilePart& part = parts_[KeyOf(fileProcess_)];
  if (!loaded.headerRead || !(loaded.process == fileProcess_)) {
    // Not a journal of this process: start the file afresh rather than append to it.
    writer_.Truncate(0);
    fileEnd_ = 0;
    pending_.insert(0, journal_file::Header(fileProcess_));
    note_ = "修改记录文件无法读取，已重新开始记录";
  } else {
    if (loaded.damaged) {
      // Appending after a damaged tail would hide every later record: cut it off.
      writer_.Truncate(loaded.wholeLength);
      fileEnd_ = loaded.wholeLength;
      note_ = "修改记录文件末尾损坏，已读到最后一条完整记录";
    }
    part.spans = std::move(loaded.spans);
    nextFileId_ = loaded.lastId + 1;
  }
  // The file's entries, older than everything this run wrote for the process meanwhile.
  std::vector<JournalEntry> picked;
  picked.reserve(loaded.entries.size());
  uint64_t id = pickUpIds_;
  for (journal_file::LoadedEntry& e : loaded.entries) {
    JournalEntry& entry = picked.emplace_back();
    entry.id = id++;
    entry.fileId = e.id;
    entry.fileAt = e.at;
    entry.fileEnd = e.end;
    entry.firstTime = e.firstTime;
    entry.lastTime = e.lastTime;
    entry.madeBy = Shared(e.origin);
    entry.process = fileProcess_;
    entry.places = std::move(e.places);
    entry.count = e.count;
    entry.restored = e.restored;
    entry.movedOn = e.movedOn;
    kept_ += journal_file::Weight(entry.places.size());
  }
  const auto at = std::lower_bound(entries_.begin(), entries_.end(), pickUpIds_,
                                   [](const JournalEntry& e, uint64_t v) { return e.id < v; });
  entries_.insert(at, std::make_move_iterator(picked.begin()),
                  std::make_move_iterator(picked.end()));
  // What this run wrote meanwhile goes into the file after them.
  for (JournalEntry& entry : entries_) {
    if (entry.id < pickUpIds_ + kPickUpIds || entry.fileId != 0 || !entry.registry.empty() ||
        !(entry.process == fileProcess_)) {
      continue;
    }
    entry.fileId = nextFileId_++;
    entry.fileAt = FileOffset();
    journal_file::AppendEntry(pending_, entry.fileId, entry.firstTime, entry.origin());
    for (const JournalPlace& place : entry.places) {
      journal_file::AppendPlace(pending_, entry.fileId, entry.lastTime, place);
    }
    entry.fileEnd = FileOffset();
    if (entry.restored) journal_file::AppendRestored(pending_, entry.fileId, entry.movedOn);
  }
  HandOver();
  Changed();
}

void WriteJournal::CloseFile() {
  FinishPickUp(true);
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

// A lock's count has one record per entry, written once and then rewritten in place: a lock
// running for hours costs the file nothing more.
void WriteJournal::WriteCount(JournalEntry& entry) {
  const std::string& written = entry.places.front().written;
  if (entry.countAt == 0) {
    entry.countAt = fileEnd_ + journal_file::AppendUpdate(pending_, entry.fileId, 0, entry.count,
                                                          entry.lastTime, written);
    entry.fileEnd = FileOffset();
    return;
  }
  std::string record;
  journal_file::AppendUpdate(record, entry.fileId, 0, entry.count, entry.lastTime, written);
  if (entry.countAt >= fileEnd_) {
    pending_.replace(entry.countAt - fileEnd_, record.size(), record);
  } else {
    writer_.Rewrite(entry.countAt, std::move(record));
  }
}

void WriteJournal::WriteCounts() {
  for (const uint64_t id : countsDirty_) {
    if (JournalEntry* entry = Find(id)) WriteCount(*entry);
  }
  countsDirty_.clear();
}

void WriteJournal::Flush() {
  FinishPickUp(false);
  if (writer_.isOpen() && writer_.failed() && !failureNoted_) {
    failureNoted_ = true;
    note_ = "修改记录文件无法写入（磁盘已满或文件夹已删除），此后的修改只记录在内存中";
  }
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
    // A registry action's entry stays in memory (no file holds it) and holds nothing up.
    if (!entries_[leaving].registry.empty()) {
      ++leaving;
      continue;
    }
    stop = Seal(entries_[leaving]);
    if (stop != Leave::Now) break;
    weight += journal_file::Weight(entries_[leaving].places.size());
    ++leaving;
  }
  // Waiting for the writer: a few entries are not worth moving the rest for.
  if (stop == Leave::Later && weight < keep_ / 8) leaving = 0;
  for (size_t i = 0; i < leaving; ++i) {
    const JournalEntry& entry = entries_[i];
    if (!entry.registry.empty()) continue;
    journal_file::AddToSpans(parts_[KeyOf(entry.process)].spans, entry.fileId, entry.fileAt,
                             entry.fileEnd, journal_file::Weight(entry.places.size()), keep_);
    kept_ -= journal_file::Weight(entry.places.size());
  }
  const auto first = entries_.begin();
  const auto last = first + static_cast<std::ptrdiff_t>(leaving);
  entries_.erase(std::remove_if(first, last, [](const JournalEntry& e) { return e.registry.empty(); }),
                 last);
  if (stop != Leave::Now && !FileTakesEntries()) DropUnheld();
  // An entry no file holds is looked at again only once memory has grown by an eighth; the
  // writer is waited for at the next flush.
  evictAt_ = GrownByAnEighth(stop == Leave::Never ? std::max(keep_, kept_) : keep_);
}

bool WriteJournal::FileTakesEntries() const {
  return writer_.isOpen() && !writer_.failed();
}

// With no file to hold them, the oldest entries go once memory holds several times what it
// keeps: they can no longer be put back, and the page says how many went.
void WriteJournal::DropUnheld() {
  const size_t limit = keep_ > SIZE_MAX / kUnheldFactor ? SIZE_MAX : keep_ * kUnheldFactor;
  if (kept_ <= limit) return;
  size_t leaving = 0;
  size_t weight = 0;
  while (leaving + 1 < entries_.size() && kept_ - weight > keep_) {
    const JournalEntry& entry = entries_[leaving];
    if (entry.id == openEntry_) break;
    weight += journal_file::Weight(std::max(entry.places.size(), entry.registry.size()));
    ++leaving;
  }
  if (leaving == 0) return;
  for (size_t i = 0; i < leaving; ++i) {
    const JournalEntry& entry = entries_[i];
    if (entry.origin().kind == OriginKind::Lock && !entry.places.empty()) {
      const JournalPlace& place = entry.places.front();
      const auto known = lockPlaces_.find(
          {entry.origin().lockKey, entry.process, place.address, place.written.size()});
      if (known != lockPlaces_.end() && known->second == entry.id) known->second = 0;
    }
    countsDirty_.erase(entry.id);
  }
  entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(leaving));
  kept_ -= weight;
  dropped_ += leaving;
  note_ = "修改记录无法写入文件，内存中只保留最新的修改：已丢弃最早的" + std::to_string(dropped_) +
          "条，它们不能再恢复";
}

std::string WriteJournal::TakeNote() {
  return std::exchange(note_, {});
}
