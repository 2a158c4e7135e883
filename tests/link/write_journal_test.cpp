#include "link/write_journal.h"

#include <gtest/gtest.h>

#include <cstring>

#include "fake_game_memory.h"
#include "fake_registry.h"
#include "link/process_memory.h"

namespace {

constexpr int32_t kGame = 4242;
constexpr uint32_t kBase = 0x00C04000;
constexpr uint32_t kSpirit = kBase + 0x154;
constexpr uint32_t kHp = kBase + 0x200;

std::string Bytes32(int32_t value) {
  std::string bytes(4, '\0');
  std::memcpy(bytes.data(), &value, 4);
  return bytes;
}

WriteOrigin Control(std::string name) {
  return {OriginKind::Control, "人物属性", std::move(name), 0};
}
WriteOrigin Lock(std::string name, uint64_t key) {
  return {OriginKind::Lock, "战斗数据", std::move(name), key};
}

class WriteJournalTest : public testing::Test {
 protected:
  WriteJournalTest() {
    fake.Map(kBase, 0x1000);
    journal.Attach(kGame);
  }
  FakeGameMemory fake;
  WriteJournal journal{fake};
  ProcessMemory memory{fake, &journal};
};

TEST_F(WriteJournalTest, ATypedWriteIsJournaledWithTheBytesItReplaced) {
  fake.Poke32(kSpirit, 120);
  {
    OriginScope scope(Control("精"));
    memory.WriteInt32(kGame, kSpirit, 999);
  }
  EXPECT_EQ(fake.Peek32(kSpirit), 999);
  ASSERT_EQ(journal.entries().size(), 1u);
  const JournalEntry& entry = journal.entries().front();
  EXPECT_EQ(entry.origin(), Control("精"));
  EXPECT_EQ(entry.process.pid, kGame);
  ASSERT_EQ(entry.places.size(), 1u);
  EXPECT_EQ(entry.places[0].address, kSpirit);
  EXPECT_EQ(entry.places[0].before, Bytes32(120));
  EXPECT_EQ(entry.places[0].written, Bytes32(999));
}

TEST_F(WriteJournalTest, TypingIntoOneBoxIsOneEntryKeepingTheFirstOldBytes) {
  fake.Poke32(kSpirit, 120);
  for (const int32_t typed : {9, 99, 999}) {
    OriginScope scope(Control("精"));
    memory.WriteInt32(kGame, kSpirit, typed);
  }
  ASSERT_EQ(journal.entries().size(), 1u);
  EXPECT_EQ(journal.entries()[0].count, 3u);
  EXPECT_EQ(journal.entries()[0].places[0].before, Bytes32(120));
  EXPECT_EQ(journal.entries()[0].places[0].written, Bytes32(999));
}

TEST_F(WriteJournalTest, WritesWithoutAnOriginAreEachAnEntryOfTheirOwn) {
  memory.WriteInt32(kGame, kSpirit, 1);
  memory.WriteInt32(kGame, kSpirit, 2);
  ASSERT_EQ(journal.entries().size(), 2u);
  EXPECT_EQ(journal.entries()[1].origin().kind, OriginKind::Unknown);
  EXPECT_EQ(journal.entries()[1].places[0].before, Bytes32(1));
}

TEST_F(WriteJournalTest, ALocksTicksOnOnePlaceAreOneEntryWhoseCountGrows) {
  fake.Poke32(kHp, 40);
  for (int tick = 0; tick < 3; ++tick) {
    fake.Poke32(kHp, 10 - tick);  // the game lowers the value between ticks
    OriginScope scope(Lock("生命锁定", 7));
    memory.WriteInt32(kGame, kHp, 500);
    memory.WriteInt32(kGame, kHp + 4, 500);
  }
  // A second lock on the same place keeps an entry of its own.
  {
    OriginScope scope(Lock("全员生命", 8));
    memory.WriteInt32(kGame, kHp, 600);
  }
  const auto& entries = journal.entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].places[0].address, kHp);
  EXPECT_EQ(entries[0].count, 3u);
  EXPECT_EQ(entries[0].places[0].before, Bytes32(10));  // before the lock first wrote
  EXPECT_EQ(entries[1].places[0].address, kHp + 4);
  EXPECT_EQ(entries[1].count, 3u);
  EXPECT_EQ(entries[2].origin().control, "全员生命");
  EXPECT_EQ(entries[2].places[0].before, Bytes32(500));
}

