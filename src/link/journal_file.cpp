#include "link/journal_file.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <deque>
#include <iterator>
#include <sstream>
#include <system_error>

namespace journal_file {
namespace {

constexpr char kMagic[4] = {'V', 'J', 'N', 'L'};
constexpr size_t kFrameSize = 8;  // length and checksum
constexpr uint32_t kMaxWaySteps = 64;

enum class RecordType : uint8_t { Entry = 1, Place = 2, Update = 3, Restored = 4 };
// An update's payload before the bytes written: type, id, place, count, time, their length.
constexpr size_t kUpdateFixed = 1 + 8 + 4 + 4 + 8 + 4;

uint32_t Checksum(std::string_view bytes) {
  // FNV-1a: enough to tell a torn or overwritten record from a whole one.
  uint32_t hash = 2166136261u;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

template <typename T>
void Put(std::string& out, T value) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  out.append(bytes, sizeof(T));
}

void PutText(std::string& out, std::string_view text) {
  Put<uint32_t>(out, static_cast<uint32_t>(text.size()));
  out.append(text);
}

// Frames the payload built after `start` in `out`.
void Frame(std::string& out, size_t start) {
  const std::string_view payload(out.data() + start + kFrameSize, out.size() - start - kFrameSize);
  const auto length = static_cast<uint32_t>(payload.size());
  const uint32_t sum = Checksum(payload);
  std::memcpy(out.data() + start, &length, 4);
  std::memcpy(out.data() + start + 4, &sum, 4);
}

size_t Open(std::string& out, RecordType type) {
  const size_t start = out.size();
  out.append(kFrameSize, '\0');
  out.push_back(static_cast<char>(type));
  return start;
}

// Reads fields from one record's payload; any read past its end marks it bad.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  template <typename T>
  T Get() {
    T value{};
    if (bytes_.size() - at_ < sizeof(T) || !ok_) {
      ok_ = false;
      return value;
    }
    std::memcpy(&value, bytes_.data() + at_, sizeof(T));
    at_ += sizeof(T);
    return value;
  }
  std::string Text() {
    const auto size = Get<uint32_t>();
    if (!ok_ || bytes_.size() - at_ < size) {
      ok_ = false;
      return {};
    }
    std::string text(bytes_.substr(at_, size));
    at_ += size;
    return text;
  }
  bool ok() const { return ok_; }
  bool atEnd() const { return at_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
  bool ok_ = true;
};

enum class FrameCheck { Whole, Short, Bad, BadSum };

// Whether `bytes` start with a whole record; `length` receives its payload's length. BadSum:
// the bytes are all there but their checksum fails.
FrameCheck CheckFrame(std::string_view bytes, uint32_t& length) {
  if (bytes.size() < kFrameSize) return FrameCheck::Short;
  uint32_t sum;
  std::memcpy(&length, bytes.data(), 4);
  std::memcpy(&sum, bytes.data() + 4, 4);
  if (length == 0 || length > kMaxRecord) return FrameCheck::Bad;
  if (bytes.size() - kFrameSize < length) return FrameCheck::Short;
  if (Checksum(bytes.substr(kFrameSize, length)) != sum) return FrameCheck::BadSum;
  return FrameCheck::Whole;
}

// Whether a whole record of `length` whose checksum failed is an update record torn while it
// was rewritten in place. A rewrite puts the same bytes where the frame's length, the type, the
// entry, the place and the written bytes' length lie, so these still agree with each other
// however the write was torn; only the count, the time and the bytes written may be mixed.
bool TornUpdate(std::string_view record, uint32_t length) {
  if (length < kUpdateFixed || record.size() < kFrameSize + length) return false;
  const std::string_view payload = record.substr(kFrameSize, length);
  if (static_cast<RecordType>(payload[0]) != RecordType::Update) return false;
  uint32_t writtenSize = 0;
  std::memcpy(&writtenSize, payload.data() + kUpdateFixed - 4, 4);
  return writtenSize == length - kUpdateFixed;
}

// Reads the whole records between two offsets of a file, a buffer at a time.
class RecordReader {
 public:
  RecordReader(std::istream& in, uint64_t from, uint64_t to) : in_(in), bufAt_(from), to_(to) {
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(from));
    if (!in_) failed_ = true;
  }
  // The next record's payload, valid until the next call; nothing at `to`, at a torn or
  // damaged record, or when the file cannot be read further.
  std::optional<std::string_view> Next() {
    for (;;) {
      const uint64_t at = bufAt_ + used_;
      const std::string_view rest = std::string_view(buffer_).substr(
          used_, static_cast<size_t>(std::min<uint64_t>(buffer_.size() - used_, to_ - at)));
      uint32_t length = 0;
      const FrameCheck check = CheckFrame(rest, length);
      if (check == FrameCheck::Whole) {
        recordAt_ = at;
        used_ += kFrameSize + length;
        return rest.substr(kFrameSize, length);
      }
      // A torn rewrite of an update is skipped, unless it ends the file: the tail may as well
      // be an update whose append was torn, and the tail is cut.
      if (check == FrameCheck::BadSum && at + kFrameSize + length < to_ &&
          TornUpdate(rest, length)) {
        used_ += kFrameSize + length;
        ++tornUpdates_;
        continue;
      }
      if (check == FrameCheck::Bad || check == FrameCheck::BadSum || !Refill()) {
        damaged_ = at != to_;
        return std::nullopt;
      }
    }
  }
  uint64_t recordAt() const { return recordAt_; }
  uint64_t end() const { return bufAt_ + used_; }
  bool damaged() const { return damaged_; }
  uint64_t tornUpdates() const { return tornUpdates_; }

