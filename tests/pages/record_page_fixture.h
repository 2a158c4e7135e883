#pragma once

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "fake_game_memory.h"
#include "link/game_watcher.h"
#include "link/process_memory.h"
#include "recording_prompt_sounds.h"
#include "shell/catalog_models.h"
#include "shell/editor_context.h"
#include "shell/message_presenter.h"

// What every test of a record page works with: the program's own catalogs (split once), a
// fake game, the editor context over it, and the user's typing and picking.
inline const CatalogModels& Catalogs() {
  static const CatalogModels models;
  return models;
}

struct RecordPageGame {
  FakeGameMemory fake;
  ProcessMemory memory{fake};
  GameLink game;
  RecordingPromptSounds sounds;
  DialogMessagePresenter messages;
  EditorContext context{memory, game, sounds, messages};
};

// The user types `text` into a box key by key, replacing what a line box held.
inline void TypeInto(QWidget* box, const QString& text) {
  box->setFocus();
  if (auto* line = qobject_cast<QLineEdit*>(box)) line->selectAll();
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &press);
  }
}

// The user picks entry `entry` of a selector.
inline void PickEntry(QComboBox* selector, int entry) {
  selector->setCurrentIndex(entry);
  emit selector->activated(entry);
}