TEST_F(WriteJournalTest, ABulkActionIsOneEntryTakingOldBytesFromTheBlockItRead) {
  for (uint32_t i = 0; i < 4; ++i) fake.Poke32(kBase + 4 * i, static_cast<int32_t>(i));
  const int readsBefore = fake.reads();
  {
    OriginScope scope(Control("全部物品＝"));
    char block[16];
    ASSERT_TRUE(memory.ReadBlock(kGame, kBase, block, sizeof block));
    for (uint32_t i = 0; i < 4; ++i) memory.WriteInt32(kGame, kBase + 4 * i, 99);
    // The same place written again in the action stays one place.
    memory.WriteInt32(kGame, kBase, 98);
  }
  EXPECT_EQ(fake.reads() - readsBefore, 1) << "only the walk's own block read";
  ASSERT_EQ(journal.entries().size(), 1u);
  const JournalEntry& entry = journal.entries()[0];
  ASSERT_EQ(entry.places.size(), 4u);
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(entry.places[i].before, Bytes32(static_cast<int32_t>(i)));
  }
  EXPECT_EQ(entry.places[0].written, Bytes32(98));
}

TEST_F(WriteJournalTest, AButtonApplyingThroughABoxIsTheButtonsAction) {
  OriginScope button(Control("＝255"));
  {
    OriginScope box(Control("精"));
    memory.WriteInt32(kGame, kSpirit, 255);
  }
  {
    OriginScope box(Control("气"));
    memory.WriteInt32(kGame, kSpirit + 4, 255);
  }
  ASSERT_EQ(journal.entries().size(), 1u);
  EXPECT_EQ(journal.entries()[0].origin().control, "＝255");
  EXPECT_EQ(journal.entries()[0].places.size(), 2u);
}

TEST_F(WriteJournalTest, RestoringTwoWritesToOnePlaceLeavesTheOriginalBytes) {
  fake.Poke32(kSpirit, 1);
  {
    OriginScope scope(Control("精"));
    memory.WriteInt32(kGame, kSpirit, 2);
  }
  {
    OriginScope scope(Control("全部＝最大"));
    memory.WriteInt32(kGame, kSpirit, 3);
  }
  ASSERT_EQ(journal.entries().size(), 2u);
  // The selection given oldest first is still put back newest first.
  const uint64_t ids[] = {journal.entries()[0].id, journal.entries()[1].id};
  const RestoreReport report = journal.Restore(ids);
  EXPECT_EQ(report.restored, 2);
  EXPECT_EQ(fake.Peek32(kSpirit), 1);

  // After more changes, restoring everything again ends at the original bytes too, even with
  // an entry restored already on its own.
  {
    OriginScope scope(Control("精"));
    memory.WriteInt32(kGame, kSpirit, 4);
  }
  const uint64_t first[] = {journal.entries()[0].id};
  journal.Restore(first);
  journal.RestoreAll();
  EXPECT_EQ(fake.Peek32(kSpirit), 1);
}

// The inventory takeover copies the array into its area, then "全部物品＝99" sets each count
// inside the copy: one entry whose places overlap.
TEST_F(WriteJournalTest, AnActionWritingInsideABlockItWroteIsRestoredToTheBytesBeforeIt) {
  const std::string zeros(12, '\0');
  {
    OriginScope scope(Control("全部物品＝99"));
    memory.WriteBytes(kGame, kHp, std::string("\x01\0\0\0\x03\0\0\0\x07\0\0\0", 12));
    memory.WriteInt32(kGame, kHp + 4, 99);
  }
  ASSERT_EQ(journal.entries().size(), 1u);
  journal.RestoreAll();
  EXPECT_EQ(fake.PeekBytes(kHp, 12), zeros);
}

