#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "link/game_watcher.h"
#include "link/period_timer.h"

class HotkeyTable;
class ProcessMemory;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class WindowListBackend;

// The attach states as the status label shows them.
inline const QString kStatusDesignText = QStringLiteral("游戏运行状态");
inline const QString kStatusWaiting = QStringLiteral("等待游戏运行");
inline const QString kStatusUnsupported = QStringLiteral("未知版本游戏运行中不能修改");
inline const QString kStatusAttached = QStringLiteral("Vantaru三V1.04版本运行中");
// The game runs but the system refuses to let us read it; the notes page says what to do. The
// way that needs no administrator: let the editor start the game, which makes the game its
// descendant.
inline const QString kStatusAccessRefused = QStringLiteral(
    "无权访问游戏内存：请以运行游戏的同一用户启动修改器，或由修改器启动游戏"
    "（vantaru_editor 游戏命令，Steam 启动选项 vantaru_editor %command%），详见“修改说明”");

// The one window of the program: twelve tab pages of group boxes, the attach status, and the
// timers that drive the pages. The watcher and the party refresh run from start-up; the
// watcher starts the four refresh timers when the supported game is attached and stops them
// when it is gone. Pages fill their groups and hook their ticks through the accessors below.
class MainWindow : public QMainWindow {
 public:
  static constexpr int kPageCount = 12;
  static constexpr int kRefreshMs = 1000;

  MainWindow(GameLink& game, const ProcessMemory& memory, WindowListBackend& windows,
             HotkeyTable& hotkeys, QWidget* parent = nullptr);

  QTabWidget* tabs() const { return tabs_; }
  QLabel* statusLabel() const { return status_; }
  QTableWidget* quantityGrid() const { return quantityGrid_; }
  // The text box of a reading page (10 "简易攻略", 11 "修改说明"), or nullptr.
  QPlainTextEdit* readingBox(int page) const;
  // The group box with that title, or nullptr.
  QGroupBox* group(const QString& title) const;
  // Swaps a group's placeholder for the real group (same title, same place on its page).
  void installGroup(const QString& title, QGroupBox* group);

  PeriodTimer& watcherTimer() { return watcher_; }
  PeriodTimer& characterRefresh() { return characterRefresh_; }
  PeriodTimer& partyRefresh() { return partyRefresh_; }
  PeriodTimer& battleRefresh() { return battleRefresh_; }
  PeriodTimer& miscRefresh() { return miscRefresh_; }

  // The first visit of a page that loads itself: the skills page (2) and the other page (4).
  // Each action decides by itself whether its page still needs loading.
  void setPageShownAction(int page, std::function<void()> action);
  // A page whose groups are built at its first showing, before its first shown action: a page
  // that no hotkey, no refresh and no other page reaches (the four record pages), so nothing
  // needs its controls before the user opens it. Until then it holds its groups' placeholders.
  // Building those pages at start-up and laying them out for the first show was about a third
  // of the program's start-up.
  void buildPageOnFirstShow(int page, std::function<void()> build);
  // Builds every page still waiting for its first showing, and lays out every page whose
  // layout waits for it.
  void buildWaitingPages();
  // Whether the page's groups still wait for its first showing to be laid out (see
  // kPagesLaidOutAtFirstShow in main_window.cpp).
  bool layoutWaits(int page) const { return layoutWaiting_.count(page) != 0; }

  // One watcher tick: find the game, check its version, attach, and start or stop the
  // refresh timers accordingly.
  void watchGame();

 private:
  void buildPages();
  QGroupBox* addGroup(QWidget* page, const QString& title);
  // The tab page that holds the widget, or -1.
  int pageOf(const QWidget* widget) const;
  // Puts the page's installed groups in their placeholders' places, once.
  void layOutWaitingPage(int page);
  void onTabChanged(int page);
  // The journal follows the attached game process (a file it left behind is picked up) and
  // says in the status bar when that file was damaged.
  void followGameInJournal();

  GameLink& game_;
  const ProcessMemory& memory_;
  WindowListBackend& windows_;
  HotkeyTable& hotkeys_;

  QTabWidget* tabs_ = nullptr;
  QLabel* status_ = nullptr;
  QTableWidget* quantityGrid_ = nullptr;
  std::map<QString, QGroupBox*> groups_;
  std::map<int, std::function<void()>> pageShown_;
  std::map<int, std::function<void()>> pageBuilders_;
  // Pages whose installed groups wait, hidden, for the page's first showing to take their
  // placeholders' places: (placeholder, group) in the order they were installed.
  std::set<int> layoutWaiting_;
  std::map<int, std::vector<std::pair<QPointer<QGroupBox>, QPointer<QGroupBox>>>> parked_;

  // Declared before the timers that open it, so it outlives them.
  SnapshotBurst snapshotBurst_;
  PeriodTimer watcher_;
  PeriodTimer characterRefresh_;
  PeriodTimer partyRefresh_;
  PeriodTimer battleRefresh_;
  PeriodTimer miscRefresh_;
};
