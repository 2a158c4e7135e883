// The simulated game seen from outside, the way the editor sees the real one: its windows on the
// X display, its memory at the game's absolute addresses and what it does while it runs. The
// addresses here are written from the game's documented layout, apart from the simulated game's
// own constants.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "eventually.h"
#include "foreign_memory.h"
#include "line_reader.h"
#include "sim_process.h"
#include "x_display_probe.h"
#include "xvfb_server.h"

namespace {

using test_support::ForeignMemory;
using test_support::SimProcess;
using test_support::TopLevelWindow;
using test_support::XDisplayProbe;
using namespace std::chrono_literals;

// Each test starts its own simulated game process, drives it with text commands, start options or
// signals, and checks the result from outside, by reading the process's memory or asking the X
// server about its windows. The address constants and the small address helpers turn a slot and a
// field offset into an absolute address. Two fields lie behind pointers that must be read from the
// running game first. Nothing carries over between tests, but within a test the order matters,
// because later checks often build on the state that earlier commands left behind.
constexpr const char* kGameWindowText = "VTR3--ORVANE.sh";
constexpr std::uint32_t kVersionText = 0x583754;
// This address holds a pointer, not the list itself: read it first, then add kPartyListEntry to
// the value found.
constexpr std::uint32_t kPartyListPointer = 0xBFDA68;
constexpr std::uint32_t kPartyListEntry = 0x17C;
constexpr std::uint32_t kGameContextPointer = 0xBFDA74;
constexpr std::uint32_t kGameClock = 0xBFDAA0;
constexpr std::uint32_t kMemberRecords = 0xC04618;
constexpr std::uint32_t kPartyPresence = 0xC05F58;
constexpr std::uint32_t kActorRecords = 0xC05F64;
constexpr std::uint32_t kLeaderIndex = 0xC10CC8;
constexpr std::uint32_t kPartySite = 0xC116EC;
constexpr std::uint32_t kGameMode = 0xDBD898;
constexpr std::int32_t kBattleMode = 6;
constexpr std::int32_t kMapMode = 1;

// Member record fields.
constexpr std::uint32_t kLevel = 0x000;
constexpr std::uint32_t kExperience = 0x06C;
// Both numbers are offsets inside a member record, to be passed through MemberField. For slot 0,
// kQi gives the maximum at 0xC04620 and the current value at 0xC04770.
struct Vital {
  std::uint32_t maximum, current;
};
constexpr Vital kJing{0x004, 0x154}, kQi{0x008, 0x158}, kShen{0x00C, 0x15C};

// Slots count from 0 to 4 and are not range-checked. Slot 2 with kExperience gives 0xC04618 + 2 *
// 0x580 + 0x6C = 0xC05184.
std::uint32_t MemberField(int slot, std::uint32_t field) {
  return kMemberRecords + static_cast<std::uint32_t>(slot) * 0x580 + field;
}

// Works like MemberField but with the much wider actor stride: slot 1, field 0 is 0xC05F64 +
// 0x2200 = 0xC08164.
std::uint32_t ActorField(int slot, std::uint32_t field) {
  return kActorRecords + static_cast<std::uint32_t>(slot) * 0x2200 + field;
}

// Follows two pointers, the context and then the word at +0x10 in it, so the address is only known
// once the game runs. A failed read counts as 0 and an address is still returned, so callers have
// to check what they read through it.
std::uint32_t LevelTable(const ForeignMemory& game) {
  const auto context = game.ReadInt32(kGameContextPointer).value_or(0);
  const auto battle_data = game.ReadInt32(static_cast<std::uint32_t>(context) + 0x10).value_or(0);
  return static_cast<std::uint32_t>(battle_data) + 0x4ED0;
}

// Waits for something the running game does by itself; the limit only guards against a hang.
bool Eventually(const std::function<bool()>& condition) {
  return test_support::Eventually(condition, test_support::kShowLimit);
}

// Builds the text that the "window" command is expected to answer: lower-case hexadecimal ids in
// the order given, with one space between them, such as "0x200001 0x200002". The buffer has room
// for a space, "0x", sixteen digits and the closing zero.
std::string HexIds(const std::vector<TopLevelWindow>& windows) {
  std::string ids;
  for (const TopLevelWindow& w : windows) {
    char hex[32];
    std::snprintf(hex, sizeof hex, "%s0x%lx", ids.empty() ? "" : " ", w.id);
    ids += hex;
  }
  return ids;
}

// A missing status and a death by signal both count as failure; only a normal exit with code 0
// passes.
bool ExitedWithZero(std::optional<int> status) {
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

// Gives each test a private X server. When Xvfb is not installed, SetUp skips the test before its
// body runs, so display() is never reached with xvfb_ empty. The server sits in an optional
// because it may only be started after that check.
class SimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    xvfb_.emplace();
  }
  const std::string& display() const { return xvfb_->display(); }

