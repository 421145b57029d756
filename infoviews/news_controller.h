#pragma once
// The handlers of the news window: the check box "选择框_显示资讯", the
// watch tick of the window's "时钟1", FetchNews on a worker and the double
// click that opens an item. The worker hands its rows to the window thread,
// which empties and refills the list in one step, and only while the
// window is open and its stock still the selected one.
#include <memory>
#include <string>
#include <vector>

#include "infoviews/news_feed.h"
#include "infoviews/stock_window_controller.h"
#include "ui/news_window.h"

class QCheckBox;
class QTreeWidgetItem;

namespace qv {

struct InfoViewsState;

class NewsController : public StockWindowController {
  Q_OBJECT
 public:
  NewsController(AppContext& context, QWidget* owner, QCheckBox* box,
                 std::shared_ptr<InfoViewsState> state, std::shared_ptr<WatchListState> watch,
                 std::shared_ptr<SelectedCodeHolder> selectedCode);

  // The open window, or null.
  NewsWindow* Window() const { return static_cast<NewsWindow*>(ShownWindow()); }

  void OnWatchTick();
  // Starts FetchNews unless one runs (NewsBusy is claimed here, before the
  // worker starts).
  void FetchNews();
  // Rows of `code` into the list, the list emptied first.
  void ShowNews(const std::string& code, const std::vector<NewsRow>& rows);
  void OpenItem(QTreeWidgetItem* item);

 private:
  QWidget* CreateWindow(QWidget* owner) override;
  void OnWindowClosing();

  std::shared_ptr<InfoViewsState> state_;
};

}  // namespace qv
