#include <QApplication>

#include "link/game_watcher.h"
#include "link/hotkeys.h"
#include "link/hotkeys_renewal.h"
#include "link/os/platform.h"
#include "link/process_memory.h"
#include "link/prompt_sounds.h"
#include "pages/character/character_group.h"
#include "pages/character/character_pages.h"
#include "pages/character/favour_group.h"
#include "pages/character/party_group.h"
#include "shell/editor_context.h"
#include "shell/lock_switch.h"
#include "shell/main_window.h"
#include "shell/message_presenter.h"

namespace {

// The click actions of the character subsystem that hotkeys run.
void RegisterCharacterHotkeys(const CharacterPages& pages, HotkeyActions& actions) {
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

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const auto memoryBackend = CreatePlatformMemory();
  const auto windowList = CreatePlatformWindowList();
  ProcessMemory memory(*memoryBackend);
  GameLink game;
  const auto keyboard = CreatePlatformKeyboard();
  HotkeyTable hotkeys(*keyboard);
  HotkeyActions hotkeyActions;
  HotkeyRenewal hotkeyRenewal(hotkeys, hotkeyActions, *windowList, game);
  // The groups keep references to the sounds and the message boxes: both outlive the window.
  WavePromptSounds sounds;
  DialogMessagePresenter messages;
  MainWindow window(game, memory, *windowList, hotkeys);
  messages.setParent(&window);
  const EditorContext context{memory, game, sounds, messages};
  const CharacterPages characterPages = InstallCharacterGroups(window, context);
  characterPages.character->refreshHooks().renewHotkeys = [&] { hotkeyRenewal.Renew(); };
  RegisterCharacterHotkeys(characterPages, hotkeyActions);
  window.show();
  return app.exec();
}
