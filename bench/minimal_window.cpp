// The yardstick for the editor's start-up: the smallest Qt widgets program that shows a window.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("minimal window"));
  window.resize(1000, 640);
  window.show();
  return app.exec();
}
