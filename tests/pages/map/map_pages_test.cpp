// The map page as start-up assembles it, on fakes: its groups in the window, the character
// refresh filling its coordinate boxes, and its hotkeys in the hotkey table.
#include "pages/map/map_pages.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <string_view>

#include "app/editor.h"
#include "fake_game_memory.h"
#include "fake_keyboard.h"
#include "fake_window_list.h"
#include "link/hotkey_table_entries.h"
#include "pages/map/chest_group.h"
#include "pages/map/element_group.h"
#include "pages/map/exit_group.h"
#include "pages/map/mechanism_group.h"
#include "pages/map/save_point_group.h"
#include "recording_prompt_sounds.h"
#include "shell/lock_switch.h"
#include "shell/value_box.h"

namespace {

constexpr int32_t kGamePid = 4242;
constexpr int64_t kGameWindow = 77;
constexpr uint32_t kOutdoor = 0xC21318;
constexpr uint32_t kIndoor = 0xC9A77C;
// The three position floats start here as x, y and z, so the tests read z at +8.
constexpr uint32_t kLeaderPosition = 0xC05F64 + 0x9C;  // leader slot 0

class SilentMessages final : public MessagePresenter {
 public:
  void Show(const QString&, const QString&) override {}
};

class MapPagesTest : public testing::Test {
 protected:
  // Everything is mapped and poked before the backends are moved into the editor. The raw pointers
  // are taken first: moving a unique_ptr leaves its object where it is, so they stay good for as
  // long as the editor lives.
  MapPagesTest() {
    auto memory = std::make_unique<FakeGameMemory>();
    memory->Map(0x583000, 0x1000);
    // The explicit length 6 keeps the closing zero byte, which a plain C string conversion would
    // drop.
    memory->PokeBytes(0x583754, std::string("V1.04\0", 6));
    memory->Map(0xC04000, 0xE000);
    memory->Map(0xC21000, 0x7F000);
    memory->PokeFloat(kLeaderPosition + 8, 12.7f);
    memory->Poke8(kOutdoor + 0xA4, 41);
    // Slots are 0x380 bytes apart with the kind byte at +0xA4, so this makes indoor slot 3 a
    // chest, as the line above does for outdoor slot 0.
    memory->Poke8(kIndoor + 3 * 0x380 + 0xA4, 24);
    fake = memory.get();
    auto windows = std::make_unique<FakeWindowList>();
    windows->AddGameWindow(kGameWindow, kGamePid);
    windows->foreground = kGameWindow;
    auto keyboard = std::make_unique<FakeKeyboard>();
    keys = &keyboard->keys;
    EditorBackends backends{std::move(memory), std::move(windows), std::move(keyboard),
                            std::make_unique<RecordingPromptSounds>(),
                            std::make_unique<SilentMessages>()};
    editor = std::make_unique<Editor>(std::move(backends));
    editor->window().watchGame();
    // Fired by hand after the game is watched, so each test starts with the leader's coordinates
    // already in the boxes.
    editor->window().characterRefresh().fire();
  }
  // Polls once with the keys down and once with none, so no key is still held when the next press
  // begins. Pending Qt events are then run before the caller checks anything.
  void Press(const std::vector<int>& held) {
    keys->Hold(held);
    editor->hotkeys().Poll();
    keys->Hold({});
    editor->hotkeys().Poll();
    QCoreApplication::processEvents();
  }

  FakeGameMemory* fake = nullptr;
  FakeKeySource* keys = nullptr;
  std::unique_ptr<Editor> editor;
};

TEST_F(MapPagesTest, TheFiveGroupsSitOnTheMapPage) {
  const MapPages& pages = editor->mapPages();
  const std::pair<const char*, QGroupBox*> groups[] = {
      {"地图物品读取●修改●得到", pages.chests},
      {"出口●坐标", pages.exits},
      {"全体控制", pages.elements},
      {"存档点", pages.savePoints},
      {"机关", pages.mechanisms},
  };
  for (const auto& [title, group] : groups) {
    EXPECT_EQ(editor->window().group(QString::fromUtf8(title)), group) << title;
  }
}

TEST_F(MapPagesTest, EveryMapHotkeyIsInTheTableWhileTheGameIsInFront) {
  int mapRows = 0;
  for (const HotkeyTableEntry& entry : HotkeyTableEntries()) {
    if (std::string_view(entry.action).substr(0, 4) != "map.") continue;
    ++mapRows;
    bool found = false;
    for (const HotkeyTable::Record& record : editor->hotkeys().records()) {
      // A record with id 0 does not count as present, even when its key and modifiers match.
      found |= record.id != 0 && record.key == entry.key && record.modifiers == entry.modifiers;
    }
    EXPECT_TRUE(found) << entry.action;
  }
  // Without this count the loop would also pass if no row carried the prefix.
  EXPECT_EQ(mapRows, 26);  // rows Q, E, Z, S, U, J, H, K, Y, I, X, V, B and N
}

TEST_F(MapPagesTest, TheRefreshFillsTheCoordinatesAndHotkeysRunTheButtons) {
  EXPECT_EQ(editor->mapPages().exits->coordinateBox(Axis::Z)->text(), "12.7");
  Press({kVkMenu, 'U'});  // Alt+U: forward by the step box's 100
  // The coordinate is cut to a whole number before the step: 12.7 becomes 12, and 12 - 100 = -88.
  EXPECT_EQ(fake->PeekFloat(kLeaderPosition + 8), -88.0f);

  Press({kVkControl, 'E'});  // Ctrl+E: take all chests
  EXPECT_EQ(fake->Peek32(kOutdoor) & 0xFFFF, 1);
  EXPECT_EQ(fake->Peek32(kIndoor + 3 * 0x380) & 0xFFFF, 1);

  Press({kVkMenu, 'N'});  // Alt+N: the keep-monsters lock
  EXPECT_TRUE(editor->mapPages().elements->keepMonstersLock().isOn());
  // Turning one monster lock on greys out the opposite one, so both cannot be ticked together.
  EXPECT_FALSE(editor->mapPages().elements->clearMonstersLock().checkBox()->isEnabled());
}

}  // namespace
