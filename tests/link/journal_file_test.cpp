#include "link/journal_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>

#include "fake_game_memory.h"
#include "link/os/linux/linux_memory.h"
#include "link/process_memory.h"
#include "link/write_journal.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kGame = 4242;
constexpr uint32_t kBase = 0x00C04000;

class JournalFileTest : public testing::Test {
 protected:
  JournalFileTest() { fake.Map(kBase, 0x1000); }

  // One editor run: a journal over the game with the files in the folder (none when empty),
  // holding `keep` in memory.
  struct Run {
    Run(FakeGameMemory& fake, const fs::path& folder, size_t keep = WriteJournal::kKeptInMemory)
        : journal(fake), memory(fake, &journal) {
      journal.KeepInMemory(keep);
      journal.SetFolder(folder.string());
      journal.Attach(kGame);
      // The earlier file is read in the background; an editor has it within moments.
      journal.WaitForFile();
    }
    WriteJournal journal;
    ProcessMemory memory;
  };

  fs::path FileOfGame() const { return folder.path() / journal_file::FileName({kGame, 1}); }

  // Two actions and a lock that ticked twice.
  void MakeChanges(Run& run) {
    fake.Poke32(kBase, 120);
    {
      OriginScope scope({OriginKind::Control, "人物属性", "精", 0});
      run.memory.WriteInt32(kGame, kBase, 999);
    }
    {
      OriginScope scope({OriginKind::Hotkey, "", "Ctrl+F1 全部物品＝99", 0});
      run.memory.WriteInt32(kGame, kBase + 8, 99);
      run.memory.WriteInt16(kGame, kBase + 12, 99);
    }
    for (int tick = 0; tick < 2; ++tick) {
      OriginScope scope({OriginKind::Lock, "战斗数据", "生命锁定", 3});
      run.memory.WriteInt32(kGame, kBase + 16, 500);
    }
  }

  FakeGameMemory fake;
  TempFolder folder;
};

void ExpectSameEntries(const std::vector<JournalEntry>& a, const std::vector<JournalEntry>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a[i].origin().kind, b[i].origin().kind);
    EXPECT_EQ(a[i].origin().page, b[i].origin().page);
    EXPECT_EQ(a[i].origin().control, b[i].origin().control);
    EXPECT_EQ(a[i].firstTime, b[i].firstTime);
    EXPECT_EQ(a[i].count, b[i].count);
    EXPECT_EQ(a[i].restored, b[i].restored);
    ASSERT_EQ(a[i].places.size(), b[i].places.size());
    for (size_t p = 0; p < a[i].places.size(); ++p) {
      EXPECT_EQ(a[i].places[p].address, b[i].places[p].address);
      EXPECT_EQ(a[i].places[p].before, b[i].places[p].before);
      EXPECT_EQ(a[i].places[p].written, b[i].places[p].written);
    }
  }
}

TEST_F(JournalFileTest, AnEditorStartedAgainPicksUpTheJournalOfTheSameGameProcess) {
  std::vector<JournalEntry> written;
  {
    Run first(fake, folder.path());
    MakeChanges(first);
    written = first.journal.entries();
    first.journal.WaitForFile();
    // The file is written as the actions end, not only when the editor closes (a crash loses
    // nothing that was done).
    EXPECT_EQ(journal_file::Parse(ReadFile(FileOfGame())).entries.size(), written.size());
    // A second editor on the same game while the first runs keeps its journal in memory and
    // says so: two writers appending to one file would damage it.
    const std::string fileBefore = ReadFile(FileOfGame());
    Run second(fake, folder.path());
    EXPECT_TRUE(second.journal.entries().empty());
    EXPECT_NE(second.journal.TakeNote().find("只保存在内存中"), std::string::npos);
    {
      OriginScope scope({OriginKind::Control, "人物属性", "气", 0});
      second.memory.WriteInt32(kGame, kBase + 16, 1);
    }
    second.journal.WaitForFile();
    EXPECT_EQ(second.journal.entries().size(), 1u);
    EXPECT_EQ(ReadFile(FileOfGame()), fileBefore);
  }
  {
    // Once the first editor is gone, an editor started again picks its file up whole.
    Run started(fake, folder.path());
    ExpectSameEntries(started.journal.entries(), written);
    EXPECT_EQ(started.journal.TakeNote(), "");
  }
  // A different process under the same pid picks up nothing.
  fake.SetStartTime(2);
  Run other(fake, folder.path());
  EXPECT_TRUE(other.journal.entries().empty());
  fake.SetStartTime(1);
  // The picked-up journal restores, and what the second editor adds is read back too.
  std::vector<JournalEntry> restored;
  {
    Run again(fake, folder.path());
    EXPECT_EQ(again.journal.RestoreAll().restored, 3);
    EXPECT_EQ(fake.Peek32(kBase), 120);
    restored = again.journal.entries();
  }
  Run last(fake, folder.path());
  ExpectSameEntries(last.journal.entries(), restored);
}

