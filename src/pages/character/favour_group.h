#pragma once

#include <QGroupBox>
#include <array>

#include "pages/character/party_rules.h"
#include "shell/editor_context.h"

class QPushButton;
class ValueBox;

// The group "好感度": the six favour values that decide the ending, members 1 to 5 and the
// companion, each with a button that makes that member the favourite.
class FavourGroup : public QGroupBox {
 public:
  explicit FavourGroup(const EditorContext& context, QWidget* parent = nullptr);

  // One tick of the party refresh: shows the six values; writes nothing.
  void refresh();

  // A favour button's click, which hotkeys run too (favour 0..4 members 1 to 5, 5 companion).
  void clickFavour(int favour);

  QPushButton* favourButton(int favour) const { return buttons_[favour]; }
  ValueBox* favourBox(int favour) const { return boxes_[favour]; }

 private:
  EditorContext context_;
  std::array<QPushButton*, kFavourCount> buttons_{};
  std::array<ValueBox*, kFavourCount> boxes_{};
};
