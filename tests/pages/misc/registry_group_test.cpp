/*
 * Drives the registry group through real button clicks against a fake registry, and checks the
 * texts that report targets and results. An action runs in the background while the window goes
 * on, so a test has to let events run until the group is no longer busy before it looks at the
 * outcome. The fake can hold an action back, return a chosen status, pick the target for a process
 * id and record the targets used. Later tests cover which Wine prefix is shown and changed, how
 * failures are worded, and the wait for the game's registry file to be saved.
 */
#include "pages/misc/registry_group.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTest>
#include <condition_variable>
#include <mutex>

#include "fake_registry.h"
#include "recording_prompt_sounds.h"

namespace {

using Sound = RecordingPromptSounds::Sound;

// Fills in only the fields most tests need; the place and the two guess flags keep their defaults
// unless a test sets them.
RegistryTarget Target(RegistryTarget::Origin origin, std::string prefix, std::string wine = {}) {
  RegistryTarget target;
  target.origin = origin;
  target.prefix = std::move(prefix);
  target.wine = std::move(wine);
  return target;
}

class RegistryGroupTest : public testing::Test {
 protected:
  // Clicks the button and waits until its action is done.
  void ClickAndWait(RegistryButton which) {
    QTest::mouseClick(group->button(which), Qt::LeftButton);
    // The wait keeps processing events, which lets the finished action report back to the group. A
    // failed assertion leaves only this helper, not the calling test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !group->busy(); }, 5000));
  }

  FakeRegistry registry;
  RecordingPromptSounds sounds;
  // Declared last, so the group goes away before the registry and the sounds it uses. The pointer
  // lets a test destroy it earlier, while an action is still running.
  std::unique_ptr<RegistryGroup> group = std::make_unique<RegistryGroup>(registry, sounds);
};

TEST_F(RegistryGroupTest, TheSixButtonsCarryTheirCaptions) {
  // The captions stand in the order of the button enum, because the loop turns the index into a
  // button.
  const char* captions[] = {"注册表恢复", "注册表删除", "动画全开",
                            "动画全关",   "小游戏全开", "小游戏全关"};
  for (int k = 0; k < kRegistryButtonCount; ++k) {
    EXPECT_EQ(group->button(static_cast<RegistryButton>(k))->text(),
              QString::fromUtf8(captions[k]));
  }
  EXPECT_EQ(group->title(), "注册表恢复删除");
}

TEST_F(RegistryGroupTest, EachButtonChangesTheRegistryAndEndsWithThePromptSound) {
  ClickAndWait(RegistryButton::MoviesOn);
  EXPECT_EQ(registry.ValueAt("SOFTWARE\\orvane\\VTR3_MOVIE\\MOVIE_B")->number, 0xFFFFFu);
  ClickAndWait(RegistryButton::MiniGamesOn);
  EXPECT_EQ(registry.ValueAt("SOFTWARE\\orvane\\VTR3_S_GAME\\S_GAME_c")->number, 1u);
  ClickAndWait(RegistryButton::MiniGamesOff);
  EXPECT_EQ(registry.ValueAt("SOFTWARE\\orvane\\VTR3_S_GAME\\S_GAME_A")->number, 0u);
  ClickAndWait(RegistryButton::MoviesOff);
  EXPECT_EQ(registry.ValueAt("SOFTWARE\\orvane\\VTR3_MOVIE\\MOVIE_A")->number, 0u);
  ClickAndWait(RegistryButton::Delete);
  EXPECT_TRUE(registry.Subkeys("SOFTWARE\\orvane").empty());
  // Spaces, quotes and a semicolon have to reach the registry value unchanged. The restore adds
  // one trailing backslash to the folder.
  registry.workingFolder = "Z:\\home\\player\\vtr3 \"gold\"; edition";
  ClickAndWait(RegistryButton::Restore);
  EXPECT_EQ(registry.ValueAt("SOFTWARE\\orvane\\vtr3\\CDriver")->text,
            "Z:\\home\\player\\vtr3 \"gold\"; edition\\");
  // Six clicks give six "on" sounds: the sound marks the end of an action, so the buttons that
  // turn things off or delete play the same one.
  EXPECT_EQ(sounds.played(), std::vector<Sound>(6, Sound::On));
  EXPECT_EQ(group->statusLine()->text(), "注册表已修改");
}

TEST_F(RegistryGroupTest, WhileAnActionRunsTheButtonsAreDisabledAndTheWindowGoesOn) {
  std::mutex mutex;
  std::condition_variable changed;
  bool release = false;
  // Holds the action inside its first registry call until the test releases it, so the state in
  // between can be checked without depending on timing. The flag is guarded by the mutex because
  // the action waits on it outside the test's own thread.
  registry.beforeCall = [&] {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return release; });
  };
  QTest::mouseClick(group->button(RegistryButton::Delete), Qt::LeftButton);
  // The click has returned although the registry has not answered yet.
  EXPECT_TRUE(group->busy());
  EXPECT_EQ(group->statusLine()->text(), kRegistryBusyText);
  for (int k = 0; k < kRegistryButtonCount; ++k) {
    EXPECT_FALSE(group->button(static_cast<RegistryButton>(k))->isEnabled());
  }
  group->click(RegistryButton::MoviesOn);  // a call that comes anyway is dropped
  EXPECT_TRUE(sounds.played().empty());
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  changed.notify_all();
  // The hook uses local variables of this test by reference, so the action has to be finished
  // before the test returns.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !group->busy(); }, 5000));
  for (int k = 0; k < kRegistryButtonCount; ++k) {
    EXPECT_TRUE(group->button(static_cast<RegistryButton>(k))->isEnabled());
  }
  // Had the dropped click been queued instead, it would have created this key again after the
  // delete and played a second sound.
  EXPECT_FALSE(registry.HasKey("SOFTWARE\\orvane\\VTR3_MOVIE"));
  EXPECT_EQ(sounds.played(), std::vector<Sound>{Sound::On});
}

