#include "shell/main_window.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "link/hotkey_table_entries.h"
#include "link/hotkeys.h"
#include "link/process_memory.h"
#include "link/window_list.h"
#include "link/write_journal.h"
#include "shell/reading_pages.h"
#include "shell/write_origins.h"

namespace {

const QString kWindowTitle = QStringLiteral("Vantaru3内存修改器1.1版2012.10.06");

const char* const kPageTitles[MainWindow::kPageCount] = {
    "人物属性", "物品剧情", "技能装备", "地图物品", "其它修改", "杂项修改",
    "物品参数", "技能参数", "敌人参数", "合击参数", "简易攻略", "修改说明",
};

// A group's place on its page's grid.
struct GroupPlace {
  int page;
  const char* title;
  int row, column, rowSpan, columnSpan;
};

// Groups that sit directly on a page. The map page's groups and the ending frame sit inside
// larger groups and are placed separately.
constexpr GroupPlace kGroupPlaces[] = {
    {0, "战斗数据＝敌我共有", 0, 0, 1, 1},
    {0, "人物基本属性", 0, 1, 1, 1},
    {1, "主线支线剧情进度", 0, 0, 1, 1},
    {1, "物品数量修改", 0, 1, 1, 1},
    {1, "物品读取●物品添加", 0, 2, 1, 1},
    {2, "魔剑技修改", 0, 0, 1, 1},
    {2, "合成物品修改", 1, 0, 1, 1},
    {2, "人物技能装备修改", 0, 1, 2, 1},
    {4, "灵珠使用次数", 0, 0, 1, 1},
    {4, "队伍●时间", 1, 0, 1, 1},
    {4, "好感度", 2, 0, 1, 1},
    {4, "NPC和主角的角色常数", 0, 1, 2, 1},
    {4, "小游戏时间", 2, 1, 1, 1},
    {4, "大地图", 0, 2, 3, 1},
    {5, "杂项修改", 0, 0, 1, 1},
    {6, "物品参数修改", 0, 0, 1, 1},
    {6, "物品参数读取", 0, 1, 1, 1},
    {7, "技能参数修改", 0, 0, 1, 1},
    {7, "技能参数读取", 0, 1, 1, 1},
    {8, "敌人参数读取", 0, 0, 1, 1},
    {8, "敌人参数修改", 0, 1, 1, 1},
    {9, "合击参数读取", 0, 0, 1, 1},
};

// Pages whose groups are laid out when the page first shows, not for the window's first showing:
// their groups are built at start-up (hotkeys and refreshes reach them from the first second)
// but wait hidden, out of their page's layout, until the page is opened; measuring every text of
// pages nobody has opened yet was a good part of the window's first showing. Page 4 holds the
// largest groups and sets the window's size, so it is laid out from the start, and these pages
// fit in that window: opening them never makes it grow.
constexpr int kPagesLaidOutAtFirstShow[] = {1, 2, 3, 5};

constexpr const char* kMapGroups[] = {"地图物品读取●修改●得到", "出口●坐标", "全体控制", "存档点",
                                      "机关"};

// The quantity grid's header: number, item name (four leading blanks), quantity.
struct GridColumn {
  const char* title;
  int width;
};
constexpr GridColumn kQuantityColumns[] = {{"序号", 30}, {"    物品名称", 105}, {"数量", 60}};

QGridLayout* GridOf(QWidget* widget) {
  if (auto* grid = qobject_cast<QGridLayout*>(widget->layout())) return grid;
  return new QGridLayout(widget);
}

}  // namespace

MainWindow::MainWindow(GameLink& game, const ProcessMemory& memory, WindowListBackend& windows,
                       HotkeyTable& hotkeys, QWidget* parent)
    : QMainWindow(parent),
      game_(game),
      memory_(memory),
      windows_(windows),
      hotkeys_(hotkeys),
      snapshotBurst_(memory),
      watcher_(this),
      characterRefresh_(this),
      partyRefresh_(this),
      battleRefresh_(this),
      miscRefresh_(this) {
  setWindowTitle(kWindowTitle);
  buildPages();

  watcher_.setTick([this] { watchGame(); });
  // A refresh reads dozens of fields spread over a few pages of the game: one read per page.
  for (PeriodTimer* timer :
       {&watcher_, &characterRefresh_, &partyRefresh_, &battleRefresh_, &miscRefresh_}) {
    timer->readThroughSnapshot(&snapshotBurst_);
  }
  // Only the watcher and the party refresh run from start-up; the other refreshes wait for
  // the game.
  watcher_.setPeriod(kRefreshMs);
  partyRefresh_.setPeriod(kRefreshMs);
  connect(tabs_, &QTabWidget::currentChanged, this, &MainWindow::onTabChanged);

  // Every click and key press names the writes its handler makes.
  qApp->installEventFilter(new InputOrigins(this));
  // An action that opened no scope of its own (a button's click) has ended once the event loop
  // waits again: its journal records go to the file then.
  if (WriteJournal* journal = memory_.journal()) {
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            [journal] { journal->Flush(); });
  }
}

