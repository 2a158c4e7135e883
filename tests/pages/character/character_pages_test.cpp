/*
 * Checks that the three character groups land on the right tab pages of the main window and that
 * the window's refresh timers feed them. Installing returns pointers to the groups, which the
 * tests compare with what the window finds by title. The timers are fired by hand, so the results
 * do not depend on elapsed time.
 */
#include "pages/character/character_pages.h"

#include <gtest/gtest.h>

#include "fake_key_source.h"

#include <QComboBox>
#include <QGroupBox>
#include <QTabWidget>

#include "fake_party_game.h"
#include "fake_window_list.h"
#include "link/hotkeys.h"
#include "pages/character/character_group.h"
#include "pages/character/favour_group.h"
#include "pages/character/party_group.h"
#include "recording_messages.h"
#include "recording_prompt_sounds.h"
#include "shell/main_window.h"
#include "shell/value_box.h"

namespace {

using G = FakePartyGame;

// The window is declared after the game, desktop and hotkeys it is built from, so it is destroyed
// before them.
class CharacterPagesTest : public testing::Test {
 protected:
  FakePartyGame game;
  FakeWindowList desktop;
  FakeKeySource keys;  // no key is ever down
  HotkeyTable hotkeys{keys};
  RecordingPromptSounds sounds;
  RecordingMessages messages;
  MainWindow window{game.game, game.memory, desktop, hotkeys};
  EditorContext context{game.memory, game.game, sounds, messages};
};

TEST_F(CharacterPagesTest, TheGroupsTakeTheirPlacesOnTheirPages) {
  const CharacterPages pages = InstallCharacterGroups(window, context);
  const struct {
    const char* title;
    // The base class pointer lets three different group types share one table.
    QGroupBox* group;
    int page;
  } places[] = {{"人物基本属性", pages.character, 0},
                {"队伍●时间", pages.party, 4},
                {"好感度", pages.favour, 4}};
  for (const auto& place : places) {
    EXPECT_EQ(window.group(QString::fromUtf8(place.title)), place.group) << place.title;
    EXPECT_EQ(place.group->title(), QString::fromUtf8(place.title));
    EXPECT_TRUE(window.tabs()->widget(place.page)->isAncestorOf(place.group)) << place.title;
  }
}

// The window's timers drive the groups: the character refresh the character group, the party
// refresh the party and favour groups.
TEST_F(CharacterPagesTest, TheWindowsRefreshTimersFillTheGroups) {
  const CharacterPages pages = InstallCharacterGroups(window, context);
  game.fake.Poke32(G::Member(0, G::kLevel), 33);
  // The clock counts seconds, so 7200 must appear as 2 in the hours box.
  game.fake.PokeFloat(G::kGameClock, 7200.0f);
  game.fake.Poke32(G::FavourOf(5), 77);

  window.characterRefresh().fire();
  EXPECT_EQ(pages.character->box(CharacterBox::Level)->text(), "33");
  // Still empty here, because the character refresh must leave the party group alone; it is filled
  // by the party refresh below.
  EXPECT_TRUE(pages.party->clockBox(ClockPart::Hours)->text().isEmpty());

  window.partyRefresh().fire();
  EXPECT_EQ(pages.party->clockBox(ClockPart::Hours)->text(), "2");
  EXPECT_EQ(pages.favour->favourBox(5)->text(), "77");
  EXPECT_TRUE(game.fake.writes().empty());
}

}  // namespace
