// The write journal in the running editor against the running simulated game: changes made
// through a box, a lock and a bulk button are put back byte for byte by "全部恢复", also by an
// editor started again after the first one was killed; memory the game has given to something
// else since a lock wrote there is left as it is.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "editor_e2e.h"
#include "editor_ui.h"
#include "eventually.h"
#include "foreign_memory.h"
#include "sim_process.h"

namespace {

using namespace std::chrono_literals;
using test_support::EditorUi;
using test_support::Eventually;
using test_support::ForeignMemory;
using test_support::kLandLimit;
using test_support::kShowLimit;
using test_support::SimProcess;
using test_support::UiQuery;

// Where the changes land, as the simulated game lays its memory out.
constexpr std::uint32_t kMembers = 0xC04618;
constexpr std::uint32_t kMemberStride = 0x580;
constexpr std::uint32_t kMemberCount = 6;
constexpr std::uint32_t kJingCurrent = 0x154;
constexpr std::uint32_t kJingMaximum = 0x004;
constexpr std::uint32_t kInventoryBegin = 0xC05F34;
constexpr std::uint32_t kInventoryEnd = 0xC05F38;
constexpr std::uint32_t kTakeoverArea = 0x999B00;
constexpr std::uint32_t kTakeoverSize = 0x1500;
constexpr std::int32_t kCatalogItems = 408;
constexpr char kBasics[] = "人物基本属性";
constexpr char kBattle[] = "战斗数据＝敌我共有";
// The game context and the battle data it points to: combatant records, enemies from slot 5.
constexpr std::uint32_t kGameContextPointer = 0xBFDA74;
constexpr std::uint32_t kBattleDataWord = 0x10;
constexpr std::uint32_t kBattleDataSize = 0x6000;
constexpr std::uint32_t kFirstEnemyRecord = 0x24C + 5 * 0x37C;

struct Range {
  std::uint32_t address;
  std::uint32_t size;
};

// The bytes of every place the test's changes can touch, read by the test itself.
class Snapshot {
 public:
  Snapshot(const ForeignMemory& game, std::vector<Range> ranges)
      : game_(game), ranges_(std::move(ranges)) {
    for (const Range& r : ranges_) bytes_.push_back(game_.ReadBytes(r.address, r.size));
  }
  // The address of the first byte that differs now, or none when all are as they were.
  std::optional<std::uint32_t> FirstDifference() const {
    for (std::size_t i = 0; i < ranges_.size(); ++i) {
      const auto now = game_.ReadBytes(ranges_[i].address, ranges_[i].size);
      if (!now || !bytes_[i]) {
        if (now.has_value() != bytes_[i].has_value()) return ranges_[i].address;
        continue;
      }
      for (std::uint32_t at = 0; at < ranges_[i].size; ++at) {
        if ((*now)[at] != (*bytes_[i])[at]) return ranges_[i].address + at;
      }
    }
    return std::nullopt;
  }
  // What the byte at `address` was.
  int Was(std::uint32_t address) const {
    for (std::size_t i = 0; i < ranges_.size(); ++i) {
      if (address >= ranges_[i].address && address - ranges_[i].address < ranges_[i].size &&
          bytes_[i]) {
        return (*bytes_[i])[address - ranges_[i].address];
      }
    }
    return -1;
  }

 private:
  const ForeignMemory& game_;
  std::vector<Range> ranges_;
  std::vector<std::optional<std::vector<std::uint8_t>>> bytes_;
};

class JournalE2E : public test_support::EditorE2ETest {
 protected:
  void SetUp() override {
    EditorE2ETest::SetUp();
    if (IsSkipped()) return;
    char folder[] = "/tmp/vantaru-journal-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    state = folder;
    sim = std::make_unique<SimProcess>(std::vector<std::string>{}, xvfb->display());
    game = std::make_unique<ForeignMemory>(sim->pid());
  }
  void TearDown() override {
    editor.reset();
    std::error_code ignored;
    if (!state.empty()) std::filesystem::remove_all(state, ignored);
  }

  std::uint32_t MemberOne(std::uint32_t field) const { return kMembers + field; }
  std::uint32_t MemberTwo(std::uint32_t field) const { return kMembers + kMemberStride + field; }
  std::int32_t Read(std::uint32_t address) const { return game->ReadInt32(address).value_or(-1); }

