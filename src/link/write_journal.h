#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "link/journal_file.h"
#include "link/journal_writer.h"
#include "link/memory_backend.h"
#include "link/registry.h"
#include "link/write_origin.h"

// One change the editor made in the game: the places it wrote with the bytes before its first
// write and after its latest, who made it, and when. A control's or hotkey's action is one
// entry however many places it writes; a lock's writes to one place are one entry whose count
// grows with every tick.
struct JournalEntry {
  uint64_t id = 0;        // grows with every new entry: a newer entry has a larger id
  int64_t firstTime = 0;  // milliseconds since 1970
  int64_t lastTime = 0;
  // Who made it; the entries of one control, lock or hotkey share one copy.
  std::shared_ptr<const WriteOrigin> madeBy;
  const WriteOrigin& origin() const;
  GameProcess process;
  std::vector<JournalPlace> places;
  uint32_t count = 0;  // writes made into this entry
  bool restored = false;
  bool movedOn = false;  // when restored, the game had changed a place since the entry wrote it
  // When restored, some of its places were reached through pointers that no longer lead there
  // (the game gave that memory to something else): those were left as they are.
  bool leftAlone = false;
  uint64_t fileId = 0;   // its number in its game process's file; 0 when no file holds it
  uint64_t fileAt = 0;   // where its first record starts in that file
  uint64_t fileEnd = 0;  // where its latest record ends (restore marks left aside)
  uint64_t countAt = 0;  // where its lock count's record lies in the file, once written
  // A registry action's changes, oldest first, and where they were made (such an entry has no
  // places in the game's memory). Held in memory only.
  std::vector<RegistryChange> registry;
  RegistryTarget registryTarget;
};

// A place a restore did not touch because the pointers that led to it now lead elsewhere.
struct LeftAlonePlace {
  std::string control;  // who wrote it (the control, lock or hotkey)
  uint32_t address = 0;
};

// What a restore did, for the page to say.
struct RestoreReport {
  int restored = 0;      // entries put back
  int refused = 0;       // entries of a game process that is not the one running now
  int movedOn = 0;       // restored entries whose places the game had changed since
  int unreadable = 0;    // older entries only the file held, and it no longer holds them whole
  int failedWrites = 0;  // places whose restore write failed: their entries stay unrestored
  int neverRead = 0;     // places whose old bytes were never read: nothing to put back
  std::vector<LeftAlonePlace> leftAlone;  // places no longer where they were, left alone
  int registryHanded = 0;  // registry values handed over to be put back (they follow shortly)
  std::vector<std::string> stoppedLocks;  // running locks switched off first, by name
};

// The write journal: ProcessMemory hands it every write before the write reaches the game, and
// it keeps the bytes each write replaced, so that any change, one action or the whole session
// can be put back. The bytes before come from one read just before the write, or from a block
// the same action has just read (a bulk walk), or, for a place the entry already holds, from the
// entry itself. Restores write through the backend directly and are not journaled.
//
// With a folder set, the entries of each game process are also appended to a file of their own
// (journal_file.h), flushed at the end of every action and lock tick and written by a thread of
// its own, so that an editor started again while the same game process runs picks them up.
//
// Memory stays bounded however long the session: only the newest entries are held, up to a
// weight (an entry and each of its places count one; kKeptInMemory). Older entries leave memory
// once their file surely holds all their records, oldest first, and are then known only as
// spans of the file (a few numbers each); RestoreAll reads them back a span at a time. An entry
// that leaves stops taking writes: a lock's next tick or the rest of an action starts a new one.
// Entries no file holds (no folder, or the file cannot be written) all stay in memory: they
// could not be restored otherwise.
class WriteJournal {
 public:
  using Clock = std::function<int64_t()>;  // milliseconds since 1970

  explicit WriteJournal(MemoryBackend& backend, Clock clock = {});
  ~WriteJournal();
  WriteJournal(const WriteJournal&) = delete;
  WriteJournal& operator=(const WriteJournal&) = delete;

  // The door: reads what is there, writes, and records the change when the write succeeded.
  bool Write(int32_t pid, uint32_t address, const void* data, size_t size);
  // A block an action read; its later writes inside the block take their old bytes from it.
  void NoteBlockRead(int32_t pid, uint32_t address, const void* data, size_t size);
  // A word read from the game that may be a pointer: a later write near where it points is taken
  // to be reached through it, and is restored only while the word still holds this value.
  void NotePointer(int32_t pid, uint32_t address, uint32_t value);
  // How far past the address a pointer holds a field of its record may lie.
  static constexpr uint32_t kPointerReach = 0x10000;
  // The game's code: no pointer leads to a place there, and no word pointing into it is a way.
  static constexpr uint32_t kCodeBegin = 0x400000;
  static constexpr uint32_t kCodeEnd = 0x600000;

