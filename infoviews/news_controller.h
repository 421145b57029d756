#pragma once
// The handlers of the news window: the check box "选择框_显示资讯", the
// watch tick of the window's "时钟1", FetchNews on a worker and the double
// click that opens an item. The worker hands its rows to the window thread,
// which empties and refills the list in one step, and only while the
// window is open and its stock still the selected one.
#include <QObject>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "infoviews/news_feed.h"
#include "ui/news_window.h"

class QCheckBox;
class QTreeWidgetItem;

namespace qv {

struct AppContext;
struct InfoViewsState;
struct WatchListState;
class SelectedCodeHolder;

class NewsController : public QObject {
  Q_OBJECT
 public:
  NewsController(AppContext& context, QWidget* owner, QCheckBox* box,
                 std::shared_ptr<InfoViewsState> state, std::shared_ptr<WatchListState> watch,
                 std::shared_ptr<SelectedCodeHolder> selectedCode);
  ~NewsController() override;

  // The open window, or null.
  NewsWindow* Window() const { return window_; }

  // Click on the check box.
  void OnCheckBoxClicked();
  void OnWatchTick();
  // Starts FetchNews unless one runs (NewsBusy is claimed here, before the
  // worker starts).
  void FetchNews();
  // Rows of `code` into the list, the list emptied first.
  void ShowNews(const std::string& code, const std::vector<NewsRow>& rows);
  void OpenItem(QTreeWidgetItem* item);

 private:
  void OpenWindow();
  void OnWindowClosing();

  AppContext& ctx_;
  QWidget* owner_;
  QCheckBox* box_;
  std::shared_ptr<InfoViewsState> state_;
  std::shared_ptr<WatchListState> watch_;
  std::shared_ptr<SelectedCodeHolder> selectedCode_;
  QPointer<NewsWindow> window_;
};

}  // namespace qv
