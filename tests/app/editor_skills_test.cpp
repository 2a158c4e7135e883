// The skills page as start-up assembles it, on fakes: the first visit of its tab, the sword
// values handed over by the character refresh, and Ctrl+5 / Shift+5 with the game in front.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QTabWidget>

#include "app/editor.h"
#include "fake_game_memory.h"
#include "fake_keyboard.h"
#include "fake_window_list.h"
#include "pages/skills/magic_sword_group.h"
#include "pages/skills/skill_sets_group.h"
#include "recording_prompt_sounds.h"
#include "shell/value_box.h"

namespace {

constexpr int32_t kGamePid = 4343;
constexpr int64_t kGameWindow = 78;
constexpr uint32_t kSwordAttack = 0x58615C;
constexpr uint32_t kSwordScreen = 0xDE5F92;
constexpr uint32_t kFlyingScreen = 0xDE625A;
constexpr uint32_t kSpecialSkills = 0xC047A8;

// Drops every message shown, so no dialog waits for an answer during a test.
class SilentMessages final : public MessagePresenter {
 public:
  void Show(const QString&, const QString&) override {}
};

class EditorSkillsTest : public testing::Test {
 protected:
  EditorSkillsTest() {
    auto memory = std::make_unique<FakeGameMemory>();
    // The range ends at 0x587000, so it holds both the version text at 0x583754 and kSwordAttack
    // at 0x58615C.
    memory->Map(0x583000, 0x4000);  // version text, sword attack
    // The explicit length of 6 keeps the terminating zero after the five characters.
    memory->PokeBytes(0x583754, std::string("V1.04\0", 6));
    memory->Map(0xC04000, 0x2000);  // member records
    // One page would end at 0xDE6000, short of kFlyingScreen at 0xDE625A, hence the two.
    memory->Map(0xDE5000, 0x2000);  // sword screens
    // The raw pointers are taken before the fakes are moved into the backends; they stay usable
    // only as long as the editor keeps those fakes alive.
    fake = memory.get();
    auto windows = std::make_unique<FakeWindowList>();
    windows->AddGameWindow(kGameWindow, kGamePid);
    auto keyboard = std::make_unique<FakeKeyboard>();
    desktop = windows.get();
    keys = &keyboard->keys;
    EditorBackends backends{std::move(memory), std::move(windows), std::move(keyboard),
                            std::make_unique<RecordingPromptSounds>(),
                            std::make_unique<SilentMessages>()};
    editor = std::make_unique<Editor>(std::move(backends));
  }
  // Presses and releases one key combination, driving the refresh and the polls by hand instead of
  // waiting for timers. The caller must already have put the game window in the foreground.
  void PressWithGameInFront(const std::vector<int>& held) {
    editor->window().characterRefresh().fire();
    keys->Hold(held);
    editor->hotkeys().Poll();
    // A poll with nothing held lets the hotkeys see the release, so the next combination starts
    // from keys that are up.
    keys->Hold({});
    editor->hotkeys().Poll();
    // Delivers whatever the polls left in the event queue before the test checks the results.
    QCoreApplication::processEvents();
  }

  FakeGameMemory* fake = nullptr;
  FakeWindowList* desktop = nullptr;
  FakeKeySource* keys = nullptr;
  std::unique_ptr<Editor> editor;
};

TEST_F(EditorSkillsTest, TheFirstVisitOfThePageLoadsTheSpecialSkills) {
  editor->window().watchGame();
  SkillSetsGroup& skills = *editor->skillsPage().skills;
  // Attaching to the game alone does not load the view; it still waits until the tab at index 2 is
  // chosen.
  EXPECT_TRUE(skills.awaitsSkillView());
  editor->window().tabs()->setCurrentIndex(2);
  EXPECT_FALSE(skills.awaitsSkillView());
  EXPECT_EQ(skills.skillView(), 0);
}

TEST_F(EditorSkillsTest, TheCharacterRefreshFillsTheSwordsAttack) {
  // The value is in memory before the refresh, so the box can show 4321 only by reading it.
  fake->Poke32(kSwordAttack, 4321);
  editor->window().watchGame();
  editor->window().characterRefresh().fire();
  EXPECT_EQ(editor->skillsPage().sword->attackBox()->text(), QStringLiteral("4321"));
}

TEST_F(EditorSkillsTest, Ctrl5AndShift5ClickTheTwoScreenSwitches) {
  editor->window().watchGame();
  // Set once for both presses, since the helper leaves the foreground window as it is.
  desktop->foreground = kGameWindow;
  PressWithGameInFront({kVkControl, '5'});
  EXPECT_EQ(fake->Peek8(kSwordScreen), 1);
  EXPECT_TRUE(editor->skillsPage().sword->swordScreenBox()->isChecked());
  PressWithGameInFront({kVkShift, '5'});
  EXPECT_EQ(fake->Peek8(kFlyingScreen), 1);
  EXPECT_TRUE(editor->skillsPage().sword->flyingScreenBox()->isChecked());
  EXPECT_EQ(fake->Peek32(kSpecialSkills), 0) << "nothing else written";
}

}  // namespace