void MainWindow::buildPages() {
  tabs_ = new QTabWidget(this);
  setCentralWidget(tabs_);
  QWidget* pages[kPageCount];
  for (int i = 0; i < kPageCount; ++i) {
    pages[i] = new QWidget(tabs_);
    tabs_->addTab(pages[i], QString::fromUtf8(kPageTitles[i]));
  }
  for (const GroupPlace& place : kGroupPlaces) {
    QGroupBox* box = addGroup(pages[place.page], QString::fromUtf8(place.title));
    GridOf(pages[place.page])
        ->addWidget(box, place.row, place.column, place.rowSpan, place.columnSpan);
  }

  // The battle group will hold the eleven combatants' values: it takes the larger share.
  GridOf(pages[0])->setColumnStretch(0, 3);
  GridOf(pages[0])->setColumnStretch(1, 2);

  // The map page: one frame holding the five map groups.
  auto* mapFrame = new QGroupBox(pages[3]);
  GridOf(pages[3])->addWidget(mapFrame, 0, 0);
  for (int i = 0; i < static_cast<int>(std::size(kMapGroups)); ++i) {
    GridOf(mapFrame)->addWidget(addGroup(mapFrame, QString::fromUtf8(kMapGroups[i])), i / 3, i % 3);
  }
  // The ending frame inside the world-map group holds no controls.
  QGroupBox* worldMap = group(QStringLiteral("大地图"));
  GridOf(worldMap)->addWidget(addGroup(worldMap, QStringLiteral("好感结局")), 9, 0, 1, 2);

  // The status label heads the battle-data group.
  QGroupBox* battle = group(QStringLiteral("战斗数据＝敌我共有"));
  status_ = new QLabel(kStatusDesignText, battle);
  status_->setObjectName(QStringLiteral("statusLabel"));
  GridOf(battle)->addWidget(status_, 0, 0, 1, 4, Qt::AlignTop | Qt::AlignLeft);

  QGroupBox* quantities = group(QStringLiteral("物品数量修改"));
  quantityGrid_ = new QTableWidget(0, static_cast<int>(std::size(kQuantityColumns)), quantities);
  for (int c = 0; c < static_cast<int>(std::size(kQuantityColumns)); ++c) {
    quantityGrid_->setHorizontalHeaderItem(
        c, new QTableWidgetItem(QString::fromUtf8(kQuantityColumns[c].title)));
    quantityGrid_->setColumnWidth(c, kQuantityColumns[c].width);
  }
  quantityGrid_->verticalHeader()->hide();
  quantityGrid_->setAccessibleName(QStringLiteral("物品数量表"));
  GridOf(quantities)->addWidget(quantityGrid_, 0, 0);

  for (int page : kPagesLaidOutAtFirstShow) layoutWaiting_.insert(page);

  // The two reading pages: one scrolling text box each.
  for (int page : {10, 11}) {
    auto* text = new QPlainTextEdit(pages[page]);
    text->setReadOnly(true);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(pages[page]);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text);
  }
  // The hotkey list of the notes comes from the hotkey table itself.
  ShowReadingText(readingBox(10), QStringLiteral("简易攻略"), GuideText());
  ShowReadingText(readingBox(11), QStringLiteral("修改说明"), NotesText(HotkeyTableEntries()));
  resize(1000, 640);
}

QGroupBox* MainWindow::addGroup(QWidget* page, const QString& title) {
  auto* box = new QGroupBox(title, page);
  groups_[title] = box;
  return box;
}

QPlainTextEdit* MainWindow::readingBox(int page) const {
  QWidget* holder = tabs_->widget(page);
  return holder ? holder->findChild<QPlainTextEdit*>() : nullptr;
}

QGroupBox* MainWindow::group(const QString& title) const {
  const auto it = groups_.find(title);
  return it == groups_.end() ? nullptr : it->second;
}