 private:
  // Reads more of the file; false when nothing more can come.
  bool Refill() {
    const uint64_t have = bufAt_ + buffer_.size();
    if (failed_ || have >= to_) return false;
    buffer_.erase(0, used_);
    bufAt_ += used_;
    used_ = 0;
    constexpr uint64_t kChunk = 1 << 20;
    const auto more = static_cast<size_t>(std::min<uint64_t>(kChunk, to_ - have));
    const size_t old = buffer_.size();
    buffer_.resize(old + more);
    in_.read(buffer_.data() + old, static_cast<std::streamsize>(more));
    const auto got = static_cast<size_t>(std::max<std::streamsize>(in_.gcount(), 0));
    buffer_.resize(old + got);
    if (got < more) failed_ = true;
    return got > 0;
  }

  std::istream& in_;
  std::string buffer_;
  size_t used_ = 0;
  uint64_t bufAt_;  // where buffer_ starts in the file
  uint64_t to_;
  uint64_t recordAt_ = 0;
  uint64_t tornUpdates_ = 0;
  bool failed_ = false;
  bool damaged_ = false;
};

// Replays records in order, holding the newest entries up to a weight; the older ones leave as
// spans. With a range, only the records of the entries numbered inside it count.
class Replayer {
 public:
  explicit Replayer(size_t keep) : keep_(keep) {}
  Replayer(uint64_t firstId, uint64_t lastId)
      : keep_(kKeepAll), ranged_(true), first_(firstId), last_(lastId) {}

  // Applies one record that lies between `at` and `end`; false when it does not make sense
  // (the file is then damaged from there on).
  bool Apply(std::string_view payload, uint64_t at, uint64_t end);

  std::deque<LoadedEntry>& held() { return held_; }
  std::vector<FileSpan>& spans() { return spans_; }
  uint64_t lastId() const { return lastId_; }

 private:
  LoadedEntry* Held(uint64_t id) {
    const auto it = std::lower_bound(held_.begin(), held_.end(), id,
                                     [](const LoadedEntry& e, uint64_t v) { return e.id < v; });
    return it != held_.end() && it->id == id ? &*it : nullptr;
  }
  void Evict() {
    while (heldWeight_ > keep_ && held_.size() > 1) {
      const LoadedEntry& oldest = held_.front();
      const size_t weight = Weight(oldest.places.size());
      AddToSpans(spans_, oldest.id, oldest.at, oldest.end, weight, keep_);
      heldWeight_ -= weight;
      held_.pop_front();
    }
  }

