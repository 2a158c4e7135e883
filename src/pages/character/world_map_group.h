#pragma once

#include <QGroupBox>
#include <functional>

#include "pages/character/world_map_rules.h"
#include "shell/editor_context.h"

class CatalogModels;
class QCheckBox;
class QComboBox;
class QListWidget;

// The group "大地图": the 38 places of the world map with their state texts, the state selector
// (three states for the selected place, three for all places at once with the sword-flying
// screen), "界面开启" and "自由御剑", and the empty frame "好感结局".
class WorldMapGroup : public QGroupBox {
 public:
  WorldMapGroup(const EditorContext& context, const CatalogModels& catalogs,
                QWidget* parent = nullptr);

  // The sword-flying screen belongs to the magic-sword group: "界面开启" runs that group's click
  // action, and the bulk states tick or untick that group's box too. Its owner sets both.
  struct SwordScreenHooks {
    std::function<void()> click;
    std::function<void(bool)> showChecked;
  };
  void setSwordScreenHooks(SwordScreenHooks hooks) { swordScreen_ = std::move(hooks); }
  // Keeps "界面开启" in step with the magic-sword group's switch; shows only.
  void showSwordScreen(bool on);

  // The window's frame "好感结局" (it holds no controls) moves into its place below the switches.
  void placeEndingFrame(QGroupBox* frame);

  // "自由御剑", for the box and the hotkey alike.
  void clickFreeFlight();

  QListWidget* placeList() const { return places_; }
  QComboBox* stateSelector() const { return states_; }
  QCheckBox* swordScreenBox() const { return swordScreenBox_; }
  QCheckBox* freeFlightBox() const { return freeFlightBox_; }

 private:
  void onPlaceSelected(int place);
  void onStateChosen(int state);
  void showPlaceFlag(int place, int32_t flag);

  EditorContext context_;
  SwordScreenHooks swordScreen_;
  std::vector<QString> placeNames_;

  QListWidget* places_ = nullptr;
  QComboBox* states_ = nullptr;
  QCheckBox* swordScreenBox_ = nullptr;
  QCheckBox* freeFlightBox_ = nullptr;
};
