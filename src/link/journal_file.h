#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/write_origin.h"

// A game process as the journal tells processes apart: its pid and the time the system
// started it, so that a new process that happens to get an old pid is another process.
struct GameProcess {
  int32_t pid = 0;
  uint64_t startTime = 0;  // in the platform's own unit; 0 when the platform cannot tell
  bool operator==(const GameProcess&) const = default;
};

// One pointer on the way to a place: the word at `address` held `value` when the place was
// written through it.
struct PointerStep {
  uint32_t address = 0;
  uint32_t value = 0;
  bool operator==(const PointerStep&) const = default;
};

// One place an entry changed: the bytes there before its first write and the bytes its latest
// write put there.
struct JournalPlace {
  uint32_t address = 0;
  std::string before;  // empty when the bytes could not be read before the write
  std::string written;
  // The pointers the place was reached through (each one's own way follows it); empty for a
  // place of the game's fixed data. The place means what it meant only while all still hold.
  std::vector<PointerStep> way;
};

// The journal's file: one per game process, in the user's state folder, append-only. It starts
// with a header (magic, format version, the process) and holds records, each framed by its
// length and a checksum so that a torn or damaged tail is found and the records before it are
// kept. A record is one step of the journal as it happened (a new entry, a write into an entry,
// a lock's count moving on, a restore), and loading replays them in order.
namespace journal_file {

inline constexpr uint32_t kVersion = 1;
// Longer records are not ours: the file is damaged from there on.
inline constexpr uint32_t kMaxRecord = 1u << 20;

std::string Header(const GameProcess& process);
void AppendEntry(std::string& out, uint64_t id, int64_t time, const WriteOrigin& origin);
void AppendPlace(std::string& out, uint64_t id, int64_t time, const JournalPlace& place);
// A lock's entry has written its place again: the count, the time and the bytes now written.
// Returns where in `out` the record starts. Its length depends only on the size of `written`
// (UpdateRecordSize), which is the same for every write to one place: so the place's one count
// record can be rewritten in place, at the same offset, as the count moves on. A rewrite torn
// by a crash is skipped when the file is read, the entry keeping the count it had before.
size_t AppendUpdate(std::string& out, uint64_t id, uint32_t placeIndex, uint32_t count,
                    int64_t time, std::string_view written);
// The length of an update record (frame included) for `writtenBytes` bytes written.
size_t UpdateRecordSize(size_t writtenBytes);
void AppendRestored(std::string& out, uint64_t id, bool movedOn);

inline constexpr size_t kHeaderSize = 4 + 4 + 4 + 8;

// An entry as a file holds it.
struct LoadedEntry {
  uint64_t id = 0;  // the file's own numbering, upwards in the order the entries began
  int64_t firstTime = 0;
  int64_t lastTime = 0;
  WriteOrigin origin;
  std::vector<JournalPlace> places;
  uint32_t count = 0;
  bool restored = false;
  bool movedOn = false;
  uint64_t at = 0;   // where its first record starts in the file
  uint64_t end = 0;  // where its latest record ends, restore marks left aside
};

// What an entry costs held in memory, in the unit the journal's memory is bounded in: the entry
// and each of its places count one.
inline size_t Weight(size_t places) {
  return 1 + places;
}
inline constexpr size_t kKeepAll = SIZE_MAX;

// A run of older entries that only the file holds: those numbered firstId to lastId, all of
// whose records but restore marks lie between `at` and `end`. A span is read back whole when
// everything is restored, so it holds about as much as the journal keeps in memory.
struct FileSpan {
  uint64_t firstId = 0;
  uint64_t lastId = 0;
  uint64_t at = 0;
  uint64_t end = 0;
  uint64_t entries = 0;
  size_t weight = 0;
};
// Adds an entry leaving memory (the newest of those that left) to the spans, starting a new
// span when the last one already weighs `keep`.
void AddToSpans(std::vector<FileSpan>& spans, uint64_t id, uint64_t at, uint64_t end, size_t weight,
                size_t keep);

struct Loaded {
  bool headerRead = false;  // false: not a journal of ours (nothing else is then filled)
  GameProcess process;
  // The newest entries, as many as weigh `keep` (and at least the newest one), oldest first.
  std::vector<LoadedEntry> entries;
  // The older ones, oldest first.
  std::vector<FileSpan> spans;
  uint64_t lastId = 0;  // the newest entry's number, 0 when there is none
  // The length of the whole records; shorter than the file when its tail is damaged.
  uint64_t wholeLength = 0;
  bool damaged = false;
  // Update records skipped as torn in-place rewrites (not damage: records after them count).
  uint64_t tornUpdates = 0;
};
// Reads a file of `size` bytes a buffer at a time, replaying its records in order and holding
// only the newest entries in memory. Records of an entry that already left memory are checked
// for their framing and form only; they are replayed when its span is read back.
Loaded Load(std::istream& in, uint64_t size, size_t keep);
// The same over bytes in memory, holding every entry.
Loaded Parse(std::string_view bytes);
// The entries of a span as they stand after all their records (oldest first). Fewer than the
// span counts when the file no longer holds them whole.
std::vector<LoadedEntry> ReadSpan(std::istream& in, const FileSpan& span);

// The folder for the journals: $XDG_STATE_HOME/vantaru-editor, else
// $HOME/.local/state/vantaru-editor; empty when neither is set (no files are kept then).
std::string FolderFrom(std::string_view xdgStateHome, std::string_view home);
// "game-PID-STARTTIME.journal", and back.
std::string FileName(const GameProcess& process);
std::optional<GameProcess> ProcessOfFileName(std::string_view name);

// Removes the journals in `folder` whose game process no longer runs (`running` says whether
// it does) and that were last written more than `maxAge` before `now`. Returns how many went.
int RemoveStale(const std::filesystem::path& folder, std::filesystem::file_time_type now,
                std::chrono::hours maxAge, const std::function<bool(const GameProcess&)>& running);

}  // namespace journal_file
