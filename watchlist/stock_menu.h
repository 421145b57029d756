#pragma once
// The pop-up menu "自选股" of the watch-list grid: every per-stock action in
// its order, with separators, and as last item the name of the selected
// stock. The items of the monitor slots and the chart window stay disabled
// until those features connect them (Action(...)).
#include <QObject>
#include <QPoint>
#include <QMenu>
#include <QPointer>
#include <QString>

class QAction;
class QWidget;

namespace qv {

class StockLinksController;
class WatchEditController;

enum class StockMenuItem {
  Modify,       // "修改自选股"
  Add,          // "添加自选股"
  Delete,       // "删除自选股"
  Monitor1,     // "添加到->预警+监盘1"
  Monitor2,
  Monitor3,
  Monitor4,
  News,         // "查看该股所有新闻"
  Expert,       // "查看该股专家点评"
  Level2,       // "查看该股level2"
  Chart,        // "显示k线和分时"
  Calculator,   // "计算盈亏,保本卖出价格"
  Sina,         // "新浪-该股信息"
  Sohu,
  NetEase,
  Hexun,
  EastMoney,
  Jrj,          // "金融界-该股信息"
  Selected,     // "当前选中股票:"; shows the selected stock
};

inline constexpr const char* kStockMenuName = "自选股";
inline constexpr const char* kSelectedDesignCaption = "当前选中股票:";
inline constexpr const char* kSelectedCaption = "当前选中的股票:";

class StockMenu : public QObject {
  Q_OBJECT
 public:
  StockMenu(QWidget* parent, WatchEditController& editor, StockLinksController& links);
  ~StockMenu() override;

  QMenu* Menu() const { return menu_; }
  QAction* Action(StockMenuItem item) const;
  // The last item: "当前选中的股票:" followed by `name`.
  void SetSelectedStockName(const QString& name);
  // Shows the menu at `globalPos` without waiting for a choice.
  void PopUp(const QPoint& globalPos);

 private:
  QPointer<QMenu> menu_;  // a child of the grid's window
  QAction* actions_[static_cast<int>(StockMenuItem::Selected) + 1] = {};
};

}  // namespace qv