int MainWindow::pageOf(const QWidget* widget) const {
  for (int page = 0; page < tabs_->count(); ++page) {
    if (tabs_->widget(page)->isAncestorOf(widget)) return page;
  }
  return -1;
}

void MainWindow::installGroup(const QString& title, QGroupBox* replacement) {
  QGroupBox* placeholder = group(title);
  if (!placeholder || placeholder == replacement) return;
  QWidget* holder = placeholder->parentWidget();
  replacement->setParent(holder);
  replacement->setTitle(title);
  // Children that other code holds (the status label, the quantity grid) move across.
  for (QWidget* kept : {static_cast<QWidget*>(status_), static_cast<QWidget*>(quantityGrid_)}) {
    if (kept && kept->parentWidget() == placeholder) {
      kept->setParent(replacement);
      kept->show();
    }
  }
  groups_[title] = replacement;
  const int page = pageOf(holder);
  if (layoutWaits(page)) {
    // Ready for hotkeys and refreshes, out of sight until the page first shows.
    replacement->hide();
    parked_[page].emplace_back(placeholder, replacement);
    return;
  }
  delete holder->layout()->replaceWidget(placeholder, replacement);
  // On a page already showing (a page built at its first showing) the group shows at once,
  // before the page is painted, and the placeholder is gone from the screen.
  if (holder->isVisible()) replacement->show();
  placeholder->hide();
  placeholder->deleteLater();
}

void MainWindow::layOutWaitingPage(int page) {
  if (layoutWaiting_.erase(page) == 0) return;
  const auto parked = parked_.find(page);
  if (parked == parked_.end()) return;
  for (const auto& [placeholder, replacement] : parked->second) {
    if (!placeholder || !replacement) continue;
    delete placeholder->parentWidget()->layout()->replaceWidget(placeholder, replacement);
    replacement->show();
    placeholder->hide();
    placeholder->deleteLater();
  }
  parked_.erase(parked);
}

void MainWindow::setPageShownAction(int page, std::function<void()> action) {
  pageShown_[page] = std::move(action);
}

void MainWindow::buildPageOnFirstShow(int page, std::function<void()> build) {
  if (page == tabs_->currentIndex()) {
    build();
    return;
  }
  pageBuilders_[page] = std::move(build);
}

void MainWindow::buildWaitingPages() {
  while (!layoutWaiting_.empty()) layOutWaitingPage(*layoutWaiting_.begin());
  while (!pageBuilders_.empty()) {
    auto build = std::move(pageBuilders_.begin()->second);
    pageBuilders_.erase(pageBuilders_.begin());
    if (build) build();
  }
}

void MainWindow::onTabChanged(int page) {
  layOutWaitingPage(page);
  if (const auto waiting = pageBuilders_.find(page); waiting != pageBuilders_.end()) {
    // Taken out first: a page is built once, whatever its building does.
    auto build = std::move(waiting->second);
    pageBuilders_.erase(waiting);
    if (build) build();
  }
  const auto it = pageShown_.find(page);
  if (it != pageShown_.end() && it->second) it->second();
}

void MainWindow::watchGame() {
  switch (WatchGame(game_, windows_, memory_)) {
    case WatchState::Waiting:
      status_->setText(kStatusWaiting);
      for (PeriodTimer* refresh :
           {&characterRefresh_, &partyRefresh_, &battleRefresh_, &miscRefresh_}) {
        refresh->setPeriod(0);
      }
      hotkeys_.UnregisterHotkey(0);
      break;
    case WatchState::UnsupportedVersion:
      // Timers and hotkeys stay as they are; with no game pid nothing reaches the game.
      status_->setText(kStatusUnsupported);
      break;
    case WatchState::AccessRefused:
      status_->setText(kStatusAccessRefused);
      break;
    case WatchState::Attached:
      for (PeriodTimer* refresh :
           {&characterRefresh_, &partyRefresh_, &battleRefresh_, &miscRefresh_}) {
        if (refresh->period() == 0) refresh->setPeriod(kRefreshMs);
      }
      status_->setText(kStatusAttached);
      break;
  }
  followGameInJournal();
}

void MainWindow::followGameInJournal() {
  WriteJournal* journal = memory_.journal();
  if (journal == nullptr) return;
  journal->Attach(game_.gamePid);
  const std::string note = journal->TakeNote();
  if (!note.empty()) statusBar()->showMessage(QString::fromStdString(note));
}
