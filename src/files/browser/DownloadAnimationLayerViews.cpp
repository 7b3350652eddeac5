#include "files/browser/DownloadAnimationLayerViews.h"

#include <algorithm>
#include <utility>

#include "CmnLib/AnimationBlocks.h"
#include "CmnLib/UIUtil.h"
#include "platform/graphics/image.h"
#include "platform/ui/animation.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layer.h"
#include "platform/ui/nib.h"

using platform::Point;
using platform::Rect;
using platform::ui::AnimationValue;

CV_REGISTER_CLASS(MaskAnimationLayerView, "MaskAnimationLayerView", "UIView");
CV_REGISTER_CLASS(SingleDownloadAnimationLayerView, "SingleDownloadAnimationLayerView", "MaskAnimationLayerView");
CV_REGISTER_CLASS(MutilDownloadAnimationLayerView, "MutilDownloadAnimationLayerView", "MaskAnimationLayerView");

CV_REGISTER_NIB("SingleDownloadAnimationLayerView", [](const std::shared_ptr<platform::Object>&) {
    return platform::ui::Nib::Objects{std::make_shared<SingleDownloadAnimationLayerView>()};
});

CV_REGISTER_NIB("MutilDownloadAnimationLayerView", [](const std::shared_ptr<platform::Object>&) {
    return platform::ui::Nib::Objects{std::make_shared<MutilDownloadAnimationLayerView>()};
});

namespace {

// A group of the animations, starting `delay` after now, kept on the layer when it ends.
std::shared_ptr<platform::ui::AnimationGroup> flyGroup(std::vector<std::shared_ptr<platform::ui::Animation>> parts,
                                                       double duration, double delay) {
    auto group = std::make_shared<platform::ui::AnimationGroup>();
    group->animations = std::move(parts);
    group->duration = duration;
    group->beginTime = platform::ui::currentMediaTime() + delay;
    group->autoreverses = false;
    group->removedOnCompletion = false;
    group->fillMode = platform::ui::FillMode::Forwards;
    return group;
}

std::shared_ptr<platform::ui::BasicAnimation> flyPosition(const platform::ui::View& view, Point destination,
                                                          double duration) {
    auto position = std::make_shared<platform::ui::BasicAnimation>("position");
    position->fromValue = AnimationValue(view.center());
    position->toValue = AnimationValue(destination);
    position->duration = duration;
    return position;
}

}  // namespace

// --- MaskAnimationLayerView

std::shared_ptr<platform::ui::ImageView> MaskAnimationLayerView::generateImageViewWithItem(const ViewPtr& item) {
    platform::Image picture;
    if (const auto image = std::dynamic_pointer_cast<platform::ui::ImageView>(item); image && !image->image().isNull())
        picture = image->image();
    else
        picture = UIUtil::highDefinitionImageFromView(*item);
    auto copy = std::make_shared<platform::ui::ImageView>(std::move(picture));
    const auto parent = item->superview();
    copy->setFrame(parent ? parent->convertRectToView(item->frame(), nullptr) : item->frame());
    return copy;
}

Point MaskAnimationLayerView::windowCenterOf(const ViewPtr& destination) {
    const auto parent = destination->superview();
    return parent ? parent->convertPointToView(destination->center(), nullptr) : destination->center();
}

void MaskAnimationLayerView::addMoveInAnimationForView(const ViewPtr& view, Point destination, double delay,
                                                       const char* key, Start start, Completion completion) {
    view->setHidden(true);
    auto hidden = std::make_shared<platform::ui::KeyframeAnimation>("hidden");
    hidden->values = {AnimationValue(false), AnimationValue(true)};
    hidden->keyTimes = {0, 1.0};
    hidden->calculationMode = platform::ui::KeyframeAnimation::CalculationMode::Discrete;
    hidden->duration = kMoveInDuration;
    auto scale = std::make_shared<platform::ui::BasicAnimation>("transform.scale");
    scale->fromValue = AnimationValue(1.0);
    scale->toValue = AnimationValue(kMoveInScale);
    scale->duration = kMoveInDuration;
    scale->timingFunction = platform::ui::TimingFunction::linear();
    auto group = flyGroup({hidden, flyPosition(*view, destination, kMoveInDuration), scale}, kMoveInDuration, delay);
    addAnimation(*view->layer(), group, key, std::move(start), std::move(completion));
}

// --- SingleDownloadAnimationLayerView