TEST_F(WriteJournalTest, ARestoreIsNotJournaledAndPutsBackOnlyTheBytesTheEntryChanged) {
  fake.PokeBytes(kSpirit, std::string("\x01\x02\x03\x04", 4));
  {
    OriginScope scope(Control("精"));
    memory.WriteBytes(kGame, kSpirit, std::string("\x01\x09\x03\x04", 4));
  }
  // The game changes a byte the entry left alone.
  fake.Poke8(kSpirit + 3, 0x44);
  fake.ClearWrites();
  const RestoreReport report = journal.RestoreAll();
  EXPECT_EQ(fake.PeekBytes(kSpirit, 4), std::string("\x01\x02\x03\x44", 4));
  ASSERT_EQ(fake.writes().size(), 1u);
  EXPECT_EQ(fake.writes()[0].address, kSpirit + 1);
  EXPECT_EQ(journal.entries().size(), 1u);
  EXPECT_TRUE(journal.entries()[0].restored);
  EXPECT_FALSE(journal.entries()[0].movedOn);
  EXPECT_EQ(report.movedOn, 0);
}

TEST_F(WriteJournalTest, APlaceTheGameChangedSinceIsRestoredAndMarkedMovedOn) {
  fake.Poke32(kSpirit, 120);
  {
    OriginScope scope(Control("精"));
    memory.WriteInt32(kGame, kSpirit, 999);
  }
  EXPECT_FALSE(journal.MovedOn(journal.entries()[0]));
  fake.Poke32(kSpirit, 998);  // the game spent some
  EXPECT_TRUE(journal.MovedOn(journal.entries()[0]));
  const RestoreReport report = journal.RestoreAll();
  EXPECT_EQ(fake.Peek32(kSpirit), 120);
  EXPECT_EQ(report.movedOn, 1);
  EXPECT_TRUE(journal.entries()[0].movedOn);
}

TEST_F(WriteJournalTest, ARestoreIsRefusedForAnotherGameProcess) {
  fake.Poke32(kSpirit, 120);
  {
    OriginScope scope(Control("精"));
    memory.WriteInt32(kGame, kSpirit, 999);
  }
  struct Case {
    const char* what;
    uint64_t startTime;
    bool gone;
  };
  for (const Case& c : {Case{"the game restarted under the same pid", 77, false},
                        Case{"the game has ended", 1, true}}) {
    SCOPED_TRACE(c.what);
    fake.SetStartTime(c.startTime);
    fake.SetGone(c.gone);
    const RestoreReport report = journal.RestoreAll();
    EXPECT_EQ(report.refused, 1);
    EXPECT_EQ(report.restored, 0);
    EXPECT_FALSE(journal.entries()[0].restored);
    fake.SetGone(false);
    EXPECT_EQ(fake.Peek32(kSpirit), 999);
  }
  // Attached to the new process, the old entry stays refused.
  fake.SetStartTime(77);
  journal.Attach(kGame);
  EXPECT_EQ(journal.RestoreAll().refused, 1);
  EXPECT_EQ(fake.Peek32(kSpirit), 999);
}

TEST_F(WriteJournalTest, ARunningLockOnTheRestoredPlaceIsSwitchedOffFirst) {
  std::vector<uint64_t> stopped;
  journal.stopLock = [&](uint64_t key) {
    stopped.push_back(key);
    return key == 7 ? std::string("生命锁定") : std::string();
  };
  fake.Poke32(kHp, 40);
  {
    OriginScope scope(Lock("生命锁定", 7));
    memory.WriteInt32(kGame, kHp, 500);
  }
  {
    OriginScope scope(Lock("气锁定", 9));
    memory.WriteInt32(kGame, kHp + 0x40, 500);
  }
  const uint64_t first[] = {journal.entries()[0].id};
  const RestoreReport report = journal.Restore(first);
  EXPECT_EQ(stopped, std::vector<uint64_t>{7});
  EXPECT_EQ(report.stoppedLocks, std::vector<std::string>{"生命锁定"});
  EXPECT_EQ(fake.Peek32(kHp), 40);
  EXPECT_EQ(fake.Peek32(kHp + 0x40), 500);
}

