#pragma once

#include <QGroupBox>
#include <array>

#include "pages/character/character_rules.h"
#include "shell/editor_context.h"

class QLineEdit;
class QPushButton;
class ValueBox;

// The group "灵珠使用次数": the remaining uses of the seven spirit beads. The character refresh
// shows them (showBeads); a box's edit writes its bead's byte; "＝255" applies the amount box's
// text to all seven boxes, so each box's own action writes it.
class SpiritBeadGroup : public QGroupBox {
 public:
  explicit SpiritBeadGroup(const EditorContext& context, QWidget* parent = nullptr);

  // Shows the counts read by the character refresh; a user's selection in a box stays.
  void showBeads(const std::array<uint8_t, kSpiritBeadCount>& beads);
  // "＝255", for the button and the hotkey alike.
  void clickSetAll();

  ValueBox* beadBox(int bead) const { return beads_.at(static_cast<size_t>(bead)); }
  QLineEdit* amountBox() const { return amount_; }

 private:
  EditorContext context_;
  std::array<ValueBox*, kSpiritBeadCount> beads_{};
  QLineEdit* amount_ = nullptr;
  QPushButton* setAll_ = nullptr;
};
