/*
 * Carries out the small actions the map groups share: pressing space, waiting, jumping the leader
 * and showing a slot or destination. Each leans on an optional part, and a missing one is passed
 * over quietly, except that waiting falls back to Delay.
 */
#include "pages/map/map_shared.h"

#include <QCheckBox>
#include <QPushButton>

#include "link/game_watcher.h"
#include "link/hotkeys.h"
#include "link/process_memory.h"

MapShared::MapShared(const EditorContext& context, MapServices services)
    : context_(context), services_(std::move(services)) {
  // Reads the member because the parameter has already been moved from. With a null key sender
  // presser_ stays empty and pressSpace does nothing.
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

// An empty slot leaves the display as it was.
void MapShared::showExamined(const std::optional<ExaminedSlot>& slot) const {
  if (slot && display_.examined) display_.examined(*slot);
}

void MapShared::showDestination(int32_t destination) const {
  if (display_.destination) display_.destination(destination);
}

QPushButton* MapButton(const char* caption, QWidget* parent) {
  return new QPushButton(QString::fromUtf8(caption), parent);
}

QCheckBox* MapCheckBox(const char* caption, QWidget* parent) {
  return new QCheckBox(QString::fromUtf8(caption), parent);
}
