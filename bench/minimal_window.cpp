// The yardstick for the editor's start-up: the smallest Qt widgets program that shows a window.
// With --chinese it also shows one line of Chinese text, which makes it load a CJK font as the
// editor must; the difference between the two runs is the cost of that font alone.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <cstring>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("minimal window"));
  if (argc > 1 && std::strcmp(argv[1], "--chinese") == 0) {
    window.setCentralWidget(new QLabel(QStringLiteral("游戏运行状态")));
  }
  window.resize(1000, 640);
  window.show();
  return app.exec();
}