  size_t keep_;
  bool ranged_ = false;
  uint64_t first_ = 0;
  uint64_t last_ = 0;
  std::deque<LoadedEntry> held_;
  size_t heldWeight_ = 0;
  std::vector<FileSpan> spans_;
  uint64_t lastId_ = 0;
};

bool Replayer::Apply(std::string_view payload, uint64_t at, uint64_t end) {
  Reader in(payload);
  const auto type = static_cast<RecordType>(in.Get<uint8_t>());
  const auto id = in.Get<uint64_t>();
  if (!in.ok()) return false;
  if (ranged_ && (id < first_ || id > last_)) return true;  // another entry's record
  if (type == RecordType::Entry) {
    LoadedEntry entry;
    entry.id = id;
    entry.firstTime = entry.lastTime = in.Get<int64_t>();
    entry.origin.kind = static_cast<OriginKind>(in.Get<uint8_t>());
    entry.origin.page = in.Text();
    entry.origin.control = in.Text();
    // The journal numbers its entries upwards.
    if (!in.ok() || id <= lastId_) return false;
    entry.at = at;
    entry.end = end;
    lastId_ = id;
    held_.push_back(std::move(entry));
    heldWeight_ += Weight(0);
    Evict();
    return true;
  }
  LoadedEntry* entry = Held(id);
  FileSpan* span = nullptr;
  if (entry == nullptr) {
    // An entry that already left memory: its span reaches this record.
    const auto it = std::upper_bound(spans_.begin(), spans_.end(), id,
                                     [](uint64_t v, const FileSpan& s) { return v < s.firstId; });
    if (it == spans_.begin() || std::prev(it)->lastId < id) return false;  // it never began
    span = &*std::prev(it);
  }
  switch (type) {
    case RecordType::Place: {
      const auto time = in.Get<int64_t>();
      JournalPlace place;
      place.address = in.Get<uint32_t>();
      place.before = in.Text();
      place.written = in.Text();
      if (!in.ok()) return false;
      if (!in.atEnd()) {
        const auto steps = in.Get<uint32_t>();
        if (!in.ok() || steps > kMaxWaySteps) return false;
        for (uint32_t i = 0; i < steps; ++i) {
          PointerStep step;
          step.address = in.Get<uint32_t>();
          step.value = in.Get<uint32_t>();
          place.way.push_back(step);
        }
        if (!in.ok()) return false;
      }
      if (span != nullptr) {
        span->end = std::max(span->end, end);
        return true;
      }
      entry->lastTime = time;
      entry->end = end;
      ++entry->count;
      for (JournalPlace& known : entry->places) {
        if (known.address == place.address && known.written.size() == place.written.size()) {
          known.written = std::move(place.written);
          return true;
        }
      }
      entry->places.push_back(std::move(place));
      ++heldWeight_;
      Evict();
      return true;
    }
    case RecordType::Update: {
      const auto index = in.Get<uint32_t>();
      const auto count = in.Get<uint32_t>();
      const auto time = in.Get<int64_t>();
      std::string written = in.Text();
      if (!in.ok()) return false;
      if (span != nullptr) {
        span->end = std::max(span->end, end);
        return true;
      }
      if (index >= entry->places.size()) return false;
      JournalPlace& place = entry->places[index];
      if (written.size() != place.written.size()) return false;
      place.written = std::move(written);
      entry->count = count;
      entry->lastTime = time;
      entry->end = end;
      return true;
    }
    case RecordType::Restored: {
      const auto movedOn = in.Get<uint8_t>();
      if (!in.ok()) return false;
      if (span != nullptr) return true;  // a restore does not need the mark
      entry->restored = true;
      entry->movedOn = movedOn != 0;
      return true;
    }
    default:
      return false;
  }
}

std::optional<GameProcess> ReadHeader(std::string_view bytes) {
  if (bytes.size() < kHeaderSize || bytes.substr(0, 4) != std::string_view(kMagic, 4)) {
    return std::nullopt;
  }
  Reader header(bytes.substr(4, kHeaderSize - 4));
  if (header.Get<uint32_t>() != kVersion) return std::nullopt;
  GameProcess process;
  process.pid = header.Get<int32_t>();
  process.startTime = header.Get<uint64_t>();
  return process;
}

}  // namespace

std::string Header(const GameProcess& process) {
  std::string out(kMagic, sizeof kMagic);
  Put<uint32_t>(out, kVersion);
  Put<int32_t>(out, process.pid);
  Put<uint64_t>(out, process.startTime);
  return out;
}

void AppendEntry(std::string& out, uint64_t id, int64_t time, const WriteOrigin& origin) {
  const size_t start = Open(out, RecordType::Entry);
  Put<uint64_t>(out, id);
  Put<int64_t>(out, time);
  Put<uint8_t>(out, static_cast<uint8_t>(origin.kind));
  PutText(out, origin.page);
  PutText(out, origin.control);
  Frame(out, start);
}

void AppendPlace(std::string& out, uint64_t id, int64_t time, const JournalPlace& place) {
  const size_t start = Open(out, RecordType::Place);
  Put<uint64_t>(out, id);
  Put<int64_t>(out, time);
  Put<uint32_t>(out, place.address);
  PutText(out, place.before);
  PutText(out, place.written);
  // The way comes last, so that a record without one (an older file) still reads.
  if (!place.way.empty()) {
    Put<uint32_t>(out, static_cast<uint32_t>(place.way.size()));
    for (const PointerStep& step : place.way) {
      Put<uint32_t>(out, step.address);
      Put<uint32_t>(out, step.value);
    }
  }
  Frame(out, start);
}

size_t AppendUpdate(std::string& out, uint64_t id, uint32_t placeIndex, uint32_t count,
                    int64_t time, std::string_view written) {
  const size_t start = Open(out, RecordType::Update);
  Put<uint64_t>(out, id);
  Put<uint32_t>(out, placeIndex);
  Put<uint32_t>(out, count);
  Put<int64_t>(out, time);
  PutText(out, written);
  Frame(out, start);
  return start;
}

