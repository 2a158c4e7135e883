#pragma once

#include <memory>

#include "shell/catalog.h"
#include "shell/catalog_list_model.h"

// Every catalog, split once at start-up, and the list models the pages' selectors and lists
// show. Built once before the main window is shown and kept for the program's life; a group
// hands the model it needs to each of its selectors (CatalogSelector::showCatalog, which also
// takes the selector's width from the model; QListView::setModel for lists) and never copies
// the entries. The models are read-only and shared: the entry index of a
// selector is the row of its model, the item data (CatalogListModel::kIdRole) the game id.
class CatalogModels {
 public:
  static constexpr int kEnemyKindCount = 29;
  static constexpr int32_t kFirstEnemyKindValue = 900;

  // Loads the catalogs compiled into the program.
  CatalogModels();
  ~CatalogModels();
  CatalogModels(const CatalogModels&) = delete;
  CatalogModels& operator=(const CatalogModels&) = delete;

  // Items, all 409 rows, the no-item row (id 0) last: equipment, chest items, the synthesis
  // pickers that may be empty, the enemy's dropped, corpse and stolen items.
  CatalogListModel* itemsWithNoItem() const { return itemsWithNoItem_.get(); }
  // Items without the no-item row, 408 rows = the game's item records: the inventory's
  // catalog list, the item-parameter lists and recipe pickers, the other synthesis pickers.
  CatalogListModel* items() const { return items_.get(); }
  // Item models, 408 rows, row r the model of item r: the item editor's model selector.
  CatalogListModel* itemModels() const { return itemModels_.get(); }
  // Skills rows 0-187 (187 = no skill, id 0): the member skill selectors, enemy magic and
  // spell, the skill links, the combo's triggering move.
  CatalogListModel* skills() const { return skills_.get(); }
  // The magic-sword skill selector: skill rows 188-212 as entries 0-24 (the 24 magic-sword
  // skills and the first combo technique), then rows 0-187 as entries 25-212.
  CatalogListModel* magicSwordSkills() const { return magicSwordSkills_.get(); }
  // The 187 skills of the game's skill table: the skill-parameter list.
  CatalogListModel* skillList() const { return skillList_.get(); }
  // Enemy models, 167 rows: the enemy list and the enemy editor's model selector.
  CatalogListModel* enemyModels() const { return enemyModels_.get(); }
  // Main-story points, 136 rows, id = story code.
  CatalogListModel* storyPoints() const { return storyPoints_.get(); }
  // Side stories, 52 rows, id = the side story's number of stages.
  CatalogListModel* sideStories() const { return sideStories_.get(); }
  // World places, 38 rows, names with their full-width padding, id 0.
  CatalogListModel* worldPlaces() const { return worldPlaces_.get(); }
  // The enemy editor's kind selector (攻击方式): 29 entries "第N种" standing for 900 + N.
  CatalogListModel* enemyKinds() const { return enemyKinds_.get(); }

  const Catalog& itemCatalog() const { return itemCatalog_; }
  const Catalog& itemModelCatalog() const { return itemModelCatalog_; }
  const Catalog& skillCatalog() const { return skillCatalog_; }
  const Catalog& skillListCatalog() const { return skillListCatalog_; }
  const Catalog& enemyModelCatalog() const { return enemyModelCatalog_; }
  const Catalog& storyPointCatalog() const { return storyPointCatalog_; }
  const Catalog& sideStoryCatalog() const { return sideStoryCatalog_; }
  const Catalog& worldPlaceCatalog() const { return worldPlaceCatalog_; }
  // Split at start-up but shown by no list then: the monster register reads it when opened.
  const Catalog& monsterCatalog() const { return monsterCatalog_; }

 private:
  Catalog itemCatalog_;
  Catalog itemModelCatalog_;
  Catalog skillCatalog_;
  Catalog skillListCatalog_;
  Catalog enemyModelCatalog_;
  Catalog storyPointCatalog_;
  Catalog sideStoryCatalog_;
  Catalog worldPlaceCatalog_;
  Catalog monsterCatalog_;

  std::unique_ptr<CatalogListModel> itemsWithNoItem_;
  std::unique_ptr<CatalogListModel> items_;
  std::unique_ptr<CatalogListModel> itemModels_;
  std::unique_ptr<CatalogListModel> skills_;
  std::unique_ptr<CatalogListModel> magicSwordSkills_;
  std::unique_ptr<CatalogListModel> skillList_;
  std::unique_ptr<CatalogListModel> enemyModels_;
  std::unique_ptr<CatalogListModel> storyPoints_;
  std::unique_ptr<CatalogListModel> sideStories_;
  std::unique_ptr<CatalogListModel> worldPlaces_;
  std::unique_ptr<CatalogListModel> enemyKinds_;
};