 private:
  std::optional<test_support::XvfbServer> xvfb_;
};

TEST_F(SimTest, VersionTextSitsWhereTheWatcherReadsIt) {
  struct Case {
    std::vector<std::string> options;
    bool with_display;
    std::string version;
  };
  const Case cases[] = {
      {{}, true, "V1.04"},
      {{"--version", "V1.04a"}, true, "V1.04a"},
      {{"--version", "v1.04"}, true, "v1.04"},
      {{}, false, "V1.04"},  // no display: the game runs without a window
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options) + (c.with_display ? "" : " no DISPLAY"));
    // A new process for each case, since the version is chosen by a start option; it is gone
    // before the next case begins.
    SimProcess sim(c.options, c.with_display ? display() : "");
    EXPECT_EQ(sim.Command("ping"), "pong");
    EXPECT_EQ(ForeignMemory(sim.pid()).ReadText(kVersionText), c.version);
  }
}

TEST_F(SimTest, EveryAttachAddressIsMappedAndCodeIsReadOnly) {
  SimProcess sim({"--no-window"}, display());
  const ForeignMemory game(sim.pid());
  // The fixed entries of the address table; the party list entry follows through its pointer.
  // clang-format off
  const std::uint32_t attach_addresses[] = {
      0x40CF40, 0x452702, 0x47061C, 0x49DEF6, 0x4A346F, 0x4AE664, 0x58615C, 0x58B260,
      0x5CEFA9, 0x5D0750, 0x975F7C, 0x999B00, 0x99B000, 0x99F934, 0x9D73B8, 0xA38E38,
      0xBFDA74, 0xBFDA58, 0xBFDA84, 0xBFDAA0, 0xBFDB71, 0xC01FB0, 0xC04618, 0xC046F4,
      0xC04334, 0xC047A8, 0xC05F34, 0xC05F24, 0xC05F58, 0xC05F64, 0xC061D8, 0xC061D4,
      0xC10CC8, 0xC116EC, 0xC21318, 0xC30344, 0xC9A77C, 0xD8BBEC, 0xD8E470, 0xD92785,
      0xD92788, 0xDBA014, 0xDBAF20, 0xDBB1B8, 0xDBB35C, 0xDBD898, 0xDBD894, 0xDC0DE4,
      0xDE5220, 0xDE5F92, 0xDE625A, 0xDE6CD8, 0xDE8B40, 0x1012B988, 0x21152C14,
  };
  // clang-format on
  for (std::uint32_t address : attach_addresses) {
    // Only readability is checked, four bytes at each address; the values found there do not
    // matter.
    EXPECT_TRUE(game.ReadInt32(address).has_value()) << std::hex << address;
  }
  const auto party_list = game.ReadInt32(kPartyListPointer);
  // The pointer has to be read successfully before it is dereferenced below, so a failure here
  // ends the test.
  ASSERT_TRUE(party_list.has_value());
  EXPECT_TRUE(
      game.ReadInt32(static_cast<std::uint32_t>(*party_list) + kPartyListEntry).has_value());

  // The code operands hold instruction bytes, and like the game's code they refuse an ordinary
  // memory write: the editor has to patch them another way.
  for (std::uint32_t operand : {0x40CF40u, 0x452702u, 0x47061Cu, 0x49DEF6u, 0x4A346Fu}) {
    const auto byte = game.ReadByte(operand);
    ASSERT_TRUE(byte.has_value()) << std::hex << operand;
    EXPECT_NE(*byte, 0) << std::hex << operand;
    // The byte written is the one just read, so the instruction would stay the same even if the
    // write were accepted.
    EXPECT_FALSE(game.WriteByte(operand, *byte)) << std::hex << operand;
  }
}