TEST_F(RegistryGroupTest, WithoutWineTheStatusSaysWhyAndNothingChanges) {
  registry.ready = {RegistryProblem::NoWine, "wine"};
  ClickAndWait(RegistryButton::MoviesOn);
  EXPECT_FALSE(registry.HasKey("SOFTWARE\\orvane\\VTR3_MOVIE"));
  EXPECT_TRUE(group->statusLine()->text().contains("Wine"))
      << group->statusLine()->text().toStdString();
  // The sound is played for a refused action too, so only the status line tells success from
  // failure.
  EXPECT_EQ(sounds.played(), std::vector<Sound>{Sound::On});
  registry.ready = {RegistryProblem::NoPrefix, "/home/player/.wine"};
  ClickAndWait(RegistryButton::Restore);
  EXPECT_TRUE(group->statusLine()->text().contains("/home/player/.wine"));
}

TEST_F(RegistryGroupTest, ClosingWhileAnActionRunsCancelsItWithoutWaitingForIt) {
  // Set from the action and read by the test, hence atomic. Waiting for it makes sure that the
  // group is destroyed in the middle of a registry call and not before the action has begun.
  std::atomic<bool> entered{false};
  registry.beforeCall = [&] {
    entered = true;
    // A slow registry: it gives up as soon as it is cancelled.
    while (!registry.cancelled) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
  group->click(RegistryButton::Delete);
  ASSERT_TRUE(QTest::qWaitFor([&] { return entered.load(); }, 5000));
  group.reset();
  EXPECT_TRUE(registry.cancelled);
  // The result of a cancelled action is dropped along with the group, so no sound follows.
  EXPECT_TRUE(sounds.played().empty());
}

TEST(RegistryTextTest, LongFoldersKeepTheirStartAndEnd) {
  const QString steam = "/home/player/.local/share/Steam/steamapps/compatdata/123456/pfx";
  const QString shown = ElideMiddle(steam, 24);
  // The limit includes the ellipsis, which leaves 23 characters for the two ends; ten of each are
  // checked.
  EXPECT_EQ(shown.size(), 24);
  EXPECT_TRUE(shown.startsWith("/home/play")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("123456/pfx")) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("…")));
  EXPECT_EQ(ElideMiddle("/short", 24), "/short");
  EXPECT_EQ(ElideMiddle("", 24), "");
  EXPECT_EQ(ElideMiddle(steam, 0), steam);  // no room to elide: left whole
}