  // Chooses the member in "人物" by its place in the list (0 for the first).
  bool ChooseMember(int place) {
    if (!editor->ShowPage("人物属性") || !editor->Click({"人物", "combo box", kBasics})) {
      return false;
    }
    std::vector<std::string> keys = {"Home"};
    keys.insert(keys.end(), static_cast<std::size_t>(place), "Down");
    keys.push_back("Return");
    return editor->Keys(keys);
  }

  // Member 2 in "人物", then 999 typed into the upper 精 box until it lands.
  bool TypeJingOfMemberTwo() {
    if (!ChooseMember(1)) return false;
    return Eventually(
        [&] {
          editor->TypeInto({"精（当前）", "text", kBasics}, "999");
          return Eventually([&] { return Read(MemberTwo(kJingCurrent)) == 999; }, 1500ms);
        },
        kLandLimit);
  }

  // The journal files' total size: grows once a change has reached the disk.
  std::uintmax_t JournalBytes() const {
    std::uintmax_t total = 0;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(state, ignored)) {
      if (entry.is_regular_file(ignored)) total += entry.file_size(ignored);
    }
    return total;
  }

  std::string Difference(const Snapshot& before) const {
    const auto at = before.FirstDifference();
    if (!at) return "no difference";
    char text[96];
    std::snprintf(text, sizeof text, "byte %X was %d, is %d", *at, before.Was(*at),
                  game->ReadByte(*at).value_or(-1));
    return text;
  }

  std::uint32_t BattleData() const {
    return static_cast<std::uint32_t>(Read(static_cast<std::uint32_t>(Read(kGameContextPointer)) +
                                           kBattleDataWord));
  }

  // "全部恢复", and "是" to the question it asks first.
  bool RestoreAll() {
    return editor->ShowPage("修改记录") && editor->Click({"全部恢复", "push button", "修改记录"}) &&
           editor->Click({"是", "push button", ""});
  }

  std::string state;
  std::unique_ptr<SimProcess> sim;
  std::unique_ptr<ForeignMemory> game;
  std::unique_ptr<EditorUi> editor;
};

TEST_F(JournalE2E, RestoreAllPutsBackEveryChangedByteAlsoAfterTheEditorWasKilled) {
  // Member 1's 精 below its maximum, so the lock has something to hold.
  ASSERT_TRUE(game->WriteInt32(MemberOne(kJingCurrent), Read(MemberOne(kJingMaximum)) / 2));
  const std::uint32_t heapBegin = static_cast<std::uint32_t>(Read(kInventoryBegin));
  const std::uint32_t heapEnd = static_cast<std::uint32_t>(Read(kInventoryEnd));
  ASSERT_LT(heapBegin, heapEnd);
  const Snapshot before(*game, {{kMembers, kMemberCount * kMemberStride},
                                {kInventoryBegin, 8},
                                {heapBegin, heapEnd - heapBegin},
                                {kTakeoverArea, kTakeoverSize}});
  const std::int32_t jingBefore = Read(MemberTwo(kJingCurrent));
  ASSERT_NE(jingBefore, 999);
  ASSERT_GT(Read(MemberOne(kJingMaximum)), 1);

  editor = std::make_unique<EditorUi>(xvfb->display(), state);
  ASSERT_TRUE(editor->WaitUntilAttached()) << editor->Dump();

  // A typed value, a lock and a bulk action.
  ASSERT_TRUE(TypeJingOfMemberTwo()) << "精 reads " << Read(MemberTwo(kJingCurrent));
  // The lock holds the chosen member's 精 at its maximum while the member is in the party:
  // member 1 is.
  ASSERT_TRUE(ChooseMember(0));
  ASSERT_TRUE(editor->Click({"精", "check box", kBasics})) << editor->Dump();
  ASSERT_TRUE(Eventually(
      [&] { return Read(MemberOne(kJingCurrent)) == Read(MemberOne(kJingMaximum)); }, kShowLimit))
      << "the lock never wrote";
  ASSERT_TRUE(editor->ShowPage("物品剧情")) << editor->Dump();
  ASSERT_TRUE(editor->Click({"全部物品＝99", "push button", "物品数量修改"})) << editor->Dump();
  // Every catalog item, 12 bytes an entry, in the takeover area.
  ASSERT_TRUE(Eventually(
      [&] {
        return Read(kInventoryBegin) == kTakeoverArea &&
               Read(kInventoryEnd) - Read(kInventoryBegin) == kCatalogItems * 12;
      },
      kShowLimit));

  ASSERT_TRUE(RestoreAll()) << editor->Dump();
  EXPECT_TRUE(Eventually([&] { return !before.FirstDifference(); }, kShowLimit))
      << Difference(before);
  const auto lock = editor->Find({"精", "check box", kBasics}, 0ms);
  ASSERT_TRUE(lock && lock->checked.has_value());
  EXPECT_FALSE(*lock->checked) << "the lock is still on";

  // A change, the editor killed before it could close, a new editor for the same game.
  const std::uintmax_t written = JournalBytes();
  ASSERT_TRUE(TypeJingOfMemberTwo());
  ASSERT_TRUE(Eventually([&] { return JournalBytes() > written; }, kShowLimit))
      << "the change never reached the journal's file";
  ASSERT_EQ(kill(editor->pid(), SIGKILL), 0);
  editor = std::make_unique<EditorUi>(xvfb->display(), state);
  ASSERT_TRUE(editor->WaitUntilAttached()) << editor->Dump();
  EXPECT_TRUE(Eventually(
      [&] {
        RestoreAll();
        return Eventually([&] { return Read(MemberTwo(kJingCurrent)) == jingBefore; }, 1500ms);
      },
      kLandLimit))
      << "精 reads " << Read(MemberTwo(kJingCurrent)) << ", was " << jingBefore;
  EXPECT_FALSE(before.FirstDifference()) << Difference(before);
}