TEST_F(SimTest, RecordsDescribeOneConsistentParty) {
  SimProcess sim({"--no-window"}, display());
  const ForeignMemory game(sim.pid());

  // The table needs 100 entries because a level L is checked against entries L - 1 and L. Level 1
  // uses entries 0 and 1, level 99 uses 98 and 99.
  std::vector<std::int32_t> level_table;
  for (std::uint32_t k = 0; k < 100; ++k) {
    level_table.push_back(game.ReadInt32(LevelTable(game) + 4 * k).value_or(-1));
    if (k > 0) {
      EXPECT_LT(level_table[k - 1], level_table[k]) << "level " << k;
    }
  }

  int present = 0;
  for (int s = 0; s < 5; ++s) {
    SCOPED_TRACE("member slot " + std::to_string(s));
    const auto flag = game.ReadByte(kPartyPresence + static_cast<std::uint32_t>(s));
    // An unreadable flag equals neither 0 nor 1, so it stops the test here and the dereference
    // below always has a value.
    ASSERT_TRUE(flag == 0 || flag == 1);
    present += *flag;
    const std::int32_t level = game.ReadInt32(MemberField(s, kLevel)).value_or(-1);
    ASSERT_GE(level, 1);
    // Must stop the test rather than just record a failure: a level of 100 would index one past
    // the end of level_table below.
    ASSERT_LE(level, 99);
    const std::int32_t experience = game.ReadInt32(MemberField(s, kExperience)).value_or(-1);
    EXPECT_GE(experience, level_table[level - 1]);
    // The upper bound is exclusive: experience equal to the next entry would already belong to the
    // next level.
    EXPECT_LT(experience, level_table[level]);
    for (const Vital& vital : {kJing, kQi, kShen}) {
      const std::int32_t maximum = game.ReadInt32(MemberField(s, vital.maximum)).value_or(-1);
      const std::int32_t current = game.ReadInt32(MemberField(s, vital.current)).value_or(-1);
      EXPECT_GT(current, 0);
      EXPECT_LE(current, maximum);
    }
  }
  EXPECT_GE(present, 1);
  // At most four of the five slots are filled, so at least one member is absent. The walking test
  // needs both a present and an absent member.
  EXPECT_LE(present, 4);

  // The leader is marked in four places that must agree.
  const std::int32_t leader = game.ReadInt32(kLeaderIndex).value_or(-1);
  ASSERT_GE(leader, 0);
  // The index selects presence bytes and actor records below, so a value outside 0 to 4 ends the
  // test.
  ASSERT_LE(leader, 4);
  EXPECT_EQ(game.ReadByte(kPartyPresence + static_cast<std::uint32_t>(leader)), 1);
  // The game refers to an actor by the address four bytes before the record start used here:
  // leader 0 is 0xC05F60, leader 1 is 0xC08160. The cast matches the signed type that ReadInt32
  // yields.
  const std::int32_t reference = static_cast<std::int32_t>(ActorField(leader, 0) - 4);
  EXPECT_EQ(game.ReadInt32(kPartySite), reference);
  const auto party_list = static_cast<std::uint32_t>(game.ReadInt32(kPartyListPointer).value_or(0));
  EXPECT_EQ(game.ReadInt32(party_list + kPartyListEntry), reference);
  for (int s = 0; s < 5; ++s) {
    // Checks all five actors, so that a second one marked as leader is caught as well.
    EXPECT_EQ(game.ReadInt32(ActorField(s, 0x274)), s == leader ? 1 : 0) << "actor " << s;
  }
  // The party's current position is where the leader walks.
  for (std::uint32_t axis = 0; axis < 3; ++axis) {
    // Three consecutive floats, at +8, +12 and +16 from the list entry and at 0x9C, 0xA0 and 0xA4
    // in the actor record. They are compared exactly, as both places must hold the same value.
    EXPECT_EQ(game.ReadFloat(party_list + kPartyListEntry + 8 + 4 * axis),
              game.ReadFloat(ActorField(leader, 0x9C + 4 * axis)))
        << "axis " << axis;
  }
}

