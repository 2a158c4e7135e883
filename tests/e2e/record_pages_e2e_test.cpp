// The record pages driven as a person does: choose an item or a skill in its list, change a
// field, and read the change from the simulated game with the test's own reader.
#include <gtest/gtest.h>

#include <iconv.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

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
using test_support::SimProcess;
using test_support::UiQuery;

// The game's item and skill tables, as the simulated game lays them out.
constexpr std::uint32_t kItemTable = 0x9D73B8;
constexpr std::uint32_t kItemStride = 800;
constexpr std::uint32_t kItemName = 0x004;
constexpr std::uint32_t kSkillTable = 0x99F934;
constexpr std::uint32_t kSkillStride = 0x2F8;
constexpr std::uint32_t kSkillJingCost = 0x290;

// The tree names rows in UTF-8; the game keeps GBK. The test's own conversion.
std::string Utf8OfGbk(const std::string& gbk) {
  iconv_t cd = iconv_open("UTF-8", "GBK");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out(gbk.size() * 3 + 4, '\0');
  char* in = const_cast<char*>(gbk.data());
  size_t inLeft = gbk.size();
  char* at = out.data();
  size_t outLeft = out.size();
  iconv(cd, &in, &inLeft, &at, &outLeft);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", value);
  return text;
}

class RecordPagesE2E : public test_support::EditorE2ETest {
 protected:
  void SetUp() override {
    EditorE2ETest::SetUp();
    if (IsSkipped()) return;
    sim = std::make_unique<SimProcess>(std::vector<std::string>{}, xvfb->display());
    game = std::make_unique<ForeignMemory>(sim->pid());
    editor = std::make_unique<EditorUi>(xvfb->display());
  }

  // Clicks the list row until the editor has read its record: the address box then shows the
  // record's address. The list reads a record when its current row changes, so the first click
  // must come after the attach; clicking the chosen row again changes nothing.
  bool ChooseRow(const std::string& page, const std::string& group, const std::string& row,
                 std::uint32_t address) {
    if (!editor->WaitUntilAttached() || !editor->ShowPage(page)) return false;
    return Eventually(
        [&] {
          editor->Click(UiQuery{row, "list item", group});
          const auto box = editor->Find({"内存地址", "text", group}, 0ms);
          return box && box->text == Hex(address);
        },
        20s, 500ms);
  }

  std::unique_ptr<SimProcess> sim;
  std::unique_ptr<ForeignMemory> game;
  std::unique_ptr<EditorUi> editor;
};

TEST_F(RecordPagesE2E, RenamingAnItemWritesItsBytesAndTerminatorsAndRenamesItsRow) {
  const int row = 1;
  const std::uint32_t record = kItemTable + row * kItemStride;
  // The list starts with the catalog's names, which the simulated game's records hold too.
  const auto oldName = game->ReadText(record + kItemName, 32);
  ASSERT_TRUE(oldName && !oldName->empty());
  ASSERT_TRUE(ChooseRow("物品参数", "物品参数读取", Utf8OfGbk(*oldName), record)) << editor->Dump();

  // Typed through XTest as ASCII: typing a Chinese character makes xdotool remap the keyboard,
  // which has cost the test its accessibility bus now and then. The GBK cut of Chinese names is
  // covered by the group's own tests.
  const std::string newName = "Blade77";
  const std::string newBytes = newName;
  const bool written = Eventually(
      [&] {
        editor->TypeInto({"名称", "text", "物品参数读取"}, newName);
        return Eventually(
            [&] {
              const auto bytes = game->ReadBytes(record + kItemName, newBytes.size() + 2);
              return bytes && std::string(bytes->begin(), bytes->end()) ==
                                  newBytes + std::string("\0\xA0", 2);
            },
            1500ms);
      },
      test_support::kLandLimit);
  const auto bytes = game->ReadBytes(record + kItemName, 12);
  EXPECT_TRUE(written) << (bytes ? std::string(bytes->begin(), bytes->end()) : "unreadable");
  // The chosen row shows the new name.
  EXPECT_TRUE(editor->Find({newName, "list item", "物品参数读取"}, test_support::kShowLimit))
      << editor->Dump();
}

TEST_F(RecordPagesE2E, ASkillsJingCostTypedInTheEditorLandsInTheGame) {
  const int row = 2;
  const std::uint32_t record = kSkillTable + row * kSkillStride;
  const auto name = game->ReadText(record, 32);
  ASSERT_TRUE(name && !name->empty());
  ASSERT_TRUE(ChooseRow("技能参数", "技能参数读取", Utf8OfGbk(*name), record)) << editor->Dump();

  const bool written = Eventually(
      [&] {
        editor->TypeInto({"耗精", "text", "技能参数修改"}, "70000");
        return Eventually([&] { return game->ReadInt32(record + kSkillJingCost) == 70000; },
                          1500ms);
      },
      test_support::kLandLimit);
  EXPECT_TRUE(written) << "耗精 reads " << game->ReadInt32(record + kSkillJingCost).value_or(-1);
}

}  // namespace
