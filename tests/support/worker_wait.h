#pragma once
// Waiting in window tests for the workers that a click or a timer started.
#include <QCoreApplication>
#include <QTest>

#include "platform/worker.h"

namespace qv::test {

// True once no worker runs and what the last ones handed to the window
// thread (posted before they ended) has been handled.
inline bool WaitForWorkers(int timeoutMs = 15000) {
  if (!QTest::qWaitFor([] { return RunningWorkers() == 0; }, timeoutMs)) return false;
  QCoreApplication::processEvents();
  return true;
}

}  // namespace qv::test
