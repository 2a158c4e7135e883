#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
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

// One place an entry changed: the bytes there before its first write and the bytes its latest
// write put there.
struct JournalPlace {
  uint32_t address = 0;
  std::string before;  // empty when the bytes could not be read before the write
  std::string written;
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
void AppendUpdate(std::string& out, uint64_t id, uint32_t placeIndex, uint32_t count, int64_t time,
                  std::string_view written);
void AppendRestored(std::string& out, uint64_t id, bool movedOn);

// An entry as a file holds it.
struct LoadedEntry {
  uint64_t id = 0;  // the file's own numbering
  int64_t firstTime = 0;
  int64_t lastTime = 0;
  WriteOrigin origin;
  std::vector<JournalPlace> places;
  uint32_t count = 0;
  bool restored = false;
  bool movedOn = false;
};

struct Loaded {
  bool headerRead = false;  // false: not a journal of ours (nothing else is then filled)
  GameProcess process;
  std::vector<LoadedEntry> entries;
  // The length of the whole records; shorter than the file when its tail is damaged.
  uint64_t wholeLength = 0;
  bool damaged = false;
};
Loaded Parse(std::string_view bytes);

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
