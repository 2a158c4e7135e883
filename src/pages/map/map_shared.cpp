#include "pages/map/map_shared.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "link/game_watcher.h"
#include "link/hotkeys.h"
#include "link/process_memory.h"

MapShared::MapShared(const EditorContext& context, MapServices services)
    : context_(context), services_(std::move(services)) {
  if (services_.keys) presser_.emplace(*services_.keys);
}

bool MapShared::attached() const {
  return context_.game.gamePid > 0;
}

void MapShared::pressSpace(int32_t mode) const {
  if (presser_) presser_->PressKey(kVkSpace, mode);
}

void MapShared::waitMilliseconds(int32_t milliseconds) const {
  if (services_.wait) {
    services_.wait(milliseconds);
  } else {
    Delay(milliseconds, kDelayMilliseconds);
  }
}

bool MapShared::jumpTo(uint32_t object, bool withLayer) const {
  if (!leader_) return false;
  return JumpToObject(memory(), game(), *leader_, object, withLayer);
}

void MapShared::setSlotBoxes(QLineEdit* address, QLineEdit* kind, QLineEdit* destination) {
  addressBox_ = address;
  kindBox_ = kind;
  destinationBox_ = destination;
}

void MapShared::showExamined(const std::optional<ExaminedSlot>& slot) const {
  if (!slot) return;
  if (addressBox_) {
    addressBox_->setText(QString::fromStdString(IntToHex(static_cast<int32_t>(slot->address))));
  }
  if (kindBox_) kindBox_->setText(QString::number(slot->kind));
}

void MapShared::showDestination(int32_t destination) const {
  if (destinationBox_) destinationBox_->setText(QString::number(destination));
}

QPushButton* MapButton(const char* caption, QWidget* parent) {
  return new QPushButton(QString::fromUtf8(caption), parent);
}

QCheckBox* MapCheckBox(const char* caption, QWidget* parent) {
  return new QCheckBox(QString::fromUtf8(caption), parent);
}