// Each case is checked twice: through the X server and through the game's own answer to "window".
// A hidden window still has to be listed, only not viewable, and "--wrong-class" changes the class
// while the title stays the same.
TEST_F(SimTest, WindowsFollowTheCommandLine) {
  struct Case {
    std::vector<std::string> options;
    std::size_t count;
    std::string window_class;
    bool viewable;
  };
  const Case cases[] = {
      {{}, 1, kGameWindowText, true},
      {{"--hidden"}, 1, kGameWindowText, false},
      {{"--two-windows"}, 2, kGameWindowText, true},
      {{"--wrong-class"}, 1, "OtherClass", true},
      {{"--no-window"}, 0, "", false},
  };
  XDisplayProbe probe(display());
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    SimProcess sim(c.options, display());
    const std::vector<TopLevelWindow> windows = probe.WindowsOf(sim.pid());
    // With an expected count of 0 the loop below does not run, so that case's class and viewable
    // values are not used.
    ASSERT_EQ(windows.size(), c.count);
    for (const TopLevelWindow& w : windows) {
      EXPECT_EQ(w.res_name, c.window_class);
      EXPECT_EQ(w.res_class, c.window_class);
      EXPECT_EQ(w.wm_name, kGameWindowText);
      EXPECT_EQ(w.net_wm_name, kGameWindowText);
      EXPECT_EQ(w.viewable, c.viewable);
    }
    EXPECT_EQ(sim.Command("window"), c.count == 0 ? "error no window" : HexIds(windows));
  }
}

// The checks ask the X server straight after each answer, without waiting, so a command that
// replied before its effect was visible would fail here.
TEST_F(SimTest, WindowCommandsTakeEffectBeforeTheAnswer) {
  SimProcess sim({}, display());
  XDisplayProbe probe(display());
  // Queries the server anew on each call; at(0) throws if the game has no window.
  auto viewable = [&] { return probe.WindowsOf(sim.pid()).at(0).viewable; };

  ASSERT_EQ(sim.Command("hide"), "ok");
  EXPECT_FALSE(viewable());
  // Asked while the window is still hidden, which is the case that must be refused; after "show"
  // the same command succeeds.
  EXPECT_EQ(sim.Command("focus"), "error focus refused");
  ASSERT_EQ(sim.Command("show"), "ok");
  EXPECT_TRUE(viewable());
  ASSERT_EQ(sim.Command("focus"), "ok");
  EXPECT_EQ(probe.FocusedWindow(), probe.WindowsOf(sim.pid()).at(0).id);
}

