#include "link/journal_file.h"

#include <charconv>
#include <cstring>
#include <system_error>

namespace journal_file {
namespace {

constexpr char kMagic[4] = {'V', 'J', 'N', 'L'};
constexpr size_t kHeaderSize = 4 + 4 + 4 + 8;
constexpr size_t kFrameSize = 8;  // length and checksum

enum class RecordType : uint8_t { Entry = 1, Place = 2, Update = 3, Restored = 4 };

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

 private:
  std::string_view bytes_;
  size_t at_ = 0;
  bool ok_ = true;
};

LoadedEntry* FindEntry(std::vector<LoadedEntry>& entries, uint64_t id) {
  // Records mostly touch the newest entries.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (it->id == id) return &*it;
  }
  return nullptr;
}

// Applies one record; false when it does not make sense (the file is then damaged).
bool Replay(Reader& in, std::vector<LoadedEntry>& entries) {
  const auto type = static_cast<RecordType>(in.Get<uint8_t>());
  const auto id = in.Get<uint64_t>();
  if (type == RecordType::Entry) {
    LoadedEntry entry;
    entry.id = id;
    entry.firstTime = entry.lastTime = in.Get<int64_t>();
    entry.origin.kind = static_cast<OriginKind>(in.Get<uint8_t>());
    entry.origin.page = in.Text();
    entry.origin.control = in.Text();
    if (!in.ok() || FindEntry(entries, id)) return false;
    entries.push_back(std::move(entry));
    return true;
  }
  LoadedEntry* entry = FindEntry(entries, id);
  if (!entry) return false;
  switch (type) {
    case RecordType::Place: {
      const auto time = in.Get<int64_t>();
      JournalPlace place;
      place.address = in.Get<uint32_t>();
      place.before = in.Text();
      place.written = in.Text();
      if (!in.ok()) return false;
      entry->lastTime = time;
      ++entry->count;
      for (JournalPlace& known : entry->places) {
        if (known.address == place.address && known.written.size() == place.written.size()) {
          known.written = std::move(place.written);
          return true;
        }
      }
      entry->places.push_back(std::move(place));
      return true;
    }
    case RecordType::Update: {
      const auto index = in.Get<uint32_t>();
      const auto count = in.Get<uint32_t>();
      const auto time = in.Get<int64_t>();
      std::string written = in.Text();
      if (!in.ok() || index >= entry->places.size()) return false;
      JournalPlace& place = entry->places[index];
      if (written.size() != place.written.size()) return false;
      place.written = std::move(written);
      entry->count = count;
      entry->lastTime = time;
      return true;
    }
    case RecordType::Restored: {
      const auto movedOn = in.Get<uint8_t>();
      if (!in.ok()) return false;
      entry->restored = true;
      entry->movedOn = movedOn != 0;
      return true;
    }
    default:
      return false;
  }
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
  Frame(out, start);
}

void AppendUpdate(std::string& out, uint64_t id, uint32_t placeIndex, uint32_t count, int64_t time,
                  std::string_view written) {
  const size_t start = Open(out, RecordType::Update);
  Put<uint64_t>(out, id);
  Put<uint32_t>(out, placeIndex);
  Put<uint32_t>(out, count);
  Put<int64_t>(out, time);
  PutText(out, written);
  Frame(out, start);
}

void AppendRestored(std::string& out, uint64_t id, bool movedOn) {
  const size_t start = Open(out, RecordType::Restored);
  Put<uint64_t>(out, id);
  Put<uint8_t>(out, movedOn ? 1 : 0);
  Frame(out, start);
}

Loaded Parse(std::string_view bytes) {
  Loaded loaded;
  if (bytes.size() < kHeaderSize || bytes.substr(0, 4) != std::string_view(kMagic, 4)) {
    return loaded;
  }
  Reader header(bytes.substr(4, kHeaderSize - 4));
  if (header.Get<uint32_t>() != kVersion) return loaded;
  loaded.headerRead = true;
  loaded.process.pid = header.Get<int32_t>();
  loaded.process.startTime = header.Get<uint64_t>();

  size_t at = kHeaderSize;
  while (bytes.size() - at >= kFrameSize) {
    uint32_t length, sum;
    std::memcpy(&length, bytes.data() + at, 4);
    std::memcpy(&sum, bytes.data() + at + 4, 4);
    if (length == 0 || length > kMaxRecord || bytes.size() - at - kFrameSize < length) break;
    const std::string_view payload = bytes.substr(at + kFrameSize, length);
    if (Checksum(payload) != sum) break;
    Reader in(payload);
    if (!Replay(in, loaded.entries)) break;
    at += kFrameSize + length;
  }
  loaded.wholeLength = at;
  loaded.damaged = at != bytes.size();
  return loaded;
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
