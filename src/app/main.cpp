#include <QApplication>
#include <QMainWindow>

#include "link/os/platform.h"
#include "link/process_memory.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  auto memory_backend = CreatePlatformMemory();
  ProcessMemory memory(*memory_backend);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Vantaru3内存修改器1.1版2012.10.06"));
  window.show();
  return app.exec();
}
