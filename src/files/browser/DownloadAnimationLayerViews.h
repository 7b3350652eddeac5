// The fly-to-transfers animations: copies of the chosen rows' icons fly into the transfer entry,
// shrinking to a tenth. One icon flies directly; several first gather one after another in the
// centre area and the gathered stack then flies in. A layer view lies over the whole screen and
// takes itself away when its last animation ends. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/geometry.h"
#include "platform/ui/view.h"

namespace platform::ui {
class ImageView;
}

class MaskAnimationLayerView : public platform::ui::View {
public:
    using ViewPtr = std::shared_ptr<platform::ui::View>;
    using Start = std::function<void()>;
    using Completion = std::function<void(bool finished)>;

    static constexpr const char* kSingleMoveInKey = "downloaditem_movein_key";
    static constexpr const char* kCentreKey = "downloaditems_centre_key";
    static constexpr const char* kMoveInKey = "downloaditems_movein_key";
    static constexpr double kMoveInDuration = 0.4;
    static constexpr double kMoveInScale = 0.1;
    static constexpr double kGatherDuration = 0.2;

    // The item's picture (its own image for an image view, else a snapshot) at its place in the window.
    std::shared_ptr<platform::ui::ImageView> generateImageViewWithItem(const ViewPtr& item);
    // Hidden but for the 0.4 s in which it moves to the point and shrinks to a tenth.
    void addMoveInAnimationForView(const ViewPtr& view, platform::Point destination, double delay, const char* key,
                                   Start start, Completion completion);
    // The destination view's centre in window coordinates.
    static platform::Point windowCenterOf(const ViewPtr& destination);
};

class SingleDownloadAnimationLayerView : public MaskAnimationLayerView {
public:
    void beginDownloadAnimation(const ViewPtr& item, const ViewPtr& destination);
    std::shared_ptr<platform::ui::ImageView> addImgView;
};

class MutilDownloadAnimationLayerView : public MaskAnimationLayerView {
public:
    static constexpr double kGatherStep = 0.03;
    static constexpr double kStackOffset = 3;

    MutilDownloadAnimationLayerView();
    void beginDownloadsAnimation(const std::vector<ViewPtr>& items, const ViewPtr& destination, bool centerAnimate);
    void beginDownloadsMoveInAnimation(const std::vector<ViewPtr>& items, const ViewPtr& destination);
    // The gathering move: 0.2 s to the point.
    void addMoveAnimationForView(const ViewPtr& view, platform::Point destination, double delay, const char* key,
                                 Start start, Completion completion);
    void processMoveFinish(const ViewPtr& view, platform::Point destination);

    ViewPtr centerAreaView;
    std::vector<ViewPtr> animationViewArray;
    platform::Point dstPt;
};