// The line above the status names the prefix the buttons change: the game's own while a game
// runs under Wine, the usual one otherwise, and says so when the game's could not be read.
TEST(RegistryTargetTest, TheGroupShowsAndUsesTheAttachedGamesPrefix) {
  FakeRegistry registry;
  RecordingPromptSounds sounds;
  using Origin = RegistryTarget::Origin;
  const RegistryTarget usual = Target(Origin::Default, "/home/editor/.wine");
  const RegistryTarget steam =
      Target(Origin::Game, "/steam/steamapps/compatdata/9/pfx", "/proton/files/bin/wine64");
  const RegistryTarget unreadable = Target(Origin::GameUnreadable, "/home/editor/.wine");
  // Process id 0 means no game and gives the usual prefix, 42 is a game whose prefix is known, and
  // any other id is a game whose environment could not be read.
  registry.targetFor = [&](int32_t pid) {
    return pid == 0 ? usual : pid == 42 ? steam : unreadable;
  };
  RegistryGroup group(registry, sounds);
  int32_t gamePid = 0;
  // The group asks this function for the current game, so changing the variable in the loop below
  // acts like attaching to another one.
  group.followGame([&] { return gamePid; });
  struct Case {
    int32_t pid;
    RegistryTarget target;
    const char* shown;
  };
  for (const Case& c :
       {Case{0, usual, "Wine 环境：/home/editor/.wine"},
        Case{42, steam, "游戏的 Wine 环境（本机）：/steam/steamapps/compatdata/9/pfx"},
        Case{7, unreadable, "读不出游戏的环境，改用 Wine 环境：/home/editor/.wine"}}) {
    gamePid = c.pid;
    // The line follows the attach state by itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return group.targetLine()->text() == c.shown; }, 5000))
        << group.targetLine()->text().toStdString();
    EXPECT_EQ(group.targetLine()->toolTip().toStdString(), c.target.prefix);
    EXPECT_EQ(group.targetLine()->accessibleName(), kRegistryTargetName);
    QTest::mouseClick(group.button(RegistryButton::MoviesOn), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !group.busy(); }, 5000));
    ASSERT_FALSE(registry.usedTargets.empty());
    // The line could name one prefix while the action changes another, so the target handed to the
    // registry is compared as well.
    EXPECT_EQ(registry.usedTargets.back(), c.target) << c.shown;
    EXPECT_EQ(group.statusLine()->text().toStdString(), "注册表已修改（" + c.target.prefix + "）");
  }
}

TEST(RegistryStatusTextTest, AChangeSaysWhichCopiesOfTheKeyItReached) {
  EXPECT_EQ(RegistryStatusText({}), QStringLiteral("注册表已修改"));
  EXPECT_TRUE(RegistryStatusText({RegistryProblem::None, {}, RegistryCopies::MachineAndVirtualStore})
                  .contains(QStringLiteral("VirtualStore")));
  const QString only =
      RegistryStatusText({RegistryProblem::None, "error 5", RegistryCopies::VirtualStoreOnly});
  EXPECT_TRUE(only.contains(QStringLiteral("VirtualStore")) && only.contains("HKLM") &&
              only.contains(QStringLiteral("error 5")))
      << only.toStdString();
}

TEST(RegistryTargetTest, WithoutAPrefixTheLineStaysHidden) {
  FakeRegistry registry;  // a registry that is not Wine's has no prefix to show
  RecordingPromptSounds sounds;
  RegistryGroup group(registry, sounds);
  // A child of a hidden widget is never visible, so without showing the group the next check would
  // pass whatever the line does.
  group.show();
  EXPECT_FALSE(group.targetLine()->isVisible());
  // For the usual prefix the failure text gains nothing from the target: it reads the same as
  // without one.
  EXPECT_EQ(RegistryStatusText({RegistryProblem::NoPrefix, "/p"},
                               Target(RegistryTarget::Origin::Default, "/p")),
            RegistryStatusText({RegistryProblem::NoPrefix, "/p"}));
}

// Where the game runs and what is a guess, on the line that names the prefix.
TEST(RegistryTargetTest, TheLineSaysWhereTheGameRunsAndWhatIsGuessed) {
  using Origin = RegistryTarget::Origin;
  struct Case {
    bool sandbox;
    bool prefixGuessed;
    bool wineGuessed;
    const char* shown;
  };
  // Guesses are added in brackets at the end, and two guesses share one bracket instead of getting
  // one each.
  for (const Case& c : {
           Case{false, false, false, "游戏的 Wine 环境（本机）：/pfx"},
           Case{true, false, false, "游戏的 Wine 环境（沙盒）：/pfx"},
           Case{false, true, false, "游戏的 Wine 环境（本机）：/pfx（环境为推测）"},
           Case{true, false, true, "游戏的 Wine 环境（沙盒）：/pfx（Wine 版本为推测）"},
           Case{false, true, true, "游戏的 Wine 环境（本机）：/pfx（环境与 Wine 版本均为推测）"},
       }) {
    RegistryTarget target = Target(Origin::Game, "/pfx", "/w/wine");
    target.place = c.sandbox ? RegistryTarget::Place::Sandbox : RegistryTarget::Place::Host;
    target.prefixGuessed = c.prefixGuessed;
    target.wineGuessed = c.wineGuessed;
    EXPECT_EQ(RegistryTargetText(target).toStdString(), c.shown);
  }
}

