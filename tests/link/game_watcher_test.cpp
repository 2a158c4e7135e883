/*
 * Drives the search for the game's window and the watch tick over a fake desktop and fake process
 * memory. A tick first needs a window with a non-zero process id, then the version text at a fixed
 * address, and then fills the address table in the shared GameLink. The tests in the fixture
 * change one of those inputs at a time and check the returned state together with what the link
 * holds afterwards. The last test fills the table directly, with no memory mapped, and compares it
 * entry by entry.
 */
#include "link/game_watcher.h"

#include <gtest/gtest.h>

#include "fake_game_memory.h"
#include "fake_window_list.h"
#include "link/process_memory.h"

namespace {

constexpr char kGame[] = "VTR3--ORVANE.sh";

TEST(FindGameWindow, MatchingRules) {
  FakeWindowList desktop;
  // Order matters here because the search takes the first match. Each of the first three windows
  // fails one rule that window 4 passes, so a rule that stopped working would return an earlier
  // handle.
  desktop.windows = {
      {1, 11, false, kGame, kGame},                 // hidden game window
      {2, 12, true, "OtherClass", kGame},           // title matches, class does not
      {3, 13, true, "vtr3--orvane.sh", kGame},      // class differs in case
      {4, 14, true, kGame, "VTR3--ORVANE.sh - 1"},  // first real match
      {5, 15, true, kGame, kGame},                  // second match
  };
  // Processes 11 to 13 have no executable name, so a search by process name has to cope with
  // windows whose name is unknown.
  desktop.executables = {{14, "Game.EXE"}, {15, "game.exe"}};
  const struct {
    const char* what;
    std::string process, windowClass, title;
    int64_t handle;
  } cases[] = {
      {"nothing asked", "", "", "", 0},
      {"first visible match in order wins", "", kGame, kGame, 4},
      {"title fragment alone", "", "", "VTR3--ORVANE.sh - 1", 4},
      {"quoted fragment demands the whole title", "", kGame, "'VTR3--ORVANE.sh'", 5},
      {"title start anchored by the quote", "", "", "'VTR3", 2},
      {"class compares case-sensitively", "", "vtr3--orvane.sh", "", 3},
      {"process name ignores case", "GAME.exe", kGame, "", 4},
      {"unknown process", "other.exe", "", "", -1},
      {"no match", "", "Nothing", "", -1},
  };
  // A search that asks for nothing gives 0, and one that finds nothing gives -1. Quotes anchor the
  // title: 'VTR3--ORVANE.sh' passes over window 4, whose title goes on with " - 1", and takes
  // window 5.
  for (const auto& c : cases) {
    EXPECT_EQ(FindGameWindow(desktop, c.process, c.windowClass, c.title), c.handle) << c.what;
  }
}

// Under Wine the desktop shows a Windows program's title but not its class name: the title
// then decides, and must be asked for.
TEST(FindGameWindow, AHostedWindowsProgramIsFoundByItsTitle) {
  FakeWindowList desktop;
  desktop.windows = {
      {1, 11, true, "notepad.exe", "Untitled - Notepad", true},
      {2, 12, true, "vtr3.exe", kGame, true},
  };
  EXPECT_EQ(FindGameWindow(desktop, "", kGame, kGame), 2);
  EXPECT_EQ(FindGameWindow(desktop, "", kGame, ""), -1) << "the class alone cannot tell";
  // Only the flag changes. The class "vtr3.exe" now counts, differs from the one asked for, and
  // rules the window out.
  desktop.windows[1].hostedWindowsProgram = false;
  EXPECT_EQ(FindGameWindow(desktop, "", kGame, kGame), -1) << "a native window keeps its class test";
}

class WatchGameTest : public testing::Test {
 protected:
  WatchGameTest() {
    fake.Map(0x583000, 0x1000);
    fake.Map(0xBFD000, 0x1000);
    // The explicit length keeps the terminating zero, which a plain literal would lose.
    fake.PokeBytes(0x583754, std::string("V1.04\0", 6));
    fake.Poke32(0xBFDA68, 0x00DF0000);  // the game's party-list pointer
  }
  FakeGameMemory fake;
  ProcessMemory memory{fake};
  FakeWindowList desktop;
  GameLink link;
};

TEST_F(WatchGameTest, NoWindowOrNoProcessIsWaiting) {
  // A stale pid goes in before each call, so the zero afterwards proves that the tick cleared it.
  link.gamePid = 77;
  EXPECT_EQ(WatchGame(link, desktop, memory), WatchState::Waiting);
  EXPECT_EQ(link.gamePid, 0);
  // A window whose owner is unknown reports pid 0, which must count as no process at all.
  desktop.AddGameWindow(9, 0);
  link.gamePid = 77;
  EXPECT_EQ(WatchGame(link, desktop, memory), WatchState::Waiting);
  EXPECT_EQ(link.gamePid, 0);
}

TEST_F(WatchGameTest, SupportedVersionAttachesAndResolvesTheTable) {
  desktop.AddGameWindow(9, 4321);
  EXPECT_EQ(WatchGame(link, desktop, memory), WatchState::Attached);
  EXPECT_EQ(link.gamePid, 4321);
  EXPECT_EQ(link.table.partyList, 0x00DF0000u + 0x17C);
  EXPECT_EQ(link.table.memberRecords, 0xC04618u);
  // The party list follows the game's pointer on every tick.
  fake.Poke32(0xBFDA68, 0x00DE0000);
  WatchGame(link, desktop, memory);
  EXPECT_EQ(link.table.partyList, 0x00DE0000u + 0x17C);
}

TEST_F(WatchGameTest, OtherVersionTextsAreUnsupportedAndLeaveTheTable) {
  desktop.AddGameWindow(9, 4321);
  WatchGame(link, desktop, memory);
  const uint32_t resolvedPartyList = link.table.partyList;
  for (const char* version : {"V1.04a", "v1.04", "V1.0", ""}) {
    // The eight zeros wipe what the longer text before left behind. Without them "V1.0" written
    // over "v1.04" would read as "V1.04", the supported version.
    fake.PokeBytes(0x583754, std::string(version) + std::string(8, '\0'));
    EXPECT_EQ(WatchGame(link, desktop, memory), WatchState::UnsupportedVersion) << version;
    EXPECT_EQ(link.gamePid, 0);
    EXPECT_EQ(link.table.partyList, resolvedPartyList);
  }
  // The window is still listed, so this is not Waiting, and access is not refused, so the failed
  // read counts as another version.
  fake.SetGone(true);  // version memory unreadable
  EXPECT_EQ(WatchGame(link, desktop, memory), WatchState::UnsupportedVersion);
}

TEST_F(WatchGameTest, AGameWeMayNotReadIsToldApartFromAnotherVersion) {
  desktop.AddGameWindow(9, 4321);
  fake.SetAccessRefused(true);
  EXPECT_EQ(WatchGame(link, desktop, memory), WatchState::AccessRefused);
  EXPECT_EQ(link.gamePid, 0);
}

TEST(GameAddressTable, EveryEntryHasTheBuildsAddress) {
  FakeGameMemory fake;  // nothing mapped: the party-list pointer reads as -1
  ProcessMemory memory(fake);
  GameAddressTable t;
  ResolveGameAddressTable(t, memory, 1);
  // Values stand in the order of the table's members. The entry 0x17B is the party list: the
  // failed pointer read gives -1, and -1 + 0x17C wraps to 0x17B.
  const uint32_t expected[] = {
      0x40CF40, 0x452702, 0x47061C, 0x49DEF6, 0x4A346F, 0x4AE664, 0x58615C,   0x58B260,
      0x5CEFA9, 0x5D0750, 0x975F7C, 0x999B00, 0x99B000, 0x99F934, 0x9D73B8,   0xA38E38,
      0xBFDA74, 0xBFDA58, 0x17B,    0xBFDA84, 0xBFDAA0, 0xBFDB71, 0xC01FB0,   0xC04618,
      0xC046F4, 0xC04334, 0xC047A8, 0xC05F34, 0xC05F24, 0xC05F58, 0xC05F64,   0xC061D8,
      0xC061D4, 0xC10CC8, 0xC116EC, 0xC21318, 0xC30344, 0xC9A77C, 0xD8BBEC,   0xD8E470,
      0xD92785, 0xD92788, 0xDBA014, 0xDBAF20, 0xDBB1B8, 0xDBB35C, 0xDBD898,   0xDBD894,
      0xDC0DE4, 0xDE5220, 0xDE5F92, 0xDE625A, 0xDE6CD8, 0xDE8B40, 0x1012B988, 0x21152C14,
  };
  static_assert(std::size(expected) == GameAddressTable::kEntryCount);
  // Rules out padding and members of another size, which the view of the table as a plain array
  // below depends on.
  static_assert(sizeof(GameAddressTable) == GameAddressTable::kEntryCount * sizeof(uint32_t));
  const auto* entries = reinterpret_cast<const uint32_t*>(&t);
  for (int i = 0; i < GameAddressTable::kEntryCount; ++i) {
    EXPECT_EQ(entries[i], expected[i]) << "entry " << i;
  }
}

}  // namespace