size_t UpdateRecordSize(size_t writtenBytes) {
  return kFrameSize + kUpdateFixed + writtenBytes;
}

void AppendRestored(std::string& out, uint64_t id, bool movedOn) {
  const size_t start = Open(out, RecordType::Restored);
  Put<uint64_t>(out, id);
  Put<uint8_t>(out, movedOn ? 1 : 0);
  Frame(out, start);
}

void AddToSpans(std::vector<FileSpan>& spans, uint64_t id, uint64_t at, uint64_t end, size_t weight,
                size_t keep) {
  if (!spans.empty() && spans.back().weight < keep) {
    FileSpan& last = spans.back();
    last.lastId = id;
    last.end = std::max(last.end, end);
    ++last.entries;
    last.weight += weight;
    return;
  }
  spans.push_back({id, id, at, end, 1, weight});
}

Loaded Load(std::istream& in, uint64_t size, size_t keep) {
  Loaded loaded;
  std::string header(kHeaderSize, '\0');
  in.clear();
  in.seekg(0);
  in.read(header.data(), static_cast<std::streamsize>(kHeaderSize));
  if (size < kHeaderSize || in.gcount() != static_cast<std::streamsize>(kHeaderSize)) {
    return loaded;
  }
  const std::optional<GameProcess> process = ReadHeader(header);
  if (!process) return loaded;
  loaded.headerRead = true;
  loaded.process = *process;

  Replayer replayer(keep);
  RecordReader reader(in, kHeaderSize, size);
  uint64_t whole = kHeaderSize;
  while (const auto payload = reader.Next()) {
    if (!replayer.Apply(*payload, reader.recordAt(), reader.end())) break;
    whole = reader.end();
  }
  loaded.entries.assign(std::make_move_iterator(replayer.held().begin()),
                        std::make_move_iterator(replayer.held().end()));
  loaded.spans = std::move(replayer.spans());
  loaded.lastId = replayer.lastId();
  loaded.wholeLength = whole;
  loaded.damaged = whole != size;
  loaded.tornUpdates = reader.tornUpdates();
  return loaded;
}

Loaded Parse(std::string_view bytes) {
  std::istringstream in{std::string(bytes)};
  return Load(in, bytes.size(), kKeepAll);
}

std::vector<LoadedEntry> ReadSpan(std::istream& in, const FileSpan& span) {
  Replayer replayer(span.firstId, span.lastId);
  RecordReader reader(in, span.at, span.end);
  // A record that does not fit its entry changes nothing; the others still count.
  while (const auto payload = reader.Next()) {
    replayer.Apply(*payload, reader.recordAt(), reader.end());
  }
  return {std::make_move_iterator(replayer.held().begin()),
          std::make_move_iterator(replayer.held().end())};
}

std::string FolderFrom(std::string_view xdgStateHome, std::string_view home) {
  // The base directory rules ask for an absolute path and say to ignore anything else.
  if (!xdgStateHome.empty() && xdgStateHome.front() == '/') {
    return std::string(xdgStateHome) + "/vantaru-editor";
  }
  if (!home.empty()) return std::string(home) + "/.local/state/vantaru-editor";
  return {};
}

std::string FileName(const GameProcess& process) {
  return "game-" + std::to_string(process.pid) + "-" + std::to_string(process.startTime) +
         ".journal";
}

std::optional<GameProcess> ProcessOfFileName(std::string_view name) {
  constexpr std::string_view kPrefix = "game-", kSuffix = ".journal";
  if (name.size() <= kPrefix.size() + kSuffix.size() || !name.starts_with(kPrefix) ||
      !name.ends_with(kSuffix)) {
    return std::nullopt;
  }
  const std::string_view middle =
      name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  GameProcess process;
  const char* end = middle.data() + middle.size();
  auto [dash, pidError] = std::from_chars(middle.data(), end, process.pid);
  if (pidError != std::errc() || dash == end || *dash != '-') return std::nullopt;
  auto [last, startError] = std::from_chars(dash + 1, end, process.startTime);
  if (startError != std::errc() || last != end) return std::nullopt;
  return process;
}

int RemoveStale(const std::filesystem::path& folder, std::filesystem::file_time_type now,
                std::chrono::hours maxAge, const std::function<bool(const GameProcess&)>& running) {
  std::error_code error;
  int removed = 0;
  std::filesystem::directory_iterator it(folder, error);
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const auto process = ProcessOfFileName(it->path().filename().string());
    if (!process) continue;
    std::error_code timeError;
    const auto written = it->last_write_time(timeError);
    if (timeError || now - written <= maxAge || running(*process)) continue;
    if (std::filesystem::remove(it->path(), timeError)) ++removed;
  }
  return removed;
}

}  // namespace journal_file