// A lock running for hours writes its count again and again: the file keeps one count record
// for it, rewritten in place, and an editor started again reads the latest count.
TEST_F(JournalFileTest, ALongRunningLockCostsTheFileNoMoreBytes) {
  int64_t now = 1'000'000;
  std::uintmax_t sizeAfterFirstCount = 0;
  {
    WriteJournal journal(fake, [&now] { return now; });
    ProcessMemory memory(fake, &journal);
    journal.SetFolder(folder.path().string());
    journal.Attach(kGame);
    for (int tick = 1; tick <= 200; ++tick) {
      {
        OriginScope scope({OriginKind::Lock, "战斗数据", "生命锁定", 3});
        memory.WriteInt32(kGame, kBase + 4, 500 + tick);
      }
      now += WriteJournal::kCountIntervalMs / 4;
      journal.Flush();
      journal.WaitForFile();
      if (tick == 8) sizeAfterFirstCount = fs::file_size(FileOfGame());
    }
    EXPECT_EQ(fs::file_size(FileOfGame()), sizeAfterFirstCount);
  }
  Run again(fake, folder.path());
  ASSERT_EQ(again.journal.entries().size(), 1u);
  EXPECT_EQ(again.journal.entries()[0].count, 200u);
  EXPECT_EQ(again.journal.entries()[0].places[0].written.substr(0, 2), std::string("\xBC\x02", 2));
}

// The earlier file is read while the game is already being changed: what the new editor writes
// meanwhile is newer than everything read, and reaches the file after it.
TEST_F(JournalFileTest, ChangesMadeWhileTheFileIsReadFollowItsEntries) {
  {
    Run first(fake, folder.path());
    MakeChanges(first);
  }
  {
    WriteJournal journal(fake);
    ProcessMemory memory(fake, &journal);
    journal.SetFolder(folder.path().string());
    journal.Attach(kGame);
    {
      OriginScope scope({OriginKind::Control, "人物属性", "神", 0});
      memory.WriteInt32(kGame, kBase + 40, 7);
    }
    journal.WaitForFile();
    ASSERT_EQ(journal.entries().size(), 4u);
    EXPECT_EQ(journal.entries()[3].origin().control, "神");
    for (size_t i = 1; i < 4; ++i) EXPECT_LT(journal.entries()[i - 1].id, journal.entries()[i].id);
  }
  const journal_file::Loaded again = journal_file::Parse(ReadFile(FileOfGame()));
  EXPECT_FALSE(again.damaged);
  ASSERT_EQ(again.entries.size(), 4u);
  EXPECT_EQ(again.entries[3].origin.control, "神");
}

