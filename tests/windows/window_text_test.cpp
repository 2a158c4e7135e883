// The editor's window as a Windows player sees it, built by the Windows editor's own code: the
// window's face holds Chinese, a value box shows its digits inside the box, and a caption is
// drawn whole. Run under Wine by the Linux build's Windows e2e test (or on Windows). It prints
// what it measured for that test, and saves a picture of the window to the path given as its
// first argument (a Windows path), if any.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QElapsedTimer>
#include <cstdio>

#include "app/editor.h"
#include "link/os/platform.h"
#include "shell/application_font.h"

namespace {

QString gScreenshot;

// Lets the window come up and paint (Qt's test library is not part of the Windows build).
void RunEvents(int ms) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Ink: what is clearly darker than a light background.
bool Inked(QRgb pixel) {
  return qGray(pixel) < 110;
}

int InkedPixels(const QImage& image, const QRect& area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) count += Inked(image.pixel(x, y)) ? 1 : 0;
  }
  return count;
}

// The height from the first to the last row holding ink.
int InkedHeight(const QImage& image, const QRect& area) {
  int first = -1, last = -1;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (!Inked(image.pixel(x, y))) continue;
      if (first < 0) first = y;
      last = y;
      break;
    }
  }
  return first < 0 ? 0 : last - first + 1;
}

TEST(WindowTextTest, TheWindowsFaceHoldsChinese) {
  const QFontInfo face(QApplication::font());
  std::printf("window-face: %s\n", face.family().toUtf8().constData());
  EXPECT_TRUE(
      QFontDatabase::writingSystems(face.family()).contains(QFontDatabase::SimplifiedChinese))
      << face.family().toStdString();
}

TEST(WindowTextTest, TheJingBoxShowsItsDigitsAndTheFirstTabItsWholeCaption) {
  Editor editor(PlatformBackends());
  editor.window().show();
  RunEvents(1500);
  ASSERT_TRUE(editor.window().isVisible());
  QLineEdit* jing = nullptr;
  for (auto* box : editor.window().findChildren<QLineEdit*>()) {
    if (box->accessibleName() == QStringLiteral("精（当前）")) jing = box;
  }
  ASSERT_NE(jing, nullptr);
  jing->setText(QStringLiteral("999"));
  RunEvents(200);

  const QImage box = jing->grab().toImage();
  const QRect inside = jing->contentsRect().adjusted(2, 2, -2, -2);
  const int digits = InkedPixels(box, inside);
  std::printf("jing-box: %dx%d, %d inked pixels inside\n", box.width(), box.height(), digits);
  EXPECT_GE(digits, 20) << "the 精 box shows no digits";

  auto* tabs = editor.window().findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  QTabBar* bar = tabs->tabBar();
  const QImage barImage = bar->grab().toImage();
  const QRect first = bar->tabRect(0).adjusted(3, 3, -3, -3);
  const int inked = InkedHeight(barImage, first);
  // For the Linux test, which draws the same caption in the same face and size.
  std::printf("caption: %s|%s|%d|%d\n", bar->tabText(0).toUtf8().constData(),
              QFontInfo(bar->font()).family().toUtf8().constData(),
              QFontInfo(bar->font()).pixelSize(), inked);
  EXPECT_GT(inked, 0) << "the first tab shows no caption";

  if (!gScreenshot.isEmpty()) {
    EXPECT_TRUE(editor.window().grab().save(gScreenshot, "PNG")) << gScreenshot.toStdString();
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  UseApplicationFont(PreferredFontFamilies());
  testing::InitGoogleTest(&argc, argv);
  if (argc > 1) gScreenshot = QString::fromLocal8Bit(argv[1]);
  return RUN_ALL_TESTS();
}