// A failure is shown as one, with its reason; none of them reads "注册表已修改".
TEST(RegistryTargetTest, FailuresSayWhatHappened) {
  const RegistryTarget game = Target(RegistryTarget::Origin::Game, "/pfx", "/w/wine");
  struct Case {
    RegistryStatus status;
    const char* shown;
  };
  // The first two texts end with the game's prefix. The last two leave it out and tell the user
  // what to do instead, since trying the same button again would not help.
  for (const Case& c : {
           Case{{RegistryProblem::WineFailed, "wine client error:0: version mismatch"},
                "Wine 没能运行（wine client error:0: version mismatch），注册表未修改（/pfx）"},
           Case{{RegistryProblem::NoServer, "/pfx"}, "无法连接游戏的 Wine 服务，未修改（/pfx）"},
           Case{{RegistryProblem::CannotJoin, "沙盒属于另一个用户"},
                "无法进入游戏所在的沙盒（沙盒属于另一个用户），未修改；可关闭游戏后再改，"
                "见“修改说明”页的“在 Linux 上使用”"},
           Case{{RegistryProblem::UnsafeWine, "/home/p/wine"},
                "以 root 运行时不启动其他用户能改动的 Wine（/home/p/wine），未修改；"
                "请以游戏的用户运行编辑器，或关闭游戏后再改"},
       }) {
    EXPECT_EQ(RegistryStatusText(c.status, game).toStdString(), c.shown);
  }
}

// After a change sent to a running game the line waits for the game's server to save the
// registry, and says whether it did.
TEST(RegistryTargetTest, AfterAChangeTheGroupWaitsForSystemRegToBeSaved) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString saved = folder.filePath("system.reg");
  const auto save = [&](const QDateTime& when) {
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("WINE REGISTRY Version 2\n");
    file.close();
    // The file is closed and opened again before its time is set, because writing out buffered
    // data afterwards would replace that time with the current one. Opening for reading and
    // writing keeps the content.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
  };
  // The file starts a minute old, so the later save gives it a clearly newer time even where file
  // times are coarse.
  save(QDateTime::currentDateTime().addSecs(-60));
  FakeRegistry registry;
  RecordingPromptSounds sounds;
  RegistryTarget game = Target(RegistryTarget::Origin::Game, "/pfx", "/w/wine");
  game.savedRegistry = saved.toStdString();
  registry.targetFor = [&](int32_t) { return game; };
  RegistryGroup group(registry, sounds);
  group.followGame([] { return 42; });
  // A short limit lets the watch that sees no save run out well within the 5000 ms wait below.
  group.setSaveWatchLimit(1500);

  QTest::mouseClick(group.button(RegistryButton::MoviesOn), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !group.busy(); }, 5000));
  // The action is over and the buttons are free again, but the line still says it is waiting: the
  // watch goes on after the busy state ends.
  EXPECT_EQ(group.statusLine()->text(), kRegistryWaitingText + "（/pfx）");
  save(QDateTime::currentDateTime());
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return group.statusLine()->text() == kRegistrySavedText + "（/pfx）"; }, 5000))
      << group.statusLine()->text().toStdString();

  // No save within the watch: closing the game now would lose the change.
  QTest::mouseClick(group.button(RegistryButton::MoviesOff), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !group.busy(); }, 5000));
  EXPECT_EQ(group.statusLine()->text(), kRegistryWaitingText + "（/pfx）");
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return group.statusLine()->text() == kRegistryUnsavedText + "（/pfx）"; }, 5000))
      << group.statusLine()->text().toStdString();

  // A refused change is not watched.
  registry.ready = {RegistryProblem::NoServer, "/pfx"};
  QTest::mouseClick(group.button(RegistryButton::MoviesOn), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !group.busy(); }, 5000));
  // Gives a watch that was started by mistake time to replace the failure text before it is
  // checked.
  QTest::qWait(700);
  EXPECT_EQ(group.statusLine()->text(), "无法连接游戏的 Wine 服务，未修改（/pfx）");
}

}  // namespace