TEST_F(JournalFileTest, ATruncatedFileIsReadUpToItsLastWholeRecordWithANote) {
  {
    Run first(fake, folder.path());
    MakeChanges(first);
  }
  const std::string whole = ReadFile(FileOfGame());
  const journal_file::Loaded complete = journal_file::Parse(whole);
  ASSERT_TRUE(complete.headerRead);
  ASSERT_FALSE(complete.damaged);
  ASSERT_EQ(complete.entries.size(), 3u);

  // Cut inside the last record (the lock's count), then flip a byte inside the hotkey's writes.
  fs::resize_file(FileOfGame(), whole.size() - 3);
  {
    Run second(fake, folder.path());
    EXPECT_NE(second.journal.TakeNote(), "");
    ASSERT_EQ(second.journal.entries().size(), 3u);
    EXPECT_EQ(second.journal.entries()[2].count, 1u) << "the count update was the torn record";
    // New records follow the last whole one, so the next reader sees them.
    OriginScope scope({OriginKind::Control, "人物属性", "气", 0});
    second.memory.WriteInt32(kGame, kBase + 32, 5);
  }
  const journal_file::Loaded repaired = journal_file::Parse(ReadFile(FileOfGame()));
  EXPECT_FALSE(repaired.damaged);
  ASSERT_EQ(repaired.entries.size(), 4u);
  EXPECT_EQ(repaired.entries[3].origin.control, "气");

  std::string damaged = ReadFile(FileOfGame());
  const size_t hotkeyText = damaged.find("Ctrl+F1");
  ASSERT_NE(hotkeyText, std::string::npos);
  damaged[hotkeyText] = 'X';
  const journal_file::Loaded partial = journal_file::Parse(damaged);
  EXPECT_TRUE(partial.damaged);
  EXPECT_EQ(partial.entries.size(), 1u) << "records after the damage are not trusted";
}

// A session longer than the journal holds in memory: the older entries leave memory for the
// file, and restoring everything still ends with every place's original bytes.
class BoundedJournalTest : public JournalFileTest {
 protected:
  static constexpr size_t kKeep = 8;
  static constexpr uint32_t kTwice = kBase + 0x100;  // written early and again late
  static constexpr uint32_t kLocked = kBase + 0x104;
  static constexpr uint32_t kLast = kBase + 0x108;
  static constexpr uint32_t kMany = kBase + 0x200;
  static constexpr int kManyPlaces = 40;

  // The original bytes of every place the session writes.
  std::map<uint32_t, int32_t> Originals() const {
    std::map<uint32_t, int32_t> originals{{kTwice, 1}, {kLocked, 40}, {kLast, 7}};
    for (int i = 0; i < kManyPlaces; ++i) originals[kMany + 4 * i] = 1000 + i;
    return originals;
  }

  // Each change is in the file before the next: what may leave memory does not wait for the
  // writer's thread.
  void Session(Run& run) {
    for (const auto& [address, value] : Originals()) fake.Poke32(address, value);
    const auto settle = [&run] { run.journal.WaitForFile(); };
    {
      OriginScope scope({OriginKind::Control, "人物属性", "精", 0});
      run.memory.WriteInt32(kGame, kTwice, 2);
    }
    settle();
    for (int tick = 0; tick < 3; ++tick) {
      OriginScope scope({OriginKind::Lock, "战斗数据", "生命锁定", 3});
      run.memory.WriteInt32(kGame, kLocked, 500);
    }
    for (int i = 0; i < kManyPlaces; ++i) {
      settle();
      {
        OriginScope scope({OriginKind::Control, "人物属性", "气", 0});
        run.memory.WriteInt32(kGame, kMany + 4 * static_cast<uint32_t>(i), i);
      }
      // The lock keeps ticking while the other changes push its entry out of memory.
      if (i % 10 == 9) {
        OriginScope tick({OriginKind::Lock, "战斗数据", "生命锁定", 3});
        run.memory.WriteInt32(kGame, kLocked, 600 + i);
      }
    }
    settle();
    {
      OriginScope scope({OriginKind::Control, "人物属性", "全部＝最大", 0});
      run.memory.WriteInt32(kGame, kTwice, 3);
    }
    settle();
    {
      OriginScope scope({OriginKind::Control, "人物属性", "运", 0});
      run.memory.WriteInt32(kGame, kLast, 8);
    }
    settle();
  }

