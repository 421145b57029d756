#pragma once
// The version checks of the main window: the automatic one a second after
// start and the manual one of the label "手工检测更新版本". Each runs its
// request on a worker and hands one result back here; what the user sees
// (balloon, message boxes, the flashing label) happens on the window
// thread, one box at a time and in the order the checks produced them.
// The tick of "时钟2" opens the update window.
#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "ui/update_window.h"
#include "update/version_reply.h"

namespace qv {

struct AppContext;
struct UpdateState;
class MainWindow;
class UpdateWindowController;

class VersionCheckController : public QObject {
  Q_OBJECT
 public:
  VersionCheckController(AppContext& context, MainWindow& window,
                         std::shared_ptr<UpdateState> state);
  ~VersionCheckController() override;

  // The worker of the manual check (the label's press also stops the
  // flashing and colours the label: the main window's controller).
  void RunManualVersionCheck();
  // The worker of the automatic check (the tick of "时钟1" stops the timer
  // and writes "运行次数").
  void RunAutomaticVersionCheck();
  // Tick of "时钟2": stops it and opens the update window.
  void OpenUpdateWindowTick();

  UpdateState& State() { return *state_; }
  // The open update window, or null.
  UpdateWindow* Window() const { return updateWindow_; }
  UpdateWindowController* WindowController() const;

 private:
  void ShowManualResult(const VersionCheck& check);
  void ShowAutomaticResult(const VersionCheck& check);
  void StartUpdate(const std::string& date);
  void SignalNewVersion();
  void SetBalloon(const std::string& text);
  // Runs `step` now, or after the step that is showing a box has ended.
  void Present(std::function<void()> step);
  // Starts a worker that fetches the reply and hands it to `show`.
  void StartCheck(void (VersionCheckController::*show)(const VersionCheck&), bool clearFirst);

  AppContext& ctx_;
  MainWindow& window_;
  std::shared_ptr<UpdateState> state_;
  QPointer<UpdateWindow> updateWindow_;
  std::deque<std::function<void()>> pending_;
  bool presenting_ = false;
};

}  // namespace qv
