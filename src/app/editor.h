#pragma once

#include <memory>

#include "link/game_watcher.h"
#include "link/hotkeys.h"
#include "link/hotkeys_renewal.h"
#include "link/key_press.h"
#include "link/memory_backend.h"
#include "link/process_memory.h"
#include "link/prompt_sounds.h"
#include "link/registry.h"
#include "link/window_list.h"
#include "link/write_journal.h"
#include "pages/battle/battle_pages.h"
#include "pages/battle/enemy_params_page.h"
#include "pages/character/character_pages.h"
#include "pages/character/mini_game_pages.h"
#include "pages/items/inventory_pages.h"
#include "pages/map/map_pages.h"
#include "pages/misc/misc_pages.h"
#include "pages/skills/skill_sets_page.h"
#include "shell/catalog_models.h"
#include "shell/editor_context.h"
#include "shell/main_window.h"
#include "shell/message_presenter.h"

class JournalGroup;
class RoleConstantsGroup;

// What the platform provides. The program takes the real ones; a test hands down fakes.
struct EditorBackends {
  std::unique_ptr<MemoryBackend> memory;
  std::unique_ptr<WindowListBackend> windows;
  std::unique_ptr<KeyboardBackend> keyboard;
  std::unique_ptr<PromptSounds> sounds;
  std::unique_ptr<MessagePresenter> messages;
  // The game's registry settings; none gives a registry that changes nothing.
  std::unique_ptr<GameRegistry> registry = nullptr;
  // Where the write journal keeps its files; empty keeps none (tests).
  std::string journalFolder = {};
};
EditorBackends PlatformBackends();

// The whole program, assembled once in the order its parts need each other: the backends, the
// attach state, the hotkeys, the catalogs, the main window and the groups in it. Members are
// declared in that order, so everything a group refers to outlives the window that owns it.
class Editor {
 public:
  explicit Editor(EditorBackends backends);

  MainWindow& window() { return window_; }
  const CharacterPages& characterPages() const { return characterPages_; }
  RoleConstantsGroup* roleConstants() const { return roleConstants_; }
  // Empty until page 8 has been shown once (MainWindow::buildPageOnFirstShow).
  const EnemyParamsPage& enemyParams() const { return enemyParams_; }
  const MiniGamePages& miniGamePages() const { return miniGamePages_; }
  const SkillsEquipmentPage& skillsPage() const { return skillsPage_; }
  const InventoryPages& inventoryPages() const { return inventoryPages_; }
  const BattlePages& battlePages() const { return battlePages_; }
  const MiscPages& miscPages() const { return miscPages_; }
  const MapPages& mapPages() const { return mapPages_; }
  GameLink& game() { return game_; }
  HotkeyTable& hotkeys() { return hotkeys_; }
  WriteJournal& journal() { return journal_; }
  JournalGroup* journalPage() const { return journalPage_; }

 private:
  EditorBackends backends_;
  WriteJournal journal_;
  ProcessMemory memory_;
  GameLink game_;
  HotkeyTable hotkeys_;
  HotkeyActions hotkeyActions_;
  HotkeyRenewal hotkeyRenewal_;
  CatalogModels catalogs_;
  MainWindow window_;
  EditorContext context_;
  CharacterPages characterPages_;
  RoleConstantsGroup* roleConstants_ = nullptr;
  EnemyParamsPage enemyParams_;
  MiniGamePages miniGamePages_;
  SkillsEquipmentPage skillsPage_;
  InventoryPages inventoryPages_;
  BattlePages battlePages_;
  MiscPages miscPages_;
  MapPages mapPages_;
  JournalGroup* journalPage_ = nullptr;
};