  // The game process now attached (0 when none): files are picked up when it changes.
  void Attach(int32_t pid);
  GameProcess process() const { return process_; }

  // The entries held in memory, oldest first (the newest ones; see above).
  const std::vector<JournalEntry>& entries() const { return entries_; }
  const JournalEntry* entry(uint64_t id) const;

  // Puts back the chosen entries, newest first; entries already restored are restored again.
  // Each puts back only the bytes it changed.
  RestoreReport Restore(std::span<const uint64_t> ids);
  // Puts back every entry, newest first, so that every byte any entry changed ends with the
  // oldest bytes any entry recorded for it: those in memory, then those only the file holds,
  // read back a span at a time. A place reached through pointers that no longer hold what they
  // held is left alone (RestoreReport::leftAlone).
  RestoreReport RestoreAll();
  // The entries RestoreAll would handle: those of the attached game process in memory and in
  // its files.
  uint64_t entriesToRestore() const;
  // Whether the game has changed a place of the entry since the entry wrote it (read now).
  bool MovedOn(const JournalEntry& entry);

  // A control's writes to one place join its previous entry only this soon after it: typing
  // "999" is one entry, the same box typed again a minute later is another.
  static constexpr int64_t kRetypeJoinMs = 3'000;

  // A registry action that went through: one entry of its changes, named by `origin`.
  void NoteRegistryChanges(const WriteOrigin& origin, const RegistryTarget& target,
                           std::vector<RegistryChange> changes);
  // Puts registry values back in `target`: each change, in the order given, to its value before.
  // Set by the program, which hands them to the registry's worker; false when it cannot.
  std::function<bool(const RegistryTarget& target, std::vector<RegistryChange> undo)>
      restoreRegistry;

  // Switches the lock off when it runs; returns its name when it did, else nothing.
  std::function<std::string(uint64_t lockKey)> stopLock;
  // Runs after the entries changed (a write journaled, a restore, a file picked up).
  std::function<void()> changed;
  // Runs instead of `changed` when a lock's tick only moved an entry's count and latest bytes,
  // so that a page showing the entries can change that one row.
  std::function<void(uint64_t id)> countMoved;

  // Keeps files in `folder` from now on (an empty folder keeps none) and removes the files of
  // game processes that have ended more than a week ago.
  void SetFolder(std::string folder);
  // Writes what is not yet in the file. Lock counts are written at most every
  // kCountInterval, so that a lock running for hours does not fill the disk.
  void Flush();
  static constexpr int64_t kCountIntervalMs = 10'000;
  // Returns once everything flushed is in the file (the file is written on a thread of its
  // own; the window thread never waits for the disk otherwise).
  // A file an earlier editor left is read in the background as the game is attached; this waits
  // for that too.
  void WaitForFile() {
    FinishPickUp(true);
    writer_.Drain();
  }
  // A remark for the status line (a damaged file that was read up to its damage), once.
  std::string TakeNote();

  // How much is held in memory at most, in entries plus their places (the newest entry is held
  // whatever it weighs); smaller in tests. Takes effect at the next flush and pick-up.
  static constexpr size_t kKeptInMemory = 20'000;
  // With no file to take them, memory holds up to this many times as much before the oldest
  // entries are dropped.
  static constexpr size_t kUnheldFactor = 4;
  void KeepInMemory(size_t weight);
  // Entries that have left memory and are held only by files.
  uint64_t entriesInFilesOnly() const;
  // Entries dropped from memory that no file held (the file could not be written), oldest
  // first, to keep memory bounded; they can no longer be restored.
  uint64_t entriesDropped() const { return dropped_; }

 private:
  struct PlaceKey {
    uint64_t lockKey;
    GameProcess process;
    uint32_t address;
    size_t size;
    bool operator==(const PlaceKey&) const = default;
  };
  struct PlaceKeyHash {
    size_t operator()(const PlaceKey& k) const;
  };
  struct Block {
    int32_t pid;
    uint32_t address;
    std::string bytes;
  };
  struct TrailStep {
    int32_t pid;
    uint32_t address;
    uint32_t value;
  };
  // The bytes a restore of everything has put back so far, as [begin, end) runs: an older
  // entry's bytes go back there too, even where it did not change them itself.
  using ByteRuns = std::map<uint32_t, uint64_t>;
  struct LockPlace {
    uint32_t address;
    size_t size;
    uint64_t lockKey;
  };

