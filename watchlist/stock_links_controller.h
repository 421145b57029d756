#pragma once
// The per-stock actions of the menu "自选股" that lead out of the watch
// list: the stock's information pages in the browser and the fee
// calculator filled with the holding. They read the grid row SelectedRow.
#include <QObject>

#include "watchlist/stock_links.h"

namespace qv {

struct AppContext;
class MainWindow;
class WatchListController;

class StockLinksController : public QObject {
  Q_OBJECT
 public:
  StockLinksController(AppContext& context, MainWindow& window, WatchListController& watchList);

  // Opens the page of `site` for the stock of SelectedRow in the browser.
  void OpenStockPage(StockSite site);
  // The tab "股票计算器+校时" with the stock's buy price, share count and
  // latest price in the single-trade calculator.
  void OpenInCalculator();

 private:
  AppContext& ctx_;
  MainWindow& window_;
  WatchListController& watchList_;
};

}  // namespace qv
