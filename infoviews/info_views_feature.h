#pragma once
// The market information views of the main window: the tab "相关指数".
#include <memory>

namespace qv {

struct AppContext;
struct InfoViewsState;
class IndexController;
class MainWindow;

class InfoViewsFeature {
 public:
  InfoViewsFeature(AppContext& context, MainWindow& window, std::shared_ptr<InfoViewsState> state);
  ~InfoViewsFeature();

  IndexController& Indices() { return *indices_; }

 private:
  std::unique_ptr<IndexController> indices_;
};

}  // namespace qv
