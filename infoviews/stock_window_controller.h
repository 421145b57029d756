#pragma once
// What the news and the chart window have in common: a check box of the
// watch list opens the window of the selected stock, unticking it closes
// the window, closing the window unticks the box, and the window's watch
// tick fetches again when another stock is selected.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QWidget;

namespace qv {

struct AppContext;
struct WatchListState;
class SelectedCodeHolder;
class WindowTimer;

class StockWindowController : public QObject {
  Q_OBJECT
 public:
  ~StockWindowController() override;

  // Click on the check box.
  void OnCheckBoxClicked();

 protected:
  StockWindowController(AppContext& context, QWidget* owner, QCheckBox* box,
                        std::shared_ptr<WatchListState> watch,
                        std::shared_ptr<SelectedCodeHolder> selectedCode);

  // Makes the window, child of `owner`, and wires it; called only while
  // none is open. It is shown once it is the open one.
  virtual QWidget* CreateWindow(QWidget* owner) = 0;
  // The open window, or null.
  QWidget* ShownWindow() const { return window_; }
  // From the window's closing: it deletes itself later, so from now on it
  // is no longer the open one and ticking the box again opens a new window
  // instead of raising this one.
  void ForgetWindow();
  // The watch tick: `timer` stopped, then `fetch` when no fetch runs and
  // another stock than `lastCode` is selected (which it remembers), then the
  // timer at 100 ms again.
  void WatchTick(WindowTimer* timer, bool busy, std::string& lastCode,
                 const std::function<void()>& fetch);

  AppContext& ctx_;
  QCheckBox* box_;
  std::shared_ptr<WatchListState> watch_;
  std::shared_ptr<SelectedCodeHolder> selectedCode_;

 private:
  QWidget* owner_;
  QPointer<QWidget> window_;
};

}  // namespace qv