  static size_t WeightHeld(const WriteJournal& journal) {
    size_t weight = 0;
    for (const JournalEntry& e : journal.entries()) weight += 1 + e.places.size();
    return weight;
  }
};

TEST_F(BoundedJournalTest, RestoringEverythingReachesTheEntriesOnlyTheFileHolds) {
  struct Case {
    const char* what;
    bool folder;
    bool restart;             // an editor started again restores
    bool tornLast;            // the file is cut inside the last entry's first record
    bool otherGame;           // the game restarted under the same pid before the restore
    bool fileGone = false;    // the file was removed before the restore
    bool unwritable = false;  // the folder lies below a plain file: no file can be made
  };
  for (const Case& c : {
           Case{"in one run", true, false, false, false},
           Case{"after a restart", true, true, false, false},
           Case{"after a restart with a torn tail", true, true, true, false},
           Case{"for another game process", true, false, false, true},
           Case{"without a folder memory keeps the newest entries", false, false, false, false},
           Case{"with the file removed since", true, false, false, false, true},
           Case{"when no file can be written memory keeps the newest entries", true, false, false,
                false, false, true},
       }) {
    SCOPED_TRACE(c.what);
    TempFolder files;
    std::ofstream(files.path() / "plain") << "x";
    const fs::path folderPath = !c.folder      ? fs::path()
                                : c.unwritable ? files.path() / "plain" / "journals"
                                               : files.path();
    fake.SetStartTime(1);
    auto first = std::make_unique<Run>(fake, folderPath, kKeep);
    Session(*first);
    first->journal.Flush();
    const size_t written = first->journal.entries().size() + first->journal.entriesInFilesOnly();
    if (c.folder && !c.unwritable) {
      EXPECT_GT(first->journal.entriesInFilesOnly(), 0u);
      EXPECT_LE(WeightHeld(first->journal), kKeep + kKeep / 8 + 2);
    } else {
      // Nothing could restore the oldest entries once they left memory; they are dropped and
      // counted rather than held without bound.
      EXPECT_EQ(first->journal.entriesInFilesOnly(), 0u);
      EXPECT_GT(first->journal.entriesDropped(), 0u);
      EXPECT_LE(WeightHeld(first->journal), WriteJournal::kUnheldFactor * kKeep + kKeep / 2);
      EXPECT_NE(first->journal.TakeNote().find("已丢弃最早的"), std::string::npos);
    }
    const uint64_t tornAt = first->journal.entries().back().fileAt + 5;

    Run* restoring = first.get();
    std::unique_ptr<Run> second;
    if (c.restart) {
      first.reset();
      if (c.tornLast) fs::resize_file(files.path() / journal_file::FileName({kGame, 1}), tornAt);
      second = std::make_unique<Run>(fake, folderPath, kKeep);
      restoring = second.get();
      EXPECT_EQ(restoring->journal.TakeNote().empty(), !c.tornLast);
      // Only the newest entries are read into memory; the rest stay spans of the file.
      EXPECT_LE(WeightHeld(restoring->journal), kKeep + 2);
      EXPECT_EQ(restoring->journal.entries().size() + restoring->journal.entriesInFilesOnly(),
                written - (c.tornLast ? 1 : 0));
    }
    std::vector<uint64_t> stopped;
    restoring->journal.stopLock = [&](uint64_t key) {
      stopped.push_back(key);
      return std::string();
    };
    if (c.otherGame) fake.SetStartTime(77);
    if (c.fileGone) fs::remove(files.path() / journal_file::FileName({kGame, 1}));
    const uint64_t inFileOnly = restoring->journal.entriesInFilesOnly();
    const RestoreReport report = restoring->journal.RestoreAll();
    fake.SetStartTime(1);

    if (c.otherGame) {
      EXPECT_EQ(report.restored, 0);
      EXPECT_EQ(report.refused, static_cast<int>(written));
      EXPECT_EQ(fake.Peek32(kTwice), 3);
      continue;
    }
    if (c.fileGone) {
      // What memory holds is restored; the rest is counted, not guessed.
      EXPECT_EQ(report.unreadable, static_cast<int>(inFileOnly));
      EXPECT_EQ(report.restored, static_cast<int>(written - inFileOnly));
      EXPECT_EQ(fake.Peek32(kLast), 7);
      EXPECT_EQ(fake.Peek32(kTwice), 2) << "its first change only the file held";
      continue;
    }
    EXPECT_EQ(report.refused, 0);
    EXPECT_EQ(report.unreadable, 0);
    if (!c.folder || c.unwritable) {
      EXPECT_EQ(report.restored, static_cast<int>(written));
      EXPECT_EQ(fake.Peek32(kLast), 7);
      EXPECT_EQ(fake.Peek32(kTwice), 2) << "its first change was dropped";
      continue;
    }
    EXPECT_EQ(report.restored, static_cast<int>(written - (c.tornLast ? 1 : 0)));
    for (const auto& [address, value] : Originals()) {
      const bool torn = c.tornLast && address == kLast;
      EXPECT_EQ(fake.Peek32(address), torn ? 8 : value) << std::hex << address;
    }
    // The lock of this run is switched off first; a restarted editor runs no lock.
    if (!c.restart) {
      EXPECT_NE(std::find(stopped.begin(), stopped.end(), 3u), stopped.end());
    }
  }
}