// An enemy's 精 held by the battle lock, then the battle ends and the game frees the battle data
// and reuses their memory at once: "全部恢复" must not write the held places' old bytes into it,
// while a typed place in the fixed data still goes back.
TEST_F(JournalE2E, RestoreAllLeavesMemoryTheGameReusedAfterABattleAndPutsBackTheFixedData) {
  ASSERT_EQ(sim->Command("battlememory moves"), "ok");
  const Snapshot before(*game, {{kMembers, kMemberCount * kMemberStride}});
  editor = std::make_unique<EditorUi>(xvfb->display(), state);
  ASSERT_TRUE(editor->WaitUntilAttached()) << editor->Dump();
  ASSERT_TRUE(TypeJingOfMemberTwo()) << "精 reads " << Read(MemberTwo(kJingCurrent));

  ASSERT_EQ(sim->Command("mode 6"), "ok");
  const std::uint32_t battleData = BattleData();
  const std::uint32_t enemyJing = battleData + kFirstEnemyRecord;
  ASSERT_GT(Read(enemyJing), 0);
  ASSERT_NE(Read(enemyJing), 4321);
  ASSERT_TRUE(editor->ShowPage("人物属性")) << editor->Dump();
  ASSERT_TRUE(editor->TypeInto({"敌人锁定值", "text", kBattle}, "4321")) << editor->Dump();
  ASSERT_TRUE(editor->Click({"敌人精锁定", "check box", kBattle})) << editor->Dump();
  ASSERT_TRUE(Eventually([&] { return Read(enemyJing) == 4321; }, kLandLimit))
      << "the enemy lock never wrote; 精 reads " << Read(enemyJing);

  // The battle is over: its data live elsewhere now, their old block holds other data.
  ASSERT_EQ(sim->Command("mode 1"), "ok");
  ASSERT_NE(BattleData(), battleData);
  ASSERT_NE(Read(enemyJing), 4321);
  // A lock tick that read the way before the battle ended may still land; let it.
  std::this_thread::sleep_for(1500ms);
  const Snapshot reused(*game, {{battleData, kBattleDataSize}});

  ASSERT_TRUE(RestoreAll()) << editor->Dump();
  EXPECT_TRUE(Eventually([&] { return !before.FirstDifference(); }, kShowLimit))
      << Difference(before);
  // The restore writes everything in one go; a moment more covers any write after the last
  // fixed-data one.
  std::this_thread::sleep_for(500ms);
  EXPECT_FALSE(reused.FirstDifference()) << Difference(reused);
}

}  // namespace
