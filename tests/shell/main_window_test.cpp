/*
 * Drives a MainWindow built over fake game memory, a fake list of desktop windows and a fake key
 * source. A test changes the fakes or the current tab, calls watchGame or one of the window's page
 * methods, and then reads the outcome from the status label, the refresh periods and the group
 * boxes. The fake memory holds the version text V1.04, so adding a game window to the fake desktop
 * is enough for the next watchGame to attach. Groups are looked up by title, which is how a
 * placeholder and the box that later replaces it are found under one name.
 */
#include "shell/main_window.h"

#include <gtest/gtest.h>

#include "fake_key_source.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "fake_game_memory.h"
#include "fake_window_list.h"
#include "link/hotkeys.h"
#include "link/process_memory.h"

namespace {

// Members are built in declaration order and window receives references to the objects above it,
// so it has to stay last; it is then also the first to be destroyed.
class MainWindowTest : public testing::Test {
 protected:
  // The body runs after the members are built, so the window is constructed before these addresses
  // are mapped and before a version can be read.
  MainWindowTest() {
    fake.Map(0x583000, 0x1000);
    fake.Map(0xBFD000, 0x1000);
    // The explicit length of 6 keeps the terminating zero in the string; without it std::string
    // would stop at that zero and hold five bytes.
    fake.PokeBytes(0x583754, std::string("V1.04\0", 6));
  }
  // The watcher timer is left out because it keeps its period when the game goes away, while these
  // four follow the game.
  std::vector<PeriodTimer*> refreshes() {
    return {&window.characterRefresh(), &window.partyRefresh(), &window.battleRefresh(),
            &window.miscRefresh()};
  }