TEST_F(WriteJournalTest, AFailedWriteIsNotJournaled) {
  OriginScope scope(Control("精"));
  EXPECT_EQ(memory.WriteInt32(kGame, 0x100, 5), 0);
  EXPECT_TRUE(journal.entries().empty());
}

// The battle locks reach their places through the game's pointers: the fixed game context
// pointer leads to the context block, whose word at +0x10 leads to the battle data holding the
// combatant records.
class PointerWayTest : public WriteJournalTest {
 protected:
  static constexpr uint32_t kContextPointer = 0x00DBA014;
  static constexpr uint32_t kContext = 0x01000000;
  static constexpr uint32_t kBattleData = 0x02000000;
  static constexpr uint32_t kCombatantHp = kBattleData + 0x24C + 0x10;

  PointerWayTest() {
    fake.Map(0x00DBA000, 0x100);
    fake.Map(kContext, 0x100);
    fake.Map(kBattleData, 0x1000);
    fake.Poke32(kContextPointer, static_cast<int32_t>(kContext));
    fake.Poke32(kContext + 0x10, static_cast<int32_t>(kBattleData));
    fake.Poke32(kCombatantHp, 35);
  }
  // One tick of the HP lock, following the pointers as the battle page does.
  void LockTick(int32_t hp) {
    OriginScope scope(Lock("生命锁定", 7));
    const auto context = static_cast<uint32_t>(memory.ReadInt32(kGame, kContextPointer));
    const auto battle = static_cast<uint32_t>(memory.ReadInt32(kGame, context + 0x10));
    memory.WriteInt32(kGame, battle + 0x24C + 0x10, hp);
  }
};

TEST_F(PointerWayTest, APlaceIsRestoredOnlyWhileEveryPointerOnItsWayHoldsWhatItHeld) {
  struct Case {
    const char* what;
    uint32_t contextAfter;  // what the fixed pointer holds at the restore
    uint32_t battleAfter;   // what the context's battle data pointer holds then
    bool restored;
  };
  for (const Case& c : {
           Case{"the battle still runs", kContext, kBattleData, true},
           Case{"the battle ended and its memory went to something else", kContext, 0, false},
           Case{"a new battle has its records elsewhere", kContext, kBattleData + 0x8000, false},
           Case{"the game context itself was made anew", kContext + 0x40, kBattleData, false},
       }) {
    SCOPED_TRACE(c.what);
    WriteJournal journal(fake);
    journal.Attach(kGame);
    ProcessMemory memory(fake, &journal);
    this->memory.setJournal(&journal);
    fake.Poke32(kContextPointer, static_cast<int32_t>(kContext));
    fake.Poke32(kContext + 0x10, static_cast<int32_t>(kBattleData));
    fake.Poke32(kCombatantHp, 35);
    fake.Poke32(kSpirit, 120);
    LockTick(9999);
    LockTick(9999);
    {
      OriginScope scope(Control("精"));
      memory.WriteInt32(kGame, kSpirit, 999);
    }
    ASSERT_EQ(journal.entries().size(), 2u);
    EXPECT_FALSE(journal.entries()[0].places[0].way.empty());
    EXPECT_TRUE(journal.entries()[1].places[0].way.empty()) << "fixed data needs no way";

    // The game moves on; whatever now lies where the combatant was is its own.
    fake.Poke32(kContextPointer, static_cast<int32_t>(c.contextAfter));
    fake.Poke32(kContext + 0x40 + 0x10, static_cast<int32_t>(kBattleData));
    fake.Poke32(kContext + 0x10, static_cast<int32_t>(c.battleAfter));
    if (!c.restored) fake.Poke32(kCombatantHp, 0x5A5A5A5A);
    fake.Poke32(kSpirit, 998);  // and spends some spirit

    const RestoreReport report = journal.RestoreAll();
    EXPECT_EQ(fake.Peek32(kSpirit), 120) << "a fixed place is always restored";
    EXPECT_TRUE(journal.entries()[1].movedOn);
    if (c.restored) {
      EXPECT_EQ(fake.Peek32(kCombatantHp), 35);
      EXPECT_TRUE(report.leftAlone.empty());
    } else {
      EXPECT_EQ(fake.Peek32(kCombatantHp), 0x5A5A5A5A) << "memory the game reused is untouched";
      ASSERT_EQ(report.leftAlone.size(), 1u);
      EXPECT_EQ(report.leftAlone[0].control, "生命锁定");
      EXPECT_EQ(report.leftAlone[0].address, kCombatantHp);
      EXPECT_TRUE(journal.entries()[0].leftAlone);
    }
    this->memory.setJournal(&this->journal);
  }
}

