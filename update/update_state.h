#pragma once
// What the version check hands to the update window, kept in memory for the
// run (window thread only), and the tuning of the update's network work.
#include <chrono>
#include <string>

#include "platform/http_download.h"
#include "platform/tcp_probe.h"

namespace qv {

struct UpdateTuning {
  // Longest wait for one mirror's connect in the speed test.
  std::chrono::milliseconds probeTimeout{3000};
  // Mirrors tested at once; the results still come in the list's order.
  int probeParallel = 32;
  // The port a mirror host without ":port" is tested on.
  int probePort = 80;
  // How one mirror's connect is timed (tests give the times they need).
  ConnectTimer connectTimer = TimeTcpConnect;
  DownloadLimits download;
};

struct UpdateState {
  // Field 3 of the latest reply that announced a newer version.
  std::string NewVersionNote;
  // Field 2, set when the update is to begin.
  std::string NewVersionDate;
  UpdateTuning tuning;
};

}  // namespace qv