// What left memory while a file was read is read back the same as a reader holding it all.
TEST_F(BoundedJournalTest, AFileReadWithLittleMemoryGivesBackEveryEntryThroughItsSpans) {
  {
    Run run(fake, folder.path());
    Session(run);
    OriginScope scope({OriginKind::Control, "人物属性", "全部＝最大", 0});
    for (int i = 0; i < 12; ++i) run.memory.WriteInt32(kGame, kMany + 4 * i, 5);
  }
  const std::string bytes = ReadFile(FileOfGame());
  const journal_file::Loaded all = journal_file::Parse(bytes);
  ASSERT_FALSE(all.damaged);
  std::istringstream in(bytes);
  const journal_file::Loaded held = journal_file::Load(in, bytes.size(), 5);
  EXPECT_FALSE(held.damaged);
  EXPECT_EQ(held.wholeLength, all.wholeLength);
  ASSERT_GT(held.spans.size(), 1u);
  std::vector<journal_file::LoadedEntry> again;
  for (const journal_file::FileSpan& span : held.spans) {
    EXPECT_LE(span.weight, 5u + 13u) << "a span weighs what memory holds, and one entry more";
    for (auto& e : journal_file::ReadSpan(in, span)) again.push_back(std::move(e));
  }
  again.insert(again.end(), held.entries.begin(), held.entries.end());
  ASSERT_EQ(again.size(), all.entries.size());
  for (size_t i = 0; i < again.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(again[i].id, all.entries[i].id);
    EXPECT_EQ(again[i].count, all.entries[i].count);
    ASSERT_EQ(again[i].places.size(), all.entries[i].places.size());
    for (size_t p = 0; p < again[i].places.size(); ++p) {
      EXPECT_EQ(again[i].places[p].address, all.entries[i].places[p].address);
      EXPECT_EQ(again[i].places[p].before, all.entries[i].places[p].before);
      EXPECT_EQ(again[i].places[p].written, all.entries[i].places[p].written);
    }
  }
}