TEST_F(PointerWayTest, ALockWritingThroughOtherPointersStartsANewEntry) {
  LockTick(9999);
  // The game context is made anew and its battle data happen to lie where the old ones did:
  // the same address, reached another way, is another place.
  fake.Poke32(kContextPointer, static_cast<int32_t>(kContext + 0x40));
  fake.Poke32(kContext + 0x50, static_cast<int32_t>(kBattleData));
  LockTick(9999);
  LockTick(9999);
  ASSERT_EQ(journal.entries().size(), 2u);
  EXPECT_EQ(journal.entries()[1].count, 2u);
}

// HP 120; the lock holds it at its maximum 70000; the player types 999; the maximum drops to
// 300 and the lock writes that. Byte 2 is 00 in both of the lock's values, but the typed entry
// changed it: restoring everything must still end at 120.
TEST_F(WriteJournalTest, RestoringEverythingEndsAtTheOldestBytesOfOverlappingEntries) {
  fake.Poke32(kHp, 120);
  const auto lockTick = [&](int32_t hp) {
    OriginScope scope(Lock("生命锁定", 7));
    memory.WriteInt32(kGame, kHp, hp);
  };
  lockTick(70000);
  {
    OriginScope scope(Control("生命"));
    memory.WriteInt32(kGame, kHp, 999);
  }
  lockTick(300);
  ASSERT_EQ(journal.entries().size(), 2u);
  journal.RestoreAll();
  EXPECT_EQ(fake.Peek32(kHp), 120);
}

TEST_F(WriteJournalTest, FailuresOfARestoreAreReportedNotCounted) {
  fake.Poke32(kSpirit, 120);
  fake.Poke32(kHp, 40);
  // Bytes that could not be read before the write have nothing to go back to.
  fake.RefuseReads(kHp, 4);
  {
    OriginScope scope(Control("生命"));
    memory.WriteInt32(kGame, kHp, 500);
  }
  {
    OriginScope scope(Control("精"));
    memory.WriteInt32(kGame, kSpirit, 999);
  }
  fake.RefuseWrites(kSpirit, 4);
  const RestoreReport report = journal.RestoreAll();
  EXPECT_EQ(report.failedWrites, 1);
  EXPECT_EQ(report.neverRead, 1);
  EXPECT_FALSE(journal.entries()[1].restored) << "a failed write leaves it to be restored";
  EXPECT_EQ(fake.Peek32(kSpirit), 999);
}

TEST_F(WriteJournalTest, RetypingABoxJoinsItsEntryOnlyWithinAFewSeconds) {
  int64_t now = 1'000'000;
  WriteJournal timed(fake, [&now] { return now; });
  timed.Attach(kGame);
  ProcessMemory typed(fake, &timed);
  fake.Poke32(kSpirit, 120);
  const auto type = [&](int32_t value) {
    OriginScope scope(Control("精"));
    typed.WriteInt32(kGame, kSpirit, value);
  };
  type(9);
  now += 500;
  type(99);
  now += WriteJournal::kRetypeJoinMs + 1;
  fake.Poke32(kSpirit, 50);  // the game's own change in between
  type(5);
  ASSERT_EQ(timed.entries().size(), 2u);
  EXPECT_EQ(timed.entries()[0].count, 2u);
  EXPECT_EQ(timed.entries()[1].places[0].before, Bytes32(50));
}