  int64_t Now() const;
  GameProcess ProcessOf(int32_t pid);
  bool StartTimeMatches(const GameProcess& process);
  struct FilePart {
    std::string path;
    std::vector<journal_file::FileSpan> spans;  // entries that left memory, oldest first
    uint64_t nextFileId = 1;
    uint64_t durableEnd = 0;  // how far the file surely held our records when it was closed
  };
  using ProcessKey = std::pair<int32_t, uint64_t>;
  static ProcessKey KeyOf(const GameProcess& p) { return {p.pid, p.startTime}; }

  JournalEntry& NewEntry(const WriteOrigin* origin, const GameProcess& process);
  std::shared_ptr<const WriteOrigin> Shared(const WriteOrigin& origin);
  bool BeforeFromBlocks(int32_t pid, uint32_t address, size_t size, std::string& before) const;
  void KeepBlocksCurrent(int32_t pid, uint32_t address, std::string_view bytes);
  std::vector<PointerStep> WayTo(int32_t pid, uint32_t address, size_t size) const;
  bool WayHolds(int32_t pid, const std::vector<PointerStep>& way,
                const std::vector<JournalPlace>& own);
  bool RestoreEntry(JournalEntry& entry, bool processRuns, RestoreReport& report,
                    ByteRuns* all = nullptr);
  bool RestoreRegistry(JournalEntry& entry, RestoreReport& report);
  void IndexLockPlaces();
  void RestoreFromFile(RestoreReport& report, ByteRuns& restored);
  void StopLocksWriting(const JournalPlace& place, RestoreReport& report);
  JournalEntry* Find(uint64_t id);
  void OpenFile(const GameProcess& process);
  void CloseFile();
  void Changed();
  bool Persisted(const JournalEntry& entry) const;
  // The file of an earlier editor for the process attached now is read on a thread of its own;
  // its entries join when it is done (at a flush, or at once before a restore).
  bool PickingUp() const;
  void FinishPickUp(bool wait);
  static constexpr uint64_t kPickUpIds = uint64_t{1} << 40;
  uint64_t FileOffset() const { return fileEnd_ + pending_.size(); }
  void WriteCount(JournalEntry& entry);
  void WriteCounts();
  void HandOver();
  enum class Leave { Now, Later, Never };
  Leave Seal(JournalEntry& entry);
  void Evict();
  bool FileTakesEntries() const;
  void DropUnheld();
  bool failureNoted_ = false;

  MemoryBackend& backend_;
  Clock clock_;
  GameProcess process_;
  std::vector<JournalEntry> entries_;
  uint64_t nextId_ = 1;

  size_t keep_ = kKeptInMemory;
  size_t kept_ = 0;                                     // the weight held now
  size_t evictAt_ = kKeptInMemory + kKeptInMemory / 8;  // the weight that starts an eviction

  // The entry the current action writes into (by id), and its places by address and width.
  uint64_t openAction_ = 0;
  uint64_t openEntry_ = 0;
  std::unordered_map<uint64_t, size_t> openPlaces_;
  std::vector<Block> blocks_;  // read by the open action
  uint64_t blocksAction_ = 0;

  // Lock entries by lock and place (their ids, 0 once the entry no longer takes ticks), for
  // coalescing and for the locks a restore must stop.
  std::unordered_map<PlaceKey, uint64_t, PlaceKeyHash> lockPlaces_;
  std::vector<LockPlace> lockIndex_;  // lockPlaces_ by address, built once per restore
  size_t widestLockPlace_ = 0;

  // The latest words that may be pointers, by where they were read (a ring).
  static constexpr size_t kTrailSize = 256;
  std::vector<TrailStep> trail_;
  size_t trailNext_ = 0;
  uint64_t dropped_ = 0;

  // The file of the process attached now.
  std::string folder_;
  JournalWriter writer_;
  GameProcess fileProcess_;
  // Every game process whose file was opened (and picked up) in this run.
  std::map<ProcessKey, FilePart> parts_;
  uint64_t nextFileId_ = 1;
  uint64_t fileEnd_ = 0;  // where pending_ starts in the file
  std::string pending_;
  std::set<uint64_t> countsDirty_;  // lock entries (ids) whose count moved since it was written
  int64_t countsWritten_ = 0;
  std::string note_;
  std::future<std::optional<journal_file::Loaded>> pickUp_;
  uint64_t pickUpIds_ = 0;  // the first id kept free for the entries being picked up
  std::unordered_map<std::string, std::shared_ptr<const WriteOrigin>> origins_;
  std::shared_ptr<const WriteOrigin> lastShared_;
};
