// The yardstick of the start-up measurement: an empty Qt window of the main
// window's size, ended after its first paint.
#include <QApplication>
#include <QWidget>

#include "first_paint.h"

int main(int argc, char** argv) {
  qv::tools::StartClock::Begin();
  QApplication app(argc, argv);
  QWidget window;
  window.setGeometry(50, 50, 842, 698);
  window.setWindowTitle(QStringLiteral("empty"));
  qv::tools::QuitAfterFirstPaint(&window);
  window.show();
  return app.exec();
}
