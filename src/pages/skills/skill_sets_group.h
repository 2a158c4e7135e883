#pragma once

#include <QGroupBox>
#include <array>

#include "pages/skills/equipment_rules.h"
#include "pages/skills/skill_sets_rules.h"
#include "shell/control_array.h"
#include "shell/editor_context.h"

class CatalogModels;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class ValueBox;

// The group "人物技能装备修改": one member's skill sets in eight rows, one view at a time (the
// special skills, the five element sets, the dual-element set or the synthesis knowledge), and
// the member's six pieces of equipment. Loading a view remembers where that view lives; every
// row edit goes there, whichever member the selector shows afterwards, until the next load.
class SkillSetsGroup : public QGroupBox {
 public:
  SkillSetsGroup(const EditorContext& context, const CatalogModels& catalogs,
                 QWidget* parent = nullptr);

  // A view button: shows view 0..7 of the chosen member in the rows (shown values, no write).
  void loadSkillView(int view);
  // "判断装备": shows the chosen member's equipment in the six selectors. No sound.
  void readEquipment();
  // True until a skill or element view has been loaded (the first skill selector is disabled
  // then, and again while the synthesis view shows).
  bool awaitsSkillView() const;

  int skillView() const { return view_; }
  const SkillViewAddresses& rowAddresses() const { return addresses_; }

  QComboBox* memberSelector() const { return memberSelector_; }
  QLabel* viewLabel() const { return viewLabel_; }
  QPushButton* viewButton(int view) const { return viewButtons_[static_cast<size_t>(view)]; }
  // Rows 1..8 and slots 1..6, as the program's control arrays.
  const ControlArray<QCheckBox>& flagBoxes() const { return flagBoxes_; }
  const ControlArray<QComboBox>& skillSelectors() const { return skillSelectors_; }
  const ControlArray<QComboBox>& levelSelectors() const { return levelSelectors_; }
  const ControlArray<ValueBox>& numberBoxes() const { return numberBoxes_; }
  const ControlArray<QComboBox>& equipmentSelectors() const { return equipmentSelectors_; }

 private:
  void buildControls(const CatalogModels& catalogs);
  void buildRow(int row);
  void showSkillRows(const SkillViewReading& reading);
  void showSynthesisRows(const SkillViewReading& reading);
  void setRowsEnabled(bool flags, bool skills, bool levels, bool numbers, int enabledSkillRows);
  int memberSlot() const;

  void onFlagClicked(int row);
  void onSkillChosen(int row, int entry);
  void onLevelChosen(int row, int entry);
  void onNumberEdited(int row, const QString& text);
  void onEquipmentChosen(int slot, int entry);

  EditorContext context_;
  const CatalogModels& catalogs_;
  int view_ = kSpecialSkillView;
  SkillViewAddresses addresses_;

  QComboBox* memberSelector_ = nullptr;
  QLabel* viewLabel_ = nullptr;
  std::array<QPushButton*, kSkillViewCount> viewButtons_{};
  ControlArray<QCheckBox> flagBoxes_{"skill flags", kSkillRowCount};
  ControlArray<QComboBox> skillSelectors_{"skill selectors", kSkillRowCount};
  ControlArray<QComboBox> levelSelectors_{"skill levels", kSkillRowCount};
  ControlArray<ValueBox> numberBoxes_{"skill counts", kSkillRowCount};
  ControlArray<QComboBox> equipmentSelectors_{"equipment", kEquipmentSlotCount};
};
