#include "files/browser/DownloadAnimationLayerViews.h"

#include "transfer/screens/TransferControl.h"

#include "platform/ui/nib.h"

CV_REGISTER_CLASS(SingleDownloadAnimationLayerView, "SingleDownloadAnimationLayerView", "UIView");
CV_REGISTER_CLASS(MutilDownloadAnimationLayerView, "MutilDownloadAnimationLayerView", "UIView");

CV_REGISTER_NIB("SingleDownloadAnimationLayerView", [](const std::shared_ptr<platform::Object>&) {
    return platform::ui::Nib::Objects{std::make_shared<SingleDownloadAnimationLayerView>()};
});

CV_REGISTER_NIB("MutilDownloadAnimationLayerView", [](const std::shared_ptr<platform::Object>&) {
    return platform::ui::Nib::Objects{std::make_shared<MutilDownloadAnimationLayerView>()};
});

void SingleDownloadAnimationLayerView::beginDownloadAnimation(const std::shared_ptr<platform::ui::View>& icon,
                                                              const std::shared_ptr<platform::ui::View>& destination) {
    if (icon && destination) TransferControl_iphone::instance().animations.push_back(1);
    removeFromSuperview();
}

void MutilDownloadAnimationLayerView::beginDownloadsAnimation(const std::vector<std::shared_ptr<platform::ui::View>>& icons,
                                                              const std::shared_ptr<platform::ui::View>& destination,
                                                              bool) {
    if (destination) TransferControl_iphone::instance().animations.push_back(icons.size());
    removeFromSuperview();
}
