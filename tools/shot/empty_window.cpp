// The yardstick of the start-up measurement: an empty Qt window of the main
// window's size, ended after its first paint. With --label it shows one
// line of Chinese text, which costs the font set-up every Chinese window pays.
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

#include "first_paint.h"

int main(int argc, char** argv) {
  qv::tools::StartClock::Begin();
  const bool label = argc > 1 && std::strcmp(argv[1], "--label") == 0;
  QApplication app(argc, argv);
  QWidget window;
  window.setGeometry(50, 50, 842, 698);
  window.setWindowTitle(QStringLiteral("empty"));
  if (label) (new QLabel(QStringLiteral("版本日期：20150403"), &window))->move(8, 620);
  qv::tools::QuitAfterFirstPaint(&window);
  window.show();
  return app.exec();
}
