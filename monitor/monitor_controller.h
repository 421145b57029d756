#pragma once
// The handlers of the tab "多股监盘": reading, colouring and enabling the
// four slots, the monitor tick on "时钟4", the price-alert rule of each
// slot with its latch, the monitor settings, and putting a stock of the
// watch list into a slot.
//
// Quotes are fetched on workers, one slot at a time: a tick reads slot 1,
// tests slot 1, reads slot 2 ... in that order while the window keeps
// handling events. A tick that comes while the previous one still runs is
// dropped, and a slot is never read twice at once: a read asked for while
// the slot's read runs follows it.
//
// The tab's controls are made when the tab is first shown (or when a slot
// is filled from the watch list): until then no slot can be enabled, and
// the settings read at start-up wait for them.
#include <QObject>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "monitor/alert_mail.h"
#include "monitor/monitor_tab.h"

class QString;
class QWidget;

namespace qv {

struct AppContext;
struct MonitorState;
class AlertNotificationController;
class MainWindow;
class WindowTimer;

inline constexpr int kMonitorTickMs = 6000;
inline constexpr const char* kStartAlertMessage =
    "成功启动预警程序\r\n\r\n每次修改［报警价格］［报警条件］［股票代码］后点启动后重新启动预警程序";

class MonitorController : public QObject {
  Q_OBJECT
 public:
  MonitorController(AppContext& context, MainWindow& window, std::shared_ptr<MonitorState> state);
  ~MonitorController() override;

  // The controls, made now if the tab has not been shown yet.
  const MonitorTabControls& Controls() { return Tab(); }
  bool TabBuilt() const { return built_; }
  MonitorState& State() { return *state_; }
  AlertNotificationController& Notifications();

  // Slot n (1..4). ReadSlot fetches the code edit's text as typed; when the
  // answer is in, the panel shows it (a failed read changes no text),
  // ColourSlot runs and then `then`.
  void ReadSlot(int n, std::function<void()> then = {});
  void ColourSlot(int n);
  void EnableSlot(int n);
  // The tick of "时钟4".
  void MonitorTick();
  bool TickRunning() const { return tickRunning_; }
  // No tick runs and no slot is being read.
  bool Idle() const;

  void AlertTest(int n);
  void ToggleAlert(int n);
  void StartAlert(int n);
  void ResetAlertStatus(int n);
  void SaveMonitorSettings();
  // Start-up step: section "alter" into the controls (kept for them until
  // the tab is made).
  void LoadMonitorSettings();

  // The menu "自选股": slot n enabled, `code` in its code edit, read, and
  // the tab shown. The alert is not started.
  void AddToMonitorSlot(int n, const QString& code);

  void SetMailHooks(AlertMailHooks hooks);

 private:
  struct WaitingRead {
    std::function<void()> then;
    bool click = false;
  };
  struct SlotReads {
    bool busy = false;
    // Reads asked for while one runs, in order; a click waits here at most
    // once.
    std::deque<WaitingRead> waiting;
    bool clickWaiting = false;
  };

  MonitorTabControls& Tab();
  void BuildTab();
  void ShowSettings(const MonitorSettings& settings);
  void Connect();
  void StartRead(int n, std::function<void()> then);
  void FinishRead(int n, bool ok, const QuoteRecord& quote, std::function<void()> then);
  void ShowSlotQuote(int n);
  void TickFrom(int n);
  MonitorSlotControls& Slot(int n) { return Tab().slot[n - 1]; }

  AppContext& ctx_;
  MainWindow& window_;
  std::shared_ptr<MonitorState> state_;
  QWidget* page_ = nullptr;
  MonitorTabControls controls_;
  bool built_ = false;
  std::optional<MonitorSettings> loaded_;  // read at start-up, shown when the tab is made
  AlertMailHooks mailHooks_;
  std::unique_ptr<AlertNotificationController> notifications_;
  WindowTimer* timer_ = nullptr;
  std::array<SlotReads, kMonitorSlotCount> reads_;
  bool tickRunning_ = false;
};

}  // namespace qv
