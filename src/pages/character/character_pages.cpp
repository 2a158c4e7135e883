/*
 * Puts the three character groups into the main window, drives them from its two refresh timers
 * and gives the hotkeys their click actions. InstallCharacterGroups has to run first, because
 * RegisterCharacterHotkeys works on the pointers it returns, which are null until then.
 */
#include "pages/character/character_pages.h"

#include "link/hotkeys_renewal.h"
#include "pages/character/character_group.h"
#include "pages/character/favour_group.h"
#include "pages/character/party_group.h"
#include "shell/lock_switch.h"
#include "shell/main_window.h"

CharacterPages InstallCharacterGroups(MainWindow& window, const EditorContext& context) {
  CharacterPages pages;
  pages.character = new CharacterGroup(context);
  pages.party = new PartyGroup(context);
  pages.favour = new FavourGroup(context);
  window.installGroup(QStringLiteral("人物基本属性"), pages.character);
  window.installGroup(QStringLiteral("队伍●时间"), pages.party);
  window.installGroup(QStringLiteral("好感度"), pages.favour);

  // The timers are members of the window and go before its child groups do, so a tick never
  // finds its group gone.
  window.characterRefresh().setTick([group = pages.character] { group->refresh(); });
  // One timer serves both groups, party before favour. The lambda copies the pointers because the
  // local `pages` is gone once this function returns.
  window.partyRefresh().setTick([party = pages.party, favour = pages.favour] {
    party->refresh();
    favour->refresh();
  });
  return pages;
}

void RegisterCharacterHotkeys(const CharacterPages& pages, HotkeyActions& actions) {
  // The actions capture this local copy of the pointer, not the `pages` reference, so they do not
  // need the caller's struct to outlive the call.
  CharacterGroup* character = pages.character;
  actions.Register(
      "character.lock_jing", [=] { character->vitalLock(Vital::Jing).toggle(); }, character);
  actions.Register(
      "character.lock_qi", [=] { character->vitalLock(Vital::Qi).toggle(); }, character);
  actions.Register(
      "character.lock_shen", [=] { character->vitalLock(Vital::Shen).toggle(); }, character);
  actions.Register(
      "character.level_past_100", [=] { character->levelLock().toggle(); }, character);
  FavourGroup* favour = pages.favour;
  // The names count members from 1 and the argument from 0, so member2 passes 1. The companion's 5
  // lies one past the last member slot, 4.
  actions.Register(
      "favour.member2", [=] { favour->clickFavour(1); }, favour);
  actions.Register(
      "favour.member3", [=] { favour->clickFavour(2); }, favour);
  actions.Register(
      "favour.member4", [=] { favour->clickFavour(3); }, favour);
  actions.Register(
      "favour.companion", [=] { favour->clickFavour(5); }, favour);
  PartyGroup* party = pages.party;
  actions.Register(
      "party.next_leader", [=] { party->clickNextLeader(); }, party);
}
