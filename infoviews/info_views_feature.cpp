#include "infoviews/info_views_feature.h"

#include "infoviews/index_controller.h"
#include "infoviews/infoviews_state.h"

namespace qv {

InfoViewsFeature::InfoViewsFeature(AppContext& context, MainWindow& window,
                                   std::shared_ptr<InfoViewsState> state)
    : indices_(std::make_unique<IndexController>(context, window, state)) {}

InfoViewsFeature::~InfoViewsFeature() = default;

}  // namespace qv
