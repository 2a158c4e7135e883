#include "shell/catalog_models.h"

#include <algorithm>

#include "shell/catalog_layouts.h"

namespace {

// Rows first..last of a catalog (both included; cut short where the catalog ends).
std::vector<CatalogEntry> Rows(const Catalog& catalog, int first, int last) {
  const auto& entries = catalog.entries();
  const int end = std::min(last + 1, catalog.rowCount());
  if (first >= end) return {};
  return {entries.begin() + first, entries.begin() + end};
}

std::unique_ptr<CatalogListModel> Model(std::vector<CatalogEntry> entries) {
  return std::make_unique<CatalogListModel>(std::move(entries));
}

std::vector<CatalogEntry> EnemyKinds() {
  std::vector<CatalogEntry> kinds;
  kinds.reserve(CatalogModels::kEnemyKindCount);
  for (int n = 0; n < CatalogModels::kEnemyKindCount; ++n) {
    kinds.push_back({QStringLiteral("第%1种").arg(n), CatalogModels::kFirstEnemyKindValue + n});
  }
  return kinds;
}

}  // namespace

CatalogModels::CatalogModels()
    : itemCatalog_(LoadCatalog(catalogs::kItems)),
      itemModelCatalog_(LoadCatalog(catalogs::kItemModels)),
      skillCatalog_(LoadCatalog(catalogs::kSkills)),
      skillListCatalog_(LoadCatalog(catalogs::kSkillList)),
      enemyModelCatalog_(LoadCatalog(catalogs::kEnemyModels)),
      storyPointCatalog_(LoadCatalog(catalogs::kStoryPoints)),
      sideStoryCatalog_(LoadCatalog(catalogs::kSideStories)),
      worldPlaceCatalog_(LoadCatalog(catalogs::kWorldPlaces)),
      monsterCatalog_(LoadCatalog(catalogs::kMonsters)) {
  using namespace catalogs;
  itemsWithNoItem_ = Model(itemCatalog_.entries());
  items_ = Model(Rows(itemCatalog_, 0, kNoItemRow - 1));
  itemModels_ = Model(itemModelCatalog_.entries());
  skills_ = Model(Rows(skillCatalog_, 0, kNoSkillRow));

  // The magic-sword selector lists the sword's own skills first. Its 25 leading entries run
  // one row past the 24 magic-sword skills into the first combo technique; the sword page's
  // entry indexes count on exactly these 213 entries.
  auto sword = Rows(skillCatalog_, kFirstMagicSwordSkillRow, kFirstComboRow);
  const auto ordinary = Rows(skillCatalog_, 0, kNoSkillRow);
  sword.insert(sword.end(), ordinary.begin(), ordinary.end());
  magicSwordSkills_ = Model(std::move(sword));

  skillList_ = Model(skillListCatalog_.entries());
  enemyModels_ = Model(enemyModelCatalog_.entries());
  storyPoints_ = Model(storyPointCatalog_.entries());
  sideStories_ = Model(sideStoryCatalog_.entries());
  worldPlaces_ = Model(worldPlaceCatalog_.entries());
  enemyKinds_ = Model(EnemyKinds());
}

CatalogModels::~CatalogModels() = default;
