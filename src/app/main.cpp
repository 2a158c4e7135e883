#include <QApplication>

#include "app/editor.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Editor editor(PlatformBackends());
  editor.window().show();
  return app.exec();
}
