#pragma once
// Finding and editing stocks on the tab "我的自选股": the list editor with
// the code directory's searches and pick lists, the grid's selection, sort,
// moves and menu "自选股", and the menu's links. Built after the watch-list
// controller, on its tab and grid.
#include <memory>

#include "watchlist/watch_editor.h"

namespace qv {

struct AppContext;
class DirectoryController;
class MainWindow;
class StockLinksController;
class StockMenu;
class WatchEditController;
class WatchListController;
class WatchOrderingController;

class WatchEditFeature {
 public:
  WatchEditFeature(AppContext& context, MainWindow& window, WatchListController& watchList);
  ~WatchEditFeature();

  const WatchEditorControls& Controls() const { return controls_; }
  DirectoryController& Directory() { return *directory_; }
  WatchEditController& Editor() { return *editor_; }
  StockLinksController& Links() { return *links_; }
  StockMenu& Menu() { return *menu_; }
  WatchOrderingController& Ordering() { return *ordering_; }

 private:
  WatchEditorControls controls_;
  std::unique_ptr<DirectoryController> directory_;
  std::unique_ptr<WatchEditController> editor_;
  std::unique_ptr<StockLinksController> links_;
  std::unique_ptr<StockMenu> menu_;
  std::unique_ptr<WatchOrderingController> ordering_;
};

}  // namespace qv
