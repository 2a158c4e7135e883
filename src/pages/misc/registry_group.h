#pragma once

#include <QGroupBox>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "link/registry.h"

class PromptSounds;
class QLabel;
class QPushButton;
class QTimer;
class RegistryWorker;
class WriteJournal;

// The six buttons of "注册表恢复删除".
enum class RegistryButton { Restore, Delete, MoviesOn, MoviesOff, MiniGamesOn, MiniGamesOff };
inline constexpr int kRegistryButtonCount = 6;

// What the status line says after an action (or while one runs); a screen reader reads the text
// itself as the line's name.
QString RegistryStatusText(const RegistryStatus& status);
inline const QString kRegistryBusyText = QStringLiteral("正在修改注册表……");
// The name screen readers give the line that shows which Wine prefix the buttons change.
inline const QString kRegistryTargetName = QStringLiteral("将修改的 Wine 环境");

// A long folder keeps its start and its end: "/home/p/.local/…/compatdata/12345/pfx".
QString ElideMiddle(const QString& text, int maxLength);
// The line that shows where the buttons work; empty where the registry is not Wine's.
QString RegistryTargetText(const RegistryTarget& target);
// The status after an action, naming the prefix it went to when there is one.
QString RegistryStatusText(const RegistryStatus& status, const RegistryTarget& target);

// A change sent to a running game's wineserver is kept only once the server has saved the
// registry to the prefix's system.reg (Wine does that about every 30 s); a sandbox whose game
// ends takes its server, and what it had not saved yet, with it. After a change the group
// watches system.reg this long.
inline constexpr int kRegistrySaveWatchMs = 40000;
inline const QString kRegistryWaitingText = QStringLiteral("已写入，等待游戏保存注册表…");
inline const QString kRegistrySavedText = QStringLiteral("已保存到 system.reg");
inline const QString kRegistryUnsavedText =
    QStringLiteral("游戏还没有保存注册表：现在关闭游戏会丢失这次修改");

// The group "注册表恢复删除": the game's registry settings. A click hands its action to a
// worker thread (the registry may take seconds under Wine); meanwhile the buttons are disabled
// and the status line says so. When the action is done the status line tells how it went and
// PromptOnSound plays, whatever the outcome. Works whether a game is attached or not: while a
// game runs under Wine its own prefix is changed, by its own Wine build; the line above the
// status shows which prefix that is.
class RegistryGroup : public QGroupBox {
 public:
  RegistryGroup(GameRegistry& registry, PromptSounds& sounds, QWidget* parent = nullptr);

  void click(RegistryButton button);
  QPushButton* button(RegistryButton button) const { return buttons_[static_cast<size_t>(button)]; }
  QLabel* statusLine() const { return status_; }
  QLabel* targetLine() const { return target_; }
  bool busy() const;
  // Follows the attached game (its process, 0 while none is attached): the prefix shown and
  // changed is then the game's own.
  void followGame(std::function<int32_t()> gamePid);
  // Keeps every change the buttons make in the journal (the values before), and lets the
  // journal put them back through this group's worker.
  void journalTo(WriteJournal& journal);
  // Puts values back in `target` (each change to its value before, in the order given), after
  // whatever the worker has under way; the status line says how it went.
  void putBack(const RegistryTarget& target, std::vector<RegistryChange> undo);
  // How long the group watches system.reg after a change (kRegistrySaveWatchMs unless a test
  // shortens it).
  void setSaveWatchLimit(int ms) { saveWatchMs_ = ms; }

 private:
  void finish(const RegistryStatus& status, const RegistryTarget& target);
  // Watches the target's system.reg after a change until the game's server saved it.
  void watchSave(const RegistryTarget& target);
  void stopWatch();
  // Works out where the buttons work now and shows it.
  RegistryTarget showTarget();

  GameRegistry& registry_;
  WriteJournal* journal_ = nullptr;
  PromptSounds& sounds_;
  std::function<int32_t()> gamePid_;
  int32_t shownPid_ = -1;
  QTimer* follow_ = nullptr;
  QTimer* watch_ = nullptr;
  RegistryTarget watched_;
  qint64 watchedStamp_ = 0;  // system.reg's modification time (ms) when the change was done
  qint64 watchStarted_ = 0;
  int saveWatchMs_ = kRegistrySaveWatchMs;
  RegistryWorker* worker_ = nullptr;
  std::array<QPushButton*, kRegistryButtonCount> buttons_{};
  QLabel* status_ = nullptr;
  QLabel* target_ = nullptr;
};
