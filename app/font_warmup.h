#pragma once
// Reading the font configuration takes a few milliseconds of processor time
// at the first text the program measures. A thread does it while the
// application object connects to the display; it is joined before any
// window exists, so the toolkit finds the configuration loaded.
#include <thread>

namespace qv {

class FontConfigWarmup {
 public:
  FontConfigWarmup();
  ~FontConfigWarmup();
  FontConfigWarmup(const FontConfigWarmup&) = delete;
  FontConfigWarmup& operator=(const FontConfigWarmup&) = delete;

  // Waits until the configuration is loaded.
  void Join();

 private:
  std::thread thread_;
};

}  // namespace qv
