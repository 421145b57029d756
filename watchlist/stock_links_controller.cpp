#include "watchlist/stock_links_controller.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>

#include "platform/app_context.h"
#include "platform/shell_services.h"
#include "ui/main_window.h"
#include "watchlist/watch_grid.h"
#include "watchlist/watch_list_controller.h"
#include "watchlist/watch_selection.h"

namespace qv {
namespace {

template <class T>
T* FindControl(MainWindow& window, const char* name) {
  return window.findChild<T*>(QString::fromUtf8(name));
}

void SetBoxText(MainWindow& window, const char* name, const QString& text) {
  if (auto* box = FindControl<QLineEdit>(window, name)) box->setText(text);
}

}  // namespace

StockLinksController::StockLinksController(AppContext& context, MainWindow& window,
                                           WatchListController& watchList)
    : ctx_(context), window_(window), watchList_(watchList) {}

void StockLinksController::OpenStockPage(StockSite site) {
  const int row = watchList_.State().SelectedRow;
  const QString code = GridRowCode(watchList_.Grid(), row);
  if (code.isEmpty()) return;
  const std::string url = StockPageUrl(ctx_.settings, site, code.toStdString());
  OpenUrlOrTell(ctx_.shell, ctx_.dialogs, QString::fromStdString(url));
}

void StockLinksController::OpenInCalculator() {
  const WatchGrid& grid = watchList_.Grid();
  const int row = watchList_.State().SelectedRow;
  const QString code = GridRowCode(grid, row);
  if (code.isEmpty()) return;

  const int tab = window_.FindTabByName(QStringLiteral("股票计算器"));
  if (tab >= 0) window_.Tabs()->setCurrentIndex(tab);
  if (auto* transferFee = FindControl<QCheckBox>(window_, "选择框ghf")) {
    if (code.contains(QLatin1String("sh"))) transferFee->setChecked(true);
    if (code.contains(QLatin1String("sz"))) transferFee->setChecked(false);
  }
  const QString price = grid.CellText(row, GridColumnOf("买入价"));
  const QString shares = grid.CellText(row, GridColumnOf("股数"));
  const QString last = grid.CellText(row, GridColumnOf("最新"));
  SetBoxText(window_, "编辑框单价", price);
  SetBoxText(window_, "编辑框股数", shares);
  SetBoxText(window_, "编辑框mcdj", last);
  SetBoxText(window_, "编辑框mcgs", shares);
}

}  // namespace qv