TEST(JournalFileParseTest, WhatIsNotAJournalOfOursGivesNothing) {
  const std::string header = journal_file::Header({7, 9});
  std::string otherVersion = header;
  otherVersion[4] = 2;
  for (const std::string& bytes :
       {std::string(), std::string("VJN"), std::string(64, '\xFF'), otherVersion}) {
    const journal_file::Loaded loaded = journal_file::Parse(bytes);
    EXPECT_FALSE(loaded.headerRead);
    EXPECT_TRUE(loaded.entries.empty());
  }
  const journal_file::Loaded empty = journal_file::Parse(header);
  EXPECT_TRUE(empty.headerRead);
  EXPECT_FALSE(empty.damaged);
  EXPECT_EQ(empty.process, (GameProcess{7, 9}));
  // A record for an entry that never began is damage, not a crash.
  std::string orphan = header;
  journal_file::AppendPlace(orphan, 5, 0, {kBase, "a", "b", {}});
  EXPECT_TRUE(journal_file::Parse(orphan).damaged);
}

TEST(JournalFileFolderTest, TheStateFolderFollowsTheBaseDirectoryRules) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* folder;
  };
  for (const Case& c :
       {Case{"/x/state", "/home/a", "/x/state/vantaru-editor"},
        Case{"", "/home/a", "/home/a/.local/state/vantaru-editor"},
        Case{"relative", "/home/a", "/home/a/.local/state/vantaru-editor"}, Case{"", "", ""}}) {
    EXPECT_EQ(journal_file::FolderFrom(c.xdg, c.home), c.folder) << c.xdg << " " << c.home;
  }
}

TEST(JournalFileFolderTest, FileNamesCarryTheGameProcess) {
  const GameProcess process{31337, 123456789012ull};
  EXPECT_EQ(journal_file::FileName(process), "game-31337-123456789012.journal");
  EXPECT_EQ(journal_file::ProcessOfFileName(journal_file::FileName(process)), process);
  for (const char* name : {"game-1.journal", "game-1-2.txt", "game--2.journal", "game-1-2x.journal",
                           "other-1-2.journal", "game-1-.journal"}) {
    EXPECT_FALSE(journal_file::ProcessOfFileName(name)) << name;
  }
}

TEST(JournalFileFolderTest, OnlyOldFilesOfEndedGamesAreRemoved) {
  TempFolder folder;
  const auto now = fs::file_time_type::clock::now();
  const auto old = now - std::chrono::hours(24 * 8);
  struct File {
    const char* name;
    fs::file_time_type written;
    bool stays;
  };
  const File files[] = {
      {"game-10-1.journal", old, false},                          // ended a week ago
      {"game-11-1.journal", old, true},                           // still running
      {"game-12-1.journal", now - std::chrono::hours(24), true},  // ended yesterday
      {"notes.txt", old, true},                                   // not ours
  };
  for (const File& f : files) {
    std::ofstream(folder.path() / f.name) << "x";
    fs::last_write_time(folder.path() / f.name, f.written);
  }
  const int removed = journal_file::RemoveStale(folder.path(), now, std::chrono::hours(24 * 7),
                                                [](const GameProcess& p) { return p.pid == 11; });
  EXPECT_EQ(removed, 1);
  for (const File& f : files) EXPECT_EQ(fs::exists(folder.path() / f.name), f.stays) << f.name;
}

TEST(ProcessStartTimeTest, TheStartTimeIsField22CountedFromTheLastParenthesis) {
  const std::string tail = " S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 987654 20 21\n";
  EXPECT_EQ(StartTimeOfStatLine("42 (game.exe)" + tail), 987654u);
  EXPECT_EQ(StartTimeOfStatLine("42 (a) b (c d)" + tail), 987654u);
  EXPECT_FALSE(StartTimeOfStatLine("42 game.exe S 1 2"));
  EXPECT_FALSE(StartTimeOfStatLine("42 (x) S 1 2 3"));
  EXPECT_FALSE(StartTimeOfStatLine(""));
}

TEST(ProcessStartTimeTest, ThisProcessHasAStartTimeAndAMissingOneHasNone) {
  LinuxMemory memory;
  const auto own = memory.ProcessStartTime(-1);
  ASSERT_TRUE(own);
  EXPECT_EQ(memory.ProcessStartTime(-1), own);
  EXPECT_FALSE(memory.ProcessStartTime(0x3FFFFFFF));
}

}  // namespace