  FakeGameMemory fake;
  ProcessMemory memory{fake};
  FakeWindowList desktop;
  GameLink game;
  FakeKeySource keys;  // no key is ever down
  HotkeyTable hotkeys{keys};
  MainWindow window{game, memory, desktop, hotkeys};
};

TEST_F(MainWindowTest, DesignOfTheWindow) {
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Vantaru3内存修改器1.1版2012.10.06"));
  const QStringList pages = {"人物属性", "物品剧情", "技能装备", "地图物品",
                             "其它修改", "杂项修改", "物品参数", "技能参数",
                             "敌人参数", "合击参数", "简易攻略", "修改说明"};
  ASSERT_EQ(window.tabs()->count(), 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(window.tabs()->tabText(i), pages[i]);
  EXPECT_EQ(window.tabs()->currentIndex(), 0);

  // The titles of a page are separated by single spaces and split on them below, so a title that
  // contains a space could not be listed here.
  const struct {
    int page;
    const char* groups;
  } layout[] = {
      {0, "战斗数据＝敌我共有 人物基本属性"},
      {1, "主线支线剧情进度 物品数量修改 物品读取●物品添加"},
      {2, "魔剑技修改 合成物品修改 人物技能装备修改"},
      {3, "地图物品读取●修改●得到 出口●坐标 全体控制 存档点 机关"},
      {4, "灵珠使用次数 队伍●时间 好感度 NPC和主角的角色常数 小游戏时间 大地图 好感结局"},
      {5, "杂项修改"},
      {6, "物品参数修改 物品参数读取"},
      {7, "技能参数修改 技能参数读取"},
      {8, "敌人参数读取 敌人参数修改"},
      {9, "合击参数读取"},
  };
  for (const auto& page : layout) {
    for (const QString& title : QString::fromUtf8(page.groups).split(' ')) {
      QGroupBox* box = window.group(title);
      ASSERT_NE(box, nullptr) << title.toStdString();
      // isAncestorOf accepts a group at any depth, so a group nested inside another one passes
      // too; the nesting itself gets its own check after the loop.
      EXPECT_TRUE(window.tabs()->widget(page.page)->isAncestorOf(box)) << title.toStdString();
      EXPECT_EQ(box->title(), title);
    }
  }
  EXPECT_TRUE(window.group("大地图")->isAncestorOf(window.group("好感结局")));

  EXPECT_EQ(window.statusLabel()->text(), QStringLiteral("游戏运行状态"));
  EXPECT_TRUE(window.group("战斗数据＝敌我共有")->isAncestorOf(window.statusLabel()));

  QTableWidget* grid = window.quantityGrid();
  const QStringList headers = {"序号", "    物品名称", "数量"};
  const int widths[] = {30, 105, 60};
  ASSERT_EQ(grid->columnCount(), 3);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(grid->horizontalHeaderItem(c)->text(), headers[c]);
    EXPECT_EQ(grid->columnWidth(c), widths[c]);
  }
  EXPECT_TRUE(window.group("物品数量修改")->isAncestorOf(grid));
}

// A stopped refresh is recognised by a period of 0, here and in the tests that follow.
TEST_F(MainWindowTest, OnlyTheWatcherAndThePartyRefreshRunFromStart) {
  EXPECT_EQ(window.watcherTimer().period(), 1000);
  EXPECT_EQ(window.partyRefresh().period(), 1000);
  EXPECT_EQ(window.characterRefresh().period(), 0);
  EXPECT_EQ(window.battleRefresh().period(), 0);
  EXPECT_EQ(window.miscRefresh().period(), 0);
}

TEST_F(MainWindowTest, AttachStartsTheRefreshesAndKeepsRunningPeriods) {
  desktop.AddGameWindow(5, 999);
  // Set before the attach: watchGame starts the refreshes that stand at 0 and leaves a running one
  // alone, so 700 must survive while the character refresh goes from 0 to 1000.
  window.battleRefresh().setPeriod(700);
  window.watchGame();
  EXPECT_EQ(window.statusLabel()->text(), QStringLiteral("Vantaru三V1.04版本运行中"));
  EXPECT_EQ(game.gamePid, 999);
  EXPECT_EQ(window.characterRefresh().period(), 1000);
  EXPECT_EQ(window.partyRefresh().period(), 1000);
  EXPECT_EQ(window.battleRefresh().period(), 700);
  EXPECT_EQ(window.miscRefresh().period(), 1000);
}

TEST_F(MainWindowTest, LosingTheGameStopsTheRefreshesAndEveryHotkey) {
  desktop.AddGameWindow(5, 999);
  window.watchGame();
  // Registered while the game is attached, so that there is a live hotkey for the loss of the game
  // to remove.
  const int32_t id = hotkeys.RegisterHotkey([](int32_t) {}, 0x70, 1);
  // Only the window disappears. The version text stays readable in the fake memory, so the missing
  // window alone must end the attachment.
  desktop.windows.clear();
  window.watchGame();
  EXPECT_EQ(window.statusLabel()->text(), QStringLiteral("等待游戏运行"));
  EXPECT_EQ(game.gamePid, 0);
  for (PeriodTimer* refresh : refreshes()) EXPECT_EQ(refresh->period(), 0);
  // A non-zero id proves that the registration took; the 0 found in the record afterwards is
  // therefore the result of losing the game.
  EXPECT_NE(id, 0);
  EXPECT_EQ(hotkeys.records()[0].id, 0);
  // The watcher has to go on running, or a game started later would not be noticed.
  EXPECT_EQ(window.watcherTimer().period(), 1000);
}

TEST_F(MainWindowTest, UnsupportedVersionChangesOnlyTheStatus) {
  desktop.AddGameWindow(5, 999);
  window.watchGame();
  // The first watchGame attached and started the refreshes. With the version text changed under
  // the same window, the process id is dropped but the periods stay at 1000, unlike when the
  // window is lost.
  fake.PokeBytes(0x583754, std::string("V1.03\0", 6));
  window.watchGame();
  EXPECT_EQ(window.statusLabel()->text(), QStringLiteral("未知版本游戏运行中不能修改"));
  EXPECT_EQ(game.gamePid, 0);
  for (PeriodTimer* refresh : refreshes()) EXPECT_EQ(refresh->period(), 1000);
}

TEST_F(MainWindowTest, PageShownActionsRunOnTheirPagesOnly) {
  int skills = 0, other = 0;
  window.setPageShownAction(2, [&] { ++skills; });
  window.setPageShownAction(4, [&] { ++other; });
  // Page 2 comes up twice and page 4 once, which gives the counts 2 and 1: an action runs again at
  // every show, not just the first.
  for (int page : {1, 2, 3, 4, 2, 0}) window.tabs()->setCurrentIndex(page);
  EXPECT_EQ(skills, 2);
  EXPECT_EQ(other, 1);
}

TEST_F(MainWindowTest, APageWaitingForItsFirstShowIsBuiltOnceThenShown) {
  std::vector<std::string> steps;
  window.buildPageOnFirstShow(6, [&] { steps.push_back("build 6"); });
  window.buildPageOnFirstShow(7, [&] { steps.push_back("build 7"); });
  window.buildPageOnFirstShow(9, [&] { steps.push_back("build 9"); });
  window.setPageShownAction(6, [&] { steps.push_back("shown 6"); });
  EXPECT_TRUE(steps.empty());
  // The window starts on page 0, so switching to page 1 first shows that a page without a builder
  // triggers none of the waiting ones.
  for (int page : {1, 6, 0, 6}) window.tabs()->setCurrentIndex(page);
  // The page is built before its own shown action runs, and once only.
  EXPECT_EQ(steps, (std::vector<std::string>{"build 6", "shown 6", "shown 6"}));
  steps.clear();
  // Page 6 has been built by its first show and is no longer waiting, so only 7 and 9 are left to
  // build.
  window.buildWaitingPages();
  EXPECT_EQ(steps, (std::vector<std::string>{"build 7", "build 9"}));
  // Page 7 was built without being shown. Neither its first show nor another buildWaitingPages may
  // build it again, so the step count stays at 2.
  window.tabs()->setCurrentIndex(7);
  window.buildWaitingPages();
  EXPECT_EQ(steps.size(), 2u);
  // The page showing now cannot wait for its first show: it is built at once.
  window.buildPageOnFirstShow(7, [&] { steps.push_back("build 7 again"); });
  EXPECT_EQ(steps.back(), "build 7 again");
}

TEST_F(MainWindowTest, AGroupInstalledOnAShowingPageShowsAtOnceAndItsPlaceholderGoes) {
  // isVisible is true only when the ancestors are visible as well, so the window must be shown and
  // page 6 must be current before the checks mean anything.
  window.show();
  window.tabs()->setCurrentIndex(6);
  QGroupBox* placeholder = window.group("物品参数修改");
  auto* real = new QGroupBox;
  window.installGroup("物品参数修改", real);
  EXPECT_TRUE(real->isVisible());
  EXPECT_FALSE(placeholder->isVisible());
}

TEST_F(MainWindowTest, GroupsOfAPageLaidOutAtItsFirstShowWaitHiddenUntilThen) {
  window.show();
  for (int page : {1, 2, 3, 5}) EXPECT_TRUE(window.layoutWaits(page)) << page;
  for (int page : {0, 4, 6, 7, 8, 9, 10, 11}) EXPECT_FALSE(window.layoutWaits(page)) << page;
  QGroupBox* placeholder = window.group("物品读取●物品添加");
  QWidget* page = window.tabs()->widget(1);
  auto* real = new QGroupBox;
  // The box is created without a parent; installing it makes it a descendant of the page, which
  // then owns it, even though the page's layout does not hold it yet.
  window.installGroup("物品读取●物品添加", real);
  // Found, titled and on its page from the start, but not laid out nor shown yet.
  EXPECT_EQ(window.group("物品读取●物品添加"), real);
  EXPECT_EQ(real->title(), QStringLiteral("物品读取●物品添加"));
  EXPECT_TRUE(page->isAncestorOf(real));
  // isVisible would be false for anything on a page behind the current one, so the test asks
  // isHidden, which reports the box's own state.
  EXPECT_TRUE(real->isHidden());
  // indexOf gives -1 for a widget outside the layout. The placeholder still holds the slot and the
  // real box has none.
  EXPECT_GE(page->layout()->indexOf(placeholder), 0);
  EXPECT_LT(page->layout()->indexOf(real), 0);

  // The first show lays the page out: the real box enters the layout and becomes visible, and the
  // placeholder disappears.
  window.tabs()->setCurrentIndex(1);
  EXPECT_FALSE(window.layoutWaits(1));
  EXPECT_GE(page->layout()->indexOf(real), 0);
  EXPECT_TRUE(real->isVisible());
  EXPECT_FALSE(placeholder->isVisible());
  // The quantity grid's group on the same page is placed as it comes, the page being laid out.
  auto* quantities = new QGroupBox;
  window.installGroup("物品数量修改", quantities);
  EXPECT_GE(page->layout()->indexOf(quantities), 0);
  // The grid belonged to the placeholder, so it has to be handed on to the new box.
  EXPECT_TRUE(quantities->isAncestorOf(window.quantityGrid()));
}

// A hotkey may pick a row of a list on a page not yet laid out (the inventory's search); once
// the page shows, that row is in sight.
TEST_F(MainWindowTest, ARowPickedBeforeItsPageWasLaidOutIsInSightWhenThePageShows) {
  window.resize(900, 700);
  window.show();
  auto* real = new QGroupBox;
  auto* list = new QListWidget(real);
  (new QVBoxLayout(real))->addWidget(list);
  // With 400 rows the list is far taller than its viewport, so a row near 300 is in sight only if
  // the list has been scrolled to it.
  for (int i = 0; i < 400; ++i) list->addItem(QString::number(i));
  window.installGroup("物品读取●物品添加", real);
  // These earlier picks jump up and down the list while it has no final size; only the last one,
  // row 300, may decide the position once the page shows.
  for (int row : {150, 390, 20}) {
    list->setCurrentRow(row);
    list->scrollToItem(list->currentItem());
  }
  list->setCurrentRow(300);
  list->scrollToItem(list->currentItem());
  window.tabs()->setCurrentIndex(1);
  // Layout and delayed scrolling run through posted events, which can post further ones, so the
  // queue is worked through several times.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  // A list squeezed to almost no height would make the next check say little, so the test first
  // requires a viewport that has really been laid out.
  ASSERT_GT(list->viewport()->height(), 100);
  // Both rectangles are in viewport coordinates, and contains demands the whole row, not just a
  // part of it.
  EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->currentItem())))
      << list->visualItemRect(list->currentItem()).y() << " in " << list->viewport()->height();
}

TEST_F(MainWindowTest, InstalledGroupTakesThePlaceholdersPlaceAndChildren) {
  auto* real = new QGroupBox;
  window.installGroup("战斗数据＝敌我共有", real);
  EXPECT_EQ(window.group("战斗数据＝敌我共有"), real);
  EXPECT_EQ(real->title(), QStringLiteral("战斗数据＝敌我共有"));
  EXPECT_TRUE(window.tabs()->widget(0)->isAncestorOf(real));
  // The status label moves over with the placeholder's other children, so the label that watchGame
  // writes to stays on the page.
  EXPECT_TRUE(real->isAncestorOf(window.statusLabel()));
}

}  // namespace
