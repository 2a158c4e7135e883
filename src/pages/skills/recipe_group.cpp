/*
 * Shows a chosen synthesis recipe in four item pickers and sends new picks back to the game.
 * Activating a list row makes readRecipe() find the record and keep its address in recipe_, and
 * onPicked() writes to that address, so a pick has no effect until a recipe was read. Picker rows
 * and item ids are matched through modelOf().
 */
#include "pages/skills/recipe_group.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

#include "link/game_watcher.h"
#include "link/prompt_sounds.h"
#include "shell/catalog_models.h"
#include "shell/catalog_selector.h"
#include "shell/selector_name.h"

namespace {

// In the order of RecipeField, because the loop index is cast to the field.
constexpr const char* kPickerLabels[kRecipeFieldCount] = {"合成物品", "材料1", "材料2", "材料3"};
// The product and the third material may be empty (the no-item row); the first two materials
// are always an item.
constexpr bool kPickerHasNoItem[kRecipeFieldCount] = {true, false, false, true};

}  // namespace

RecipeGroup::RecipeGroup(const EditorContext& context, const CatalogModels& catalogs,
                         QWidget* parent)
    : QGroupBox(QStringLiteral("合成物品修改"), parent), context_(context), catalogs_(catalogs) {
  auto* grid = new QGridLayout(this);
  list_ = new QListWidget(this);
  // Row r must stay recipe r: the row number is handed on as the recipe's index, so the list
  // cannot be sorted.
  for (int r = 0; r < kRecipeCount; ++r) list_->addItem(SynthesisProductName(r));
  list_->setAccessibleName(QStringLiteral("合成配方"));
  connect(list_, &QListWidget::activated, this,
          [this](const QModelIndex& index) { readRecipe(index.row()); });
  grid->addWidget(list_, 0, 0, kRecipeFieldCount, 1);

  for (int f = 0; f < kRecipeFieldCount; ++f) {
    const auto field = static_cast<RecipeField>(f);
    auto* picker = new CatalogSelector(this);
    picker->showCatalog(kPickerHasNoItem[f] ? catalogs.itemsWithNoItem() : catalogs.items());
    picker->setCurrentIndex(-1);
    // Blank and disabled until a recipe is activated, since there is no record to write to before
    // that.
    picker->setEnabled(false);
    auto* label = new QLabel(QString::fromUtf8(kPickerLabels[f]), this);
    label->setBuddy(picker);
    NameSelector(picker, label->text());
    connect(picker, &QComboBox::activated, this,
            [this, field](int entry) { onPicked(field, entry); });
    pickers_[static_cast<size_t>(f)] = picker;
    grid->addWidget(label, f, 1);
    grid->addWidget(picker, f, 2);
  }
  grid->setColumnStretch(2, 1);
}

// Must choose the same model as the constructor did for this picker, otherwise a row number would
// be turned into another item's id.
const CatalogListModel& RecipeGroup::modelOf(RecipeField field) const {
  return kPickerHasNoItem[static_cast<int>(field)] ? *catalogs_.itemsWithNoItem()
                                                   : *catalogs_.items();
}

void RecipeGroup::readRecipe(int row) {
  if (context_.game.gamePid <= 0 || row < 0 || row >= kRecipeCount) return;
  for (QComboBox* picker : pickers_) picker->setEnabled(true);
  // A recipe whose place cannot be read is kept nowhere: the pickers then write nothing.
  recipe_ = RecipeAddress(context_.memory, context_.game, row);
  if (!recipe_) return;
  const auto ids = ReadRecipe(context_.memory, context_.game.gamePid, *recipe_);
  for (int f = 0; f < kRecipeFieldCount; ++f) {
    // Every row compared, the last equal one wins; an id in no row leaves the picker alone.
    const CatalogListModel& items = modelOf(static_cast<RecipeField>(f));
    // If rows 3 and 7 both carry the id, the picker shows row 7.
    int found = -1;
    for (int entry = 0; entry < items.rowCount(); ++entry) {
      if (items.idAt(entry) == ids[f]) found = entry;
    }
    if (found >= 0) pickers_[static_cast<size_t>(f)]->setCurrentIndex(found);
  }
}

void RecipeGroup::onPicked(RecipeField field, int entry) {
  const CatalogListModel& items = modelOf(field);
  // A pick that fails these checks writes nothing and plays no sound.
  if (!recipe_ || context_.game.gamePid <= 0 || entry < 0 || entry >= items.rowCount()) return;
  WriteRecipeField(context_.memory, context_.game.gamePid, *recipe_, field, items.idAt(entry));
  context_.sounds.PlayOn();
}
