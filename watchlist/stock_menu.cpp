#include "watchlist/stock_menu.h"

#include <QAction>
#include <QMenu>
#include <functional>

#include "watchlist/stock_links_controller.h"
#include "watchlist/watch_edit_controller.h"

namespace qv {

StockMenu::StockMenu(QWidget* parent, WatchEditController& editor, StockLinksController& links)
    : menu_(new QMenu(QString::fromUtf8(kStockMenuName), parent)) {
  menu_->setObjectName(QString::fromUtf8(kStockMenuName));
  menu_->setAccessibleName(QString::fromUtf8(kStockMenuName));

  struct Item {
    StockMenuItem item;
    const char* text;
    std::function<void()> run;  // none: disabled until a feature connects it
    bool separatorBefore;
  };
  WatchEditController* e = &editor;
  StockLinksController* l = &links;
  auto page = [l](StockSite site) { return [l, site] { l->OpenStockPage(site); }; };
  const Item items[] = {
      {StockMenuItem::Modify, "修改自选股", [e] { e->EnterModifyMode(); }, false},
      {StockMenuItem::Add, "添加自选股", [e] { e->EnterAddMode(); }, false},
      {StockMenuItem::Delete, "删除自选股", [e] { e->DeleteWatchEntry(); }, false},
      {StockMenuItem::Monitor1, "添加到->预警+监盘1", {}, true},
      {StockMenuItem::Monitor2, "添加到->预警+监盘2", {}, false},
      {StockMenuItem::Monitor3, "添加到->预警+监盘3", {}, false},
      {StockMenuItem::Monitor4, "添加到->预警+监盘4", {}, false},
      {StockMenuItem::News, "查看该股所有新闻", page(StockSite::News), true},
      {StockMenuItem::Expert, "查看该股专家点评", page(StockSite::ExpertComment), false},
      {StockMenuItem::Level2, "查看该股level2", page(StockSite::Level2), false},
      {StockMenuItem::Chart, "显示k线和分时", {}, false},
      {StockMenuItem::Calculator, "计算盈亏,保本卖出价格", [l] { l->OpenInCalculator(); }, false},
      {StockMenuItem::Sina, "新浪-该股信息", page(StockSite::Sina), true},
      {StockMenuItem::Sohu, "搜狐-该股信息", page(StockSite::Sohu), false},
      {StockMenuItem::NetEase, "网易-该股信息", page(StockSite::NetEase), false},
      {StockMenuItem::Hexun, "和讯-该股信息", page(StockSite::Hexun), false},
      {StockMenuItem::EastMoney, "东方财富-该股信息", page(StockSite::EastMoney), false},
      {StockMenuItem::Jrj, "金融界-该股信息", page(StockSite::Jrj), false},
      {StockMenuItem::Selected, kSelectedDesignCaption, [] {}, true},
  };
  for (const Item& item : items) {
    if (item.separatorBefore) menu_->addSeparator();
    QAction* action = menu_->addAction(QString::fromUtf8(item.text));
    if (item.run) {
      connect(action, &QAction::triggered, this, item.run);
    } else {
      action->setEnabled(false);
    }
    actions_[static_cast<int>(item.item)] = action;
  }
}

StockMenu::~StockMenu() { delete menu_.data(); }

QAction* StockMenu::Action(StockMenuItem item) const { return actions_[static_cast<int>(item)]; }

void StockMenu::SetSelectedStockName(const QString& name) {
  Action(StockMenuItem::Selected)->setText(QString::fromUtf8(kSelectedCaption) + name);
}

void StockMenu::PopUp(const QPoint& globalPos) { menu_->popup(globalPos); }

}  // namespace qv