// The registry switches change values in the game's prefix: the journal keeps what each value
// was and puts it back through the registry, to its old value or to its absence.
TEST_F(WriteJournalTest, RegistryChangesArePutBackToTheirOldValuesOrToAbsent) {
  FakeRegistry registry;
  const std::string movies = "SOFTWARE\\orvane\\VTR3_MOVIE";
  const std::string game = "SOFTWARE\\orvane\\vtr3";
  registry.SetNumber(movies, "MOVIE_A", 5);
  registry.SetText(game, "CDriver", "D:\\old\\");
  registry.SetNumber(game, "Saves", 3);
  std::vector<RegistryChange> changes;
  RecordingRegistry recording(registry, changes);
  WriteRegistryNumber(recording, movies + "\\MOVIE_A", 0xFFFFFFFF);
  WriteRegistryNumber(recording, movies + "\\MOVIE_B", 0xFFFFF);  // not there before
  WriteRegistryNumber(recording, movies + "\\MOVIE_A", 0xFFFFFFFF);  // no change: not kept
  ASSERT_TRUE(recording.DeleteKey(game).ok());
  ASSERT_EQ(changes.size(), 4u);

  std::vector<RegistryTarget> targets;
  journal.restoreRegistry = [&](const RegistryTarget& target, std::vector<RegistryChange> undo) {
    targets.push_back(target);
    for (const RegistryChange& change : undo) {
      PutRegistryValue(registry, change.key, change.name, change.before);
    }
    return true;
  };
  RegistryTarget prefix;
  prefix.origin = RegistryTarget::Origin::Game;
  prefix.prefix = "/games/pfx";
  journal.NoteRegistryChanges({OriginKind::Control, "杂项修改", "动画全开", 0}, prefix, changes);
  ASSERT_EQ(journal.entries().size(), 1u);
  const RestoreReport report = journal.RestoreAll();
  EXPECT_EQ(report.restored, 1);
  EXPECT_EQ(report.registryHanded, 4);
  EXPECT_EQ(targets, std::vector<RegistryTarget>{prefix});
  ASSERT_TRUE(registry.ValueAt(movies + "\\MOVIE_A"));
  EXPECT_EQ(registry.ValueAt(movies + "\\MOVIE_A")->number, 5u);
  EXPECT_FALSE(registry.ValueAt(movies + "\\MOVIE_B")) << "absent before, absent again";
  ASSERT_TRUE(registry.ValueAt(game + "\\CDriver"));
  EXPECT_EQ(registry.ValueAt(game + "\\CDriver")->text, "D:\\old\\");
  EXPECT_EQ(registry.ValueAt(game + "\\Saves")->number, 3u);

  // With nothing to hand them to, the values are counted as failures, not as restored.
  journal.restoreRegistry = {};
  const uint64_t ids[] = {journal.entries()[0].id};
  const RestoreReport again = journal.Restore(ids);
  EXPECT_EQ(again.failedWrites, 4);
}

// "全部物品＝99" appends entries to an array in an area of the game's fixed data, reading the
// array's begin and end before each one and moving its end on: the end the action itself wrote
// is no pointer of the game's, and restoring everything puts every entry back.
TEST_F(WriteJournalTest, AnArrayTheActionGrowsItselfIsRestoredWhole) {
  constexpr uint32_t kVector = kBase + 0x800;
  constexpr uint32_t kArea = 0x00999B00;
  fake.Map(kArea, 0x100);
  fake.Poke32(kVector, static_cast<int32_t>(kArea));
  fake.Poke32(kVector + 4, static_cast<int32_t>(kArea));
  {
    OriginScope click(Control("全部物品＝99"));
    for (int item = 0; item < 4; ++item) {
      uint32_t bounds[2];
      ASSERT_TRUE(memory.ReadBlock(kGame, kVector, bounds, sizeof bounds));
      memory.WriteInt32(kGame, bounds[1], 100 + item);
      memory.WriteInt32(kGame, bounds[1] + 8, 99);
      memory.WriteInt32(kGame, kVector + 4, static_cast<int32_t>(bounds[1] + 12));
    }
  }
  const RestoreReport report = journal.RestoreAll();
  EXPECT_TRUE(report.leftAlone.empty());
  EXPECT_EQ(fake.PeekBytes(kArea, 48), std::string(48, '\0'));
  EXPECT_EQ(fake.Peek32(kVector + 4), static_cast<int32_t>(kArea));
}

}  // namespace
