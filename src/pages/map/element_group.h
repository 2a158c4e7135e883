#pragma once

#include <QGroupBox>
#include <memory>

#include "pages/map/map_shared.h"

class LockSwitch;
class QCheckBox;
class ValueBox;

// The group "全体控制": any element of the outdoor map, stepped through, triggered, reset or
// cleared; and the monsters of the map, cleared or spawned once or held so by two locks that
// exclude each other.
class ElementGroup : public QGroupBox {
 public:
  explicit ElementGroup(std::shared_ptr<MapShared> shared, QWidget* parent = nullptr);

  // The click actions, which hotkeys run too.
  void clickNextElement();                                     // "地图下一元件"
  void clickResetElements();                                   // "重置所有元件"
  void clickClearElements();                                   // "清空地图元件"
  void clickClearMonsters();                                   // "手动清怪"
  void clickSpawnMonsters();                                   // "手动刷怪"
  LockSwitch& keepMonstersLock() { return *keepMonsters_; }    // "自动锁怪"
  LockSwitch& clearMonstersLock() { return *clearMonsters_; }  // "自动清怪"

  const ObjectCursor& cursor() const { return cursor_; }
  QCheckBox* skipExitsBox() const { return skipExits_; }
  QCheckBox* triggerBox() const { return trigger_; }
  QCheckBox* jumpBox() const { return jump_; }
  ValueBox* monsterCountBox() const { return monsterCount_; }

 private:
  void buildControls();
  int32_t lastMonsterRecord() const;

  std::shared_ptr<MapShared> shared_;
  ObjectCursor cursor_;
  QCheckBox* skipExits_ = nullptr;
  QCheckBox* trigger_ = nullptr;
  QCheckBox* jump_ = nullptr;
  ValueBox* monsterCount_ = nullptr;
  LockSwitch* keepMonsters_ = nullptr;
  LockSwitch* clearMonsters_ = nullptr;
};
