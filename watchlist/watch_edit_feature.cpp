#include "watchlist/watch_edit_feature.h"

#include "market/directory_controller.h"
#include "ui/main_window.h"
#include "watchlist/stock_links_controller.h"
#include "watchlist/stock_menu.h"
#include "watchlist/watch_edit_controller.h"
#include "watchlist/watch_list_controller.h"
#include "watchlist/watch_ordering.h"
#include "watchlist/watch_tab.h"

namespace qv {

WatchEditFeature::WatchEditFeature(AppContext& context, MainWindow& window,
                                   WatchListController& watchList) {
  // The editor fits the strip above the grid; the grid keeps its place and
  // its size rule.
  controls_ = BuildWatchEditor(window.PageByName(QString::fromUtf8(kWatchTabName)));

  directory_ = std::make_unique<DirectoryController>(
      context, DirectoryControls{controls_.code, controls_.abbreviation, controls_.indexButton,
                                 controls_.stockList, controls_.indexList});
  editor_ = std::make_unique<WatchEditController>(context, watchList, controls_, *directory_);
  links_ = std::make_unique<StockLinksController>(context, window, watchList);
  menu_ = std::make_unique<StockMenu>(&window, *editor_, *links_);
  ordering_ = std::make_unique<WatchOrderingController>(context, watchList, *menu_,
                                                        controls_.moveUp, controls_.moveDown);
}

WatchEditFeature::~WatchEditFeature() {
  ordering_.reset();
  menu_.reset();
  links_.reset();
  editor_.reset();
  directory_.reset();
}

}  // namespace qv
