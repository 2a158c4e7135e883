#pragma once

#include <QGroupBox>
#include <QString>
#include <array>

#include "link/registry.h"

class PromptSounds;
class QLabel;
class QPushButton;
class RegistryWorker;

// The six buttons of "注册表恢复删除".
enum class RegistryButton { Restore, Delete, MoviesOn, MoviesOff, MiniGamesOn, MiniGamesOff };
inline constexpr int kRegistryButtonCount = 6;

// What the status line says after an action (or while one runs); a screen reader reads the text
// itself as the line's name.
QString RegistryStatusText(const RegistryStatus& status);
inline const QString kRegistryBusyText = QStringLiteral("正在修改注册表……");

// The group "注册表恢复删除": the game's registry settings. A click hands its action to a
// worker thread (the registry may take seconds under Wine); meanwhile the buttons are disabled
// and the status line says so. When the action is done the status line tells how it went and
// PromptOnSound plays, whatever the outcome. Works whether a game is attached or not.
class RegistryGroup : public QGroupBox {
 public:
  RegistryGroup(GameRegistry& registry, PromptSounds& sounds, QWidget* parent = nullptr);

  void click(RegistryButton button);
  QPushButton* button(RegistryButton button) const { return buttons_[static_cast<size_t>(button)]; }
  QLabel* statusLine() const { return status_; }
  bool busy() const;

 private:
  void finish(const RegistryStatus& status);

  PromptSounds& sounds_;
  RegistryWorker* worker_ = nullptr;
  std::array<QPushButton*, kRegistryButtonCount> buttons_{};
  QLabel* status_ = nullptr;
};
