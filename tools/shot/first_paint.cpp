#include "first_paint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace qv::tools {
namespace {

std::chrono::steady_clock::time_point g_mainStart;

class FirstPaintFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!done_ && event->type() == QEvent::Paint) {
      done_ = true;
      // Measured after the paint has been handled and flushed.
      QTimer::singleShot(0, watched, [] {
        std::printf("first_paint since_exec_ms=%.0f since_main_ms=%.1f rss_kb=%ld cpu_ms=%.1f "
                    "unix_ns=%lld\n",
                    StartClock::SinceExec(), StartClock::SinceMain(), ResidentKb(), CpuMs(),
                    UnixNs());
        std::fflush(stdout);
        QCoreApplication::exit(0);
      });
    }
    return false;
  }

 private:
  bool done_ = false;
};

}  // namespace

void StartClock::Begin() { g_mainStart = std::chrono::steady_clock::now(); }

double StartClock::SinceMain() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_mainStart)
      .count();
}

double StartClock::SinceExec() {
  // Field 22 of /proc/self/stat: start time in clock ticks after boot.
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  unsigned long long start = 0;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
    if (i == 22) start = std::stoull(field);
  }
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const double nowMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
  return nowMs - start * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

double CpuMs() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

long long UnixNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec * 1000000000LL + now.tv_nsec;
}

long ResidentKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

void QuitAfterFirstPaint(QWidget* window) { window->installEventFilter(new FirstPaintFilter(window)); }

}  // namespace qv::tools