void SingleDownloadAnimationLayerView::beginDownloadAnimation(const ViewPtr& item, const ViewPtr& destination) {
    if (!item || !destination) {
        removeFromSuperview();
        return;
    }
    addImgView = generateImageViewWithItem(item);
    addSubview(addImgView);
    const auto self = std::static_pointer_cast<SingleDownloadAnimationLayerView>(shared_from_this());
    addMoveInAnimationForView(addImgView, windowCenterOf(destination), 0, kSingleMoveInKey, nullptr, [self](bool) {
        if (self->addImgView) {
            self->addImgView->layer()->removeAnimationForKey(kSingleMoveInKey);
            self->addImgView->removeFromSuperview();
        }
        self->removeFromSuperview();
    });
}

// --- MutilDownloadAnimationLayerView

MutilDownloadAnimationLayerView::MutilDownloadAnimationLayerView() {
    centerAreaView = std::make_shared<View>(Rect(0, 0, 80, 80));
    centerAreaView->setBackgroundColor(platform::Color::clear());
    addSubview(centerAreaView);
}

void MutilDownloadAnimationLayerView::beginDownloadsAnimation(const std::vector<ViewPtr>& items,
                                                              const ViewPtr& destination, bool centerAnimate) {
    if (!destination || items.empty()) {
        removeFromSuperview();
        return;
    }
    animationViewArray.clear();
    if (!centerAnimate) {
        beginDownloadsMoveInAnimation(items, destination);
        return;
    }
    // The gathering area sits in the middle of the layer view.
    const Rect area = bounds();
    centerAreaView->setCenter({area.midX(), area.midY()});
    dstPt = windowCenterOf(destination);
    const double cx = centerAreaView->center().x;
    const double y0 = centerAreaView->frame().y();
    const auto self = std::static_pointer_cast<MutilDownloadAnimationLayerView>(shared_from_this());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto copy = generateImageViewWithItem(items[i]);
        addSubview(copy);
        const Point target{cx, y0 + kStackOffset * static_cast<double>(i) + copy->frame().height() / 2};
        animationViewArray.push_back(copy);
        const std::weak_ptr<View> weakCopy = copy;
        addMoveAnimationForView(copy, target, kGatherStep * static_cast<double>(i + 1), kCentreKey, nullptr,
                                [self, weakCopy, target](bool) {
                                    if (const auto arrived = weakCopy.lock()) self->processMoveFinish(arrived, target);
                                });
    }
}

void MutilDownloadAnimationLayerView::beginDownloadsMoveInAnimation(const std::vector<ViewPtr>& items,
                                                                    const ViewPtr& destination) {
    dstPt = windowCenterOf(destination);
    const auto self = std::static_pointer_cast<MutilDownloadAnimationLayerView>(shared_from_this());
    for (const auto& item : items) {
        const auto copy = generateImageViewWithItem(item);
        addSubview(copy);
        animationViewArray.push_back(copy);
        const std::weak_ptr<View> weakCopy = copy;
        addMoveInAnimationForView(copy, dstPt, 0, kMoveInKey, nullptr, [self, weakCopy](bool) {
            const auto done = weakCopy.lock();
            if (!done) return;
            done->layer()->removeAnimationForKey(kMoveInKey);
            done->setHidden(true);
            std::erase(self->animationViewArray, done);
            if (self->animationViewArray.empty()) self->removeFromSuperview();
        });
    }
}

void MutilDownloadAnimationLayerView::addMoveAnimationForView(const ViewPtr& view, Point destination, double delay,
                                                              const char* key, Start start, Completion completion) {
    auto group = flyGroup({flyPosition(*view, destination, kGatherDuration)}, kGatherDuration, delay);
    addAnimation(*view->layer(), group, key, std::move(start), std::move(completion));
}

void MutilDownloadAnimationLayerView::processMoveFinish(const ViewPtr& view, Point destination) {
    view->layer()->removeAnimationForKey(kCentreKey);
    std::erase(animationViewArray, view);
    view->setCenter(destination);
    const Rect inWindow = view->frame();
    const Rect area = centerAreaView->frame();
    view->setFrame({(area.width() - inWindow.width()) / 2, inWindow.y() - area.y(), inWindow.width(), inWindow.height()});
    centerAreaView->addSubview(view);
    if (!animationViewArray.empty()) return;
    const auto self = std::static_pointer_cast<MutilDownloadAnimationLayerView>(shared_from_this());
    addMoveInAnimationForView(centerAreaView, dstPt, 0, kMoveInKey, nullptr, [self](bool) {
        self->centerAreaView->layer()->removeAnimationForKey(kMoveInKey);
        self->centerAreaView->setHidden(true);
        self->removeFromSuperview();
    });
}
