#pragma once
// A handler that must have a result before it goes on (a request, a long
// search) without freezing the window: the job runs on a worker while the
// window keeps handling events, and the button that started it is disabled
// meanwhile. Window thread.
#include <QPointer>
#include <QPushButton>
#include <atomic>
#include <functional>
#include <memory>

#include "platform/window_timer.h"
#include "platform/worker.h"

namespace qv {

// Runs `job` on a worker and returns its result; window events are handled
// while it runs, as while the watch list's guard waits.
template <class T>
T AwaitOnWorker(std::function<T()> job) {
  struct Shared {
    std::atomic<bool> done{false};
    T result{};
  };
  auto shared = std::make_shared<Shared>();
  StartWorker([job = std::move(job), shared] {
    struct Done {
      Shared& s;
      ~Done() { s.done = true; }  // also when the job throws
    } done{*shared};
    shared->result = job();
  });
  while (!shared->done) WaitWithEvents(2);
  return std::move(shared->result);
}

// Keeps `button` disabled for its lifetime. A focused button hands the
// focus to `park` meanwhile (disabling it would move the focus into the
// next control, which may react to it) and takes it back at the end.
class ButtonBusy {
 public:
  ButtonBusy(QPushButton* button, QWidget* park) : button_(button), park_(park) {
    if (button->hasFocus() && park) park->setFocus(Qt::OtherFocusReason);
    button->setEnabled(false);
  }
  ~ButtonBusy() {
    if (!button_) return;
    button_->setEnabled(true);
    if (park_ && park_->hasFocus()) button_->setFocus(Qt::OtherFocusReason);
  }
  ButtonBusy(const ButtonBusy&) = delete;
  ButtonBusy& operator=(const ButtonBusy&) = delete;

 private:
  QPointer<QPushButton> button_;
  QPointer<QWidget> park_;
};

}  // namespace qv
