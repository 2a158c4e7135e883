#pragma once

#include <QGroupBox>
#include <array>
#include <optional>

#include "pages/skills/recipe_rules.h"
#include "shell/editor_context.h"

class CatalogListModel;
class CatalogModels;
class QComboBox;
class QListWidget;

// The group "合成物品修改": the eight recipes by the products they give; activating one shows
// its product and three materials in four item pickers, and a choice in a picker rewrites that
// field of the recipe last read.
class RecipeGroup : public QGroupBox {
 public:
  RecipeGroup(const EditorContext& context, const CatalogModels& catalogs,
              QWidget* parent = nullptr);

  // A row of the list activated: with the game attached, finds the recipe afresh, remembers it
  // and shows its four items. No sound.
  void readRecipe(int row);

  QListWidget* recipeList() const { return list_; }
  QComboBox* picker(RecipeField field) const { return pickers_[static_cast<size_t>(field)]; }
  std::optional<uint32_t> currentRecipe() const { return recipe_; }

 private:
  void onPicked(RecipeField field, int entry);
  const CatalogListModel& modelOf(RecipeField field) const;

  EditorContext context_;
  const CatalogModels& catalogs_;
  // Where the picker choices go; none until a recipe was read.
  std::optional<uint32_t> recipe_;
  QListWidget* list_ = nullptr;
  std::array<QComboBox*, kRecipeFieldCount> pickers_{};
};