// All cases run in one process and in this order. "mode six" expects the map mode that "mode 1"
// set before it, and the check after the loop needs the level set by "level100 2". Slot 5 is
// refused because the slots end at 4.
TEST_F(SimTest, CommandsChangeGameMemory) {
  SimProcess sim({"--no-window"}, display());
  const ForeignMemory game(sim.pid());
  struct Case {
    std::string command;
    std::string answer;  // an answer starting with "error" is compared up to there
    std::optional<std::pair<std::uint32_t, std::int32_t>> then_int32;
  };
  const Case cases[] = {
      {"ping", "pong", {}},
      {"mode 6", "ok", {{kGameMode, kBattleMode}}},
      {"mode 1", "ok", {{kGameMode, kMapMode}}},
      {"level100 2", "ok", {{MemberField(2, kLevel), 100}}},
      {"level100 5", "error", {}},
      {"mode six", "error", {{kGameMode, kMapMode}}},
      {"jump", "error", {}},
      {"run", "error", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const std::string answer = sim.Command(c.command);
    // For an expected "error" only the first five characters are compared, so the rest of the
    // message may vary; other answers must match in full.
    EXPECT_EQ(answer.substr(0, c.answer == "error" ? 5 : std::string::npos), c.answer);
    if (c.then_int32) {
      EXPECT_EQ(game.ReadInt32(c.then_int32->first), c.then_int32->second);
    }
  }
  // Level 100 comes with the experience the last step asks for.
  EXPECT_EQ(game.ReadInt32(MemberField(2, kExperience)), game.ReadInt32(LevelTable(game) + 4 * 99));
}

// First shows that the clock and the game mode move while the game runs, then that both stand
// still once it is paused.
TEST_F(SimTest, RunningClockAdvancesAndBattlesComeAndGo) {
  SimProcess sim({"--no-window", "--battle-period", "1"}, display());
  const ForeignMemory game(sim.pid());
  auto clock = [&] { return game.ReadFloat(kGameClock).value_or(-1); };
  auto mode = [&] { return game.ReadInt32(kGameMode).value_or(-1); };

  const float start = clock();
  ASSERT_EQ(sim.Command("run on"), "ok");
  EXPECT_TRUE(Eventually([&] { return clock() > start + 1; }));
  EXPECT_TRUE(Eventually([&] { return mode() == kBattleMode; }));
  // Waited for after battle mode was seen, so it proves a battle that ended, not just the mode the
  // game started in.
  EXPECT_TRUE(Eventually([&] { return mode() == kMapMode; }));

  ASSERT_EQ(sim.Command("run off"), "ok");
  const float stopped = clock();
  const std::int32_t stopped_mode = mode();
  // A plain sleep, because the absence of a change cannot be waited for; 1.5 seconds give a game
  // that ignored the pause time to move its clock.
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(clock(), stopped);
  EXPECT_EQ(mode(), stopped_mode);
}

// Goes through three stages: no wear in battle, wear down to 1 on the map, and no further fall
// after that. The mode is switched by command, so that each stage starts when the test wants it
// to.
TEST_F(SimTest, WalkingWearsDownPresentMembersButNotBelowOne) {
  SimProcess sim({"--no-window", "--battle-period", "0", "--running"}, display());
  const ForeignMemory game(sim.pid());
  auto value = [&](int slot, std::uint32_t field) {
    return game.ReadInt32(MemberField(slot, field)).value_or(-1);
  };
  auto clock = [&] { return game.ReadFloat(kGameClock).value_or(-1); };
  int present = -1;
  int absent = -1;
  // Keeps the last present and the last absent slot found; which ones they are does not matter.
  for (int s = 0; s < 5; ++s) {
    if (game.ReadByte(kPartyPresence + static_cast<std::uint32_t>(s)) == 1) {
      present = s;
    } else {
      absent = s;
    }
  }
  ASSERT_GE(present, 0);
  ASSERT_GE(absent, 0);

  // In battle the walking wear stops: two seconds of game time change nothing.
  ASSERT_EQ(sim.Command("mode 6"), "ok");
  // Sampled after battle mode has been confirmed, so wear from the walk before it cannot count
  // against the check.
  const std::int32_t qi_in_battle = value(present, kQi.current);
  const float battle_start = clock();
  ASSERT_TRUE(Eventually([&] { return clock() > battle_start + 2; }));
  EXPECT_EQ(value(present, kQi.current), qi_in_battle);
  ASSERT_EQ(sim.Command("mode 1"), "ok");

  // Paused, so that the game's own update cannot overwrite the value written here.
  ASSERT_EQ(sim.Command("run off"), "ok");
  const std::int32_t absent_jing = value(absent, kJing.current);
  // Starting from 3, the value has to reach 1 through the game's own wear.
  ASSERT_TRUE(game.WriteInt32(MemberField(present, kJing.current), 3));
  ASSERT_EQ(sim.Command("run on"), "ok");
  ASSERT_TRUE(Eventually([&] { return value(present, kJing.current) == 1; }));
  // Once 精 is down to 1, let 气 fall twice more: 精 stays at 1 through those seconds.
  for (int second = 0; second < 2; ++second) {
    // Read again in each round, so the second round needs a further drop; the falling value serves
    // as a clock for the wear steps.
    const std::int32_t qi = value(present, kQi.current);
    ASSERT_TRUE(Eventually([&] { return value(present, kQi.current) < qi; }));
  }
  EXPECT_EQ(value(present, kJing.current), 1);
  // The absent member is compared with its value from before the walk, so any wear on it would
  // show.
  EXPECT_EQ(value(absent, kJing.current), absent_jing);
}

// Each way of ending gets a fresh game with a window, which the close request needs, and with its
// clock running.
TEST_F(SimTest, GameEndsWithStatusZero) {
  enum class Ending { kTerminateSignal, kQuitCommand, kWindowClosed, kInputEnded };
  for (Ending ending : {Ending::kTerminateSignal, Ending::kQuitCommand, Ending::kWindowClosed,
                        Ending::kInputEnded}) {
    SCOPED_TRACE(static_cast<int>(ending));
    SimProcess sim({"--running"}, display());
    switch (ending) {
      case Ending::kTerminateSignal:
        sim.Signal(SIGTERM);
        break;
      case Ending::kQuitCommand:
        EXPECT_EQ(sim.Command("quit"), "bye");
        break;
      case Ending::kWindowClosed: {
        XDisplayProbe probe(display());
        // Goes through the X server to the game's window, so the game has to act on a close
        // request from outside.
        probe.AskToClose(probe.WindowsOf(sim.pid()).at(0).id);
        break;
      }
      case Ending::kInputEnded:
        sim.CloseInput();
        break;
    }
    // A game that fails to end gives no status or a nonzero one, and both fail here.
    EXPECT_TRUE(ExitedWithZero(sim.WaitForExit()));
  }
}

// The demo starts the game in the background with its input from /dev/null: the end of that
// input must not end the game.
TEST_F(SimTest, KeepsRunningWithInputFromDevNull) {
  // Started by hand rather than through SimProcess, because the test needs its own choice of
  // standard input.
  int output[2];
  ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
  const int null_input = open("/dev/null", O_RDONLY | O_CLOEXEC);
  test_support::SpawnRequest request;
  request.argv = {test_support::SimPath(), "--running", "--no-window"};
  request.stdin_fd = null_input;
  request.stdout_fd = output[1];
  test_support::ChildProcess sim(request);
  // The parent's copy of the write end has to go, or the pipe would never report its end after the
  // game exits.
  close(output[1]);
  close(null_input);

  test_support::LineReader lines(output[0]);
  // Waiting for the ready line comes first, so that memory is only read once the game has
  // announced itself.
  EXPECT_EQ(lines.Next(test_support::kShowLimit), "ready " + std::to_string(sim.pid()));
  const ForeignMemory game(sim.pid());
  const float start = game.ReadFloat(kGameClock).value_or(-1);
  // Reading /dev/null reports the end of input at once, so a clock that moves on by more than 1
  // shows the game outlived it.
  EXPECT_TRUE(Eventually([&] { return game.ReadFloat(kGameClock).value_or(-1) > start + 1; }));
  EXPECT_TRUE(ExitedWithZero(sim.Stop()));
  close(output[0]);
}

}  // namespace
