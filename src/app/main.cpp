#include <QApplication>

#include "app/editor.h"
#include "link/end_requests.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // A logout, a `kill` or Ctrl+C closes the editor as its window's close button does.
  const EndRequestWatch ending([] { QCoreApplication::quit(); });
  Editor editor(PlatformBackends());
  editor.window().show();
  return app.exec();
}
