/*
 * Builds the tablet's two-pane frame and answers its rotation questions. load() creates both panes
 * and links them, and detailPane() later hands out that same detail object. The first-question
 * flag belongs to the process, so a second frame does not start afresh.
 */
#include "shell/CloudVeltoViewController_iPad.h"

#include <atomic>

#include "platform/ui/image_view.h"
#include "platform/ui/view.h"
#include "shell/DetailShowViewController_iPad.h"
#include "shell/MainViewController_iPad.h"
#include "storage/Util.h"

namespace {
std::atomic<bool>& tabletFrameAskedOrientation() {
    static std::atomic<bool> asked{false};
    return asked;
}
}  // namespace

std::shared_ptr<CloudVeltoViewController_iPad> CloudVeltoViewController_iPad::load() {
    auto frame = std::make_shared<CloudVeltoViewController_iPad>();
    frame->rootViewController_ipad = std::make_shared<MainViewController_iPad>();
    frame->detailviewController_ipad = std::make_shared<DetailShowViewController_iPad>();
    // The section column gets the very object that goes into the split, so both work on one detail
    // pane.
    frame->rootViewController_ipad->detailViewController = frame->detailviewController_ipad;
    frame->setViewControllers({frame->rootViewController_ipad, frame->detailviewController_ipad});
    return frame;
}

void CloudVeltoViewController_iPad::viewDidAppear(bool animated) {
    callSuper(typeid(SplitViewController), "viewDidAppear", [&](bool a) { SplitViewController::viewDidAppear(a); }, animated);
    // Only direct subviews are tested, on each appearance, so an image view added later is hidden
    // the next time.
    for (const auto& subview : view()->subviews())
        if (const auto image = std::dynamic_pointer_cast<platform::ui::ImageView>(subview);
            image && image->tag() != kKeptImageTag)
            image->setHidden(true);
}

bool CloudVeltoViewController_iPad::shouldAutorotateToInterfaceOrientation(
    platform::ui::InterfaceOrientation orientation) {
    // exchange sets the flag and returns its old value in one step: the first call reads false and
    // answers yes, later calls read true and go on to Util.
    if (!tabletFrameAskedOrientation().exchange(true)) return true;
    return Util::viewControllerShouldAutorotateToInterfaceOrientation(
        std::static_pointer_cast<platform::ui::ViewController>(shared_from_this()), orientation);
}

unsigned CloudVeltoViewController_iPad::supportedInterfaceOrientations() const {
    return Util::supportedInterfaceOrientationsWithController(nullptr);
}

std::shared_ptr<TabletDetailPane> CloudVeltoViewController_iPad::detailPane() const {
    return detailviewController_ipad;
}

void CloudVeltoViewController_iPad::forgetFirstOrientationQuestion() { tabletFrameAskedOrientation() = false; }
