#pragma once
// Start-up measurement: ends the program right after the first paint of a
// window and prints how long it took and the resident memory at that moment.
class QWidget;

namespace qv::tools {

// Milliseconds since the process was started (10 ms steps) and since the
// first call of this function, which main() makes on entry.
struct StartClock {
  static void Begin();
  static double SinceExec();
  static double SinceMain();
};

// Resident memory of this process in kB (VmRSS), 0 when unknown.
long ResidentKb();

// Processor time of all threads of this process so far, in ms.
double CpuMs();

// Wall-clock time in ns since 1970, to compare with `date +%s%N` of the
// shell that started the process.
long long UnixNs();

// Prints "first_paint ..." to stdout and quits the application after the
// first paint of `window`.
void QuitAfterFirstPaint(QWidget* window);

}  // namespace qv::tools
