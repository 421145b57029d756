#pragma once
// The market information views of the main window: the tab "相关指数", and
// the news and chart windows with their check boxes "选择框_显示资讯" and
// "选择框_分时K线" and the menu item "显示k线和分时". The check boxes belong
// to the tab "我的自选股" and show while it is the current tab; its page
// has no room left above the grid, so they stand at the right end of the
// window strip right below it.
#include <QObject>
#include <memory>

class QCheckBox;

namespace qv {

struct AppContext;
struct InfoViewsState;
struct WatchListState;
class ChartController;
class IndexController;
class MainWindow;
class NewsController;
class WatchEditFeature;

class InfoViewsFeature : public QObject {
  Q_OBJECT
 public:
  InfoViewsFeature(AppContext& context, MainWindow& window, std::shared_ptr<InfoViewsState> state,
                   std::shared_ptr<WatchListState> watch, WatchEditFeature& watchEditing);
  ~InfoViewsFeature() override;

  IndexController& Indices() { return *indices_; }
  NewsController& News() { return *news_; }
  ChartController& Charts() { return *charts_; }
  QCheckBox* NewsBox() const { return newsBox_; }
  QCheckBox* ChartBox() const { return chartBox_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PlaceBoxes();
  void ShowBoxesWithTab();

  MainWindow& window_;
  QCheckBox* newsBox_ = nullptr;   // 选择框_显示资讯
  QCheckBox* chartBox_ = nullptr;  // 选择框_分时K线
  bool boxesPlaced_ = false;
  std::unique_ptr<IndexController> indices_;
  std::unique_ptr<NewsController> news_;
  std::unique_ptr<ChartController> charts_;
};

}  // namespace qv
