#include "pages/misc/registry_group.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <condition_variable>
#include <mutex>

#include "fake_registry.h"
#include "recording_prompt_sounds.h"

namespace {

using Sound = RecordingPromptSounds::Sound;

class RegistryGroupTest : public testing::Test {
 protected:
  // Clicks the button and waits until its action is done.
  void ClickAndWait(RegistryButton which) {
    QTest::mouseClick(group->button(which), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !group->busy(); }, 5000));
  }

  FakeRegistry registry;
  RecordingPromptSounds sounds;
  std::unique_ptr<RegistryGroup> group = std::make_unique<RegistryGroup>(registry, sounds);
};

TEST_F(RegistryGroupTest, TheSixButtonsCarryTheirCaptions) {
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
  registry.workingFolder = "Z:\\home\\player\\vtr3 \"gold\"; edition";
  ClickAndWait(RegistryButton::Restore);
  EXPECT_EQ(registry.ValueAt("SOFTWARE\\orvane\\vtr3\\CDriver")->text,
            "Z:\\home\\player\\vtr3 \"gold\"; edition\\");
  EXPECT_EQ(sounds.played(), std::vector<Sound>(6, Sound::On));
  EXPECT_EQ(group->statusLine()->text(), "注册表已修改");
}

TEST_F(RegistryGroupTest, WhileAnActionRunsTheButtonsAreDisabledAndTheWindowGoesOn) {
  std::mutex mutex;
  std::condition_variable changed;
  bool release = false;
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
  ASSERT_TRUE(QTest::qWaitFor([&] { return !group->busy(); }, 5000));
  for (int k = 0; k < kRegistryButtonCount; ++k) {
    EXPECT_TRUE(group->button(static_cast<RegistryButton>(k))->isEnabled());
  }
  EXPECT_FALSE(registry.HasKey("SOFTWARE\\orvane\\VTR3_MOVIE"));
  EXPECT_EQ(sounds.played(), std::vector<Sound>{Sound::On});
}

TEST_F(RegistryGroupTest, WithoutWineTheStatusSaysWhyAndNothingChanges) {
  registry.ready = {RegistryProblem::NoWine, "wine"};
  ClickAndWait(RegistryButton::MoviesOn);
  EXPECT_FALSE(registry.HasKey("SOFTWARE\\orvane\\VTR3_MOVIE"));
  EXPECT_TRUE(group->statusLine()->text().contains("Wine"))
      << group->statusLine()->text().toStdString();
  EXPECT_EQ(sounds.played(), std::vector<Sound>{Sound::On});
  registry.ready = {RegistryProblem::NoPrefix, "/home/player/.wine"};
  ClickAndWait(RegistryButton::Restore);
  EXPECT_TRUE(group->statusLine()->text().contains("/home/player/.wine"));
}

TEST_F(RegistryGroupTest, ClosingWhileAnActionRunsCancelsItWithoutWaitingForIt) {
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
  EXPECT_TRUE(sounds.played().empty());
}

TEST(RegistryTextTest, LongFoldersKeepTheirStartAndEnd) {
  const QString steam = "/home/player/.local/share/Steam/steamapps/compatdata/123456/pfx";
  const QString shown = ElideMiddle(steam, 24);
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
  const RegistryTarget usual{Origin::Default, "/home/editor/.wine", ""};
  const RegistryTarget steam{Origin::Game, "/steam/steamapps/compatdata/9/pfx",
                             "/proton/files/bin/wine64"};
  const RegistryTarget unreadable{Origin::GameUnreadable, "/home/editor/.wine", ""};
  registry.targetFor = [&](int32_t pid) {
    return pid == 0 ? usual : pid == 42 ? steam : unreadable;
  };
  RegistryGroup group(registry, sounds);
  int32_t gamePid = 0;
  group.followGame([&] { return gamePid; });
  struct Case {
    int32_t pid;
    RegistryTarget target;
    const char* shown;
  };
  for (const Case& c :
       {Case{0, usual, "Wine 环境：/home/editor/.wine"},
        Case{42, steam, "游戏的 Wine 环境：/steam/steamapps/compatdata/9/pfx"},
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
    EXPECT_EQ(registry.usedTargets.back(), c.target) << c.shown;
    EXPECT_EQ(group.statusLine()->text().toStdString(), "注册表已修改（" + c.target.prefix + "）");
  }
}

TEST(RegistryTargetTest, WithoutAPrefixTheLineStaysHidden) {
  FakeRegistry registry;  // a registry that is not Wine's has no prefix to show
  RecordingPromptSounds sounds;
  RegistryGroup group(registry, sounds);
  group.show();
  EXPECT_FALSE(group.targetLine()->isVisible());
  EXPECT_EQ(RegistryStatusText({RegistryProblem::NoPrefix, "/p"},
                               RegistryTarget{RegistryTarget::Origin::Default, "/p", ""}),
            RegistryStatusText({RegistryProblem::NoPrefix, "/p"}));
}

}  // namespace
