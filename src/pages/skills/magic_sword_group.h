#pragma once

#include <QGroupBox>
#include <functional>

#include "pages/skills/magic_sword_rules.h"
#include "shell/control_array.h"
#include "shell/editor_context.h"

class CatalogModels;
class QCheckBox;
class QComboBox;
class QPushButton;
class ValueBox;
struct MagicSwordValues;

// The group "魔剑技修改": member 1's magic sword, its skill, element, attack and sync rate, the
// forms it has gained, and the two flags that open the magic-sword and sword-flying screens.
class MagicSwordGroup : public QGroupBox {
 public:
  MagicSwordGroup(const EditorContext& context, const CatalogModels& catalogs,
                  QWidget* parent = nullptr);

  // "重读魔剑技": shows the sword's skill, forms and screen flags; the element only the first
  // time it is read from an attached game (afterwards the selector keeps what it shows). No
  // sound.
  void reload();
  // The click actions of "魔剑界面开启" and "御剑界面开启"; the hotkeys run them too.
  void clickSwordScreen();
  void clickFlyingScreen();
  // The attack and sync rate read by the character refresh: shown, never written back.
  void showAttackAndSync(const MagicSwordValues& values);
  // The world map's "界面开启" box follows the flying screen's flag: its owner hands in how.
  void setFlyingScreenFollower(std::function<void(bool on)> follower) {
    flyingFollower_ = std::move(follower);
  }

  QPushButton* reloadButton() const { return reloadButton_; }
  QComboBox* skillSelector() const { return skillSelector_; }
  QComboBox* elementSelector() const { return elementSelector_; }
  ValueBox* attackBox() const { return attackBox_; }
  ValueBox* syncBox() const { return syncBox_; }
  QCheckBox* swordScreenBox() const { return swordScreenBox_; }
  QCheckBox* flyingScreenBox() const { return flyingScreenBox_; }
  // "水阴".."土阴" (1..5), then "水阳".."土阳" (6..10).
  const ControlArray<QCheckBox>& formBoxes() const { return formBoxes_; }

 private:
  void buildControls(const CatalogModels& catalogs);
  void onFormClicked(int element, bool yang);

  EditorContext context_;
  const CatalogModels& catalogs_;
  std::function<void(bool)> flyingFollower_;

  QPushButton* reloadButton_ = nullptr;
  QComboBox* skillSelector_ = nullptr;
  QComboBox* elementSelector_ = nullptr;
  ValueBox* attackBox_ = nullptr;
  ValueBox* syncBox_ = nullptr;
  QCheckBox* swordScreenBox_ = nullptr;
  QCheckBox* flyingScreenBox_ = nullptr;
  ControlArray<QCheckBox> formBoxes_{"sword forms", 2 * kSwordElementCount};
};
