#include "share/screens/MyShareViewController.h"

#include <utility>

#include "CloudAPI/Classes/CARespFile.h"
#include "CmnLib/Swizzle.h"
#include "CmnLib/UIUtil.h"
#include "UI/CommonUI/controls/CLSegmentedViewController.h"
#include "UI/CommonUI/controls/CustomNavigationBar.h"
#include "kesto/KestoSegmentedControl.h"
#include "platform/device/device.h"
#include "platform/graphics/font.h"
#include "platform/ui/label.h"
#include "platform/foundation/interceptors.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_controller.h"
#include "share/screens/ReceiveShareListWorkerViewController.h"
#include "share/screens/SendShareListWorkerController.h"
#include "share/screens/ShareScreensCommon.h"
#include "storage/Util.h"

CV_DECLARE_METHODS("MyShareViewController::getViewControllerWithIndex");
CV_REGISTER_CLASS(MyShareViewController, "MyShareViewController", "CloudBaseController");

namespace {

std::shared_ptr<CARespFile> shareListFolder(std::int64_t id) {
    auto folder = std::make_shared<CARespFile>();
    folder->fileId = id;
    return folder;
}

}  // namespace

MyShareViewController::MyShareViewController() : CloudBaseController("MyShareViewController") {}

MyShareViewController::~MyShareViewController() = default;

std::shared_ptr<MyShareViewController> MyShareViewController::initMyShareView() {
    return std::make_shared<MyShareViewController>();
}

void MyShareViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    setTitle("我的分享");
    if (const auto navigation = navigationController(); navigation && navigation->visibleViewController().get() == this)
        navigation->setNavigationBarHidden(false, false);
    initSegmentedView();
}

void MyShareViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
}

std::shared_ptr<platform::ui::ViewController> MyShareViewController::getViewControllerWithIndex(std::int64_t index) {
    return platform::Interceptors::run<std::shared_ptr<platform::ui::ViewController>(MyShareViewController&, std::int64_t)>(
        className(), "MyShareViewController::getViewControllerWithIndex",
        [](MyShareViewController& self, std::int64_t i) { return self.getViewControllerWithIndexBody(i); }, *this, index);
}

std::shared_ptr<platform::ui::ViewController> MyShareViewController::getViewControllerWithIndexBody(std::int64_t index) {
    if (index == 0) return receivedPage;
    if (index == 1) return sentPage;
    return nullptr;
}

void MyShareViewController::initSegmentedView() {
    receivedPage = ReceiveShareListWorkerViewController::initLoadFolder(shareListFolder(sharescreens::kReceivedListId),
                                                                      sharescreens::kReceivedListId);
    sentPage = SendShareListWorkerController::initLoadFolder(shareListFolder(sharescreens::kSentListId),
                                                             sharescreens::kSentListId);
    const std::weak_ptr<MyShareViewController> weak = std::static_pointer_cast<MyShareViewController>(shared_from_this());
    auto onSwitch = [weak](std::int64_t, std::int64_t toIndex, const std::shared_ptr<CLSegmentedItem>& fromItem,
                           const std::shared_ptr<CLSegmentedItem>& toItem) {
        const auto self = weak.lock();
        if (!self) return true;
        // The pages load and follow their lists while shown: the leaving page disappears, the new
        // one appears.
        if (fromItem && fromItem->controller()) {
            fromItem->controller()->beginAppearanceTransition(false, false);
            fromItem->controller()->endAppearanceTransition();
        }
        if (toItem && toItem->controller()) {
            toItem->controller()->beginAppearanceTransition(true, false);
            toItem->controller()->endAppearanceTransition();
        }
        self->curViewCtrl = toItem ? toItem->controller() : self->getViewControllerWithIndex(toIndex);
        self->navigationItem()->setRightBarButtonItems(self->createRightItems());
        return true;
    };
    const auto received = CLSegmentedItem::makeItemWithTitle("收到的分享", receivedPage, onSwitch);
    const auto sent = CLSegmentedItem::makeItemWithTitle("发出的分享", sentPage, onSwitch);
    auto title = std::make_shared<NavigationTitleView>(platform::Rect(0, 0, 190, 30));
    navigationItem()->setTitleView(title);
    segmentedControl = CLSegmentedViewController::initWithParentViewController(
        std::static_pointer_cast<platform::ui::ViewController>(shared_from_this()), title, view(), std::vector<std::shared_ptr<platform::Object>>{received, sent});
    if (const auto& control = segmentedControl->controlView()) {
        control->setSelectSegBackGroudColor(Util::colorFromHexRGB("3b8fe5"));
        control->setSelectTextColor(Util::colorFromHexRGB("ffffff"));
        control->setUnSelectSegBackGroudColor(Util::colorFromHexRGB("ffffff"));
        control->setUnSelectTextColor(Util::colorFromHexRGB("3b8fe5"));
        control->setSegBorderColor(Util::colorFromHexRGB("3b8fe5"));
        control->setSegLabelTouchColor(platform::Color::clear());
        for (const auto& label : control->segTittleLabels()) label->setFont(platform::Font::system(12));
    }
    curViewCtrl = getViewControllerWithIndex(0);
    navigationItem()->setRightBarButtonItems(createRightItems());
}

std::vector<std::shared_ptr<platform::ui::BarButtonItem>> MyShareViewController::createRightItems() {
    const double space = platform::Device::systemVersionAtLeast("7.0") ? -16 : -4;
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> items{platform::ui::BarButtonItem::fixedSpace(space)};
    if (const auto list = std::dynamic_pointer_cast<FileListWorkerViewController>(curViewCtrl))
        if (const auto tools = list->getRightTopView()) items.push_back(std::make_shared<platform::ui::BarButtonItem>(tools));
    return items;
}

void MyShareViewController::showRightMaskView() {
    if (!rightMaskView) {
        rightMaskView = RightMaskViewController::initRightMaskView();
        rightMaskView->setDelegate(std::static_pointer_cast<MyShareViewController>(shared_from_this()));
    }
    if (rightMaskView->isViewLoaded() && rightMaskView->view()->superview()) {
        rightMaskView->dismissWithAnimate(true);
        return;
    }
    rightMaskView->view();
    for (const auto& part : {rightMaskView->upTooleView, rightMaskView->createFolderView, rightMaskView->sortView,
                             rightMaskView->lineUpToole, rightMaskView->lineCreateFolderToole})
        if (part) part->setHidden(true);
    if (rightMaskView->selectTooleView && rightMaskView->createFolderView)
        rightMaskView->selectTooleView->setFrame(rightMaskView->createFolderView->frame());
    rightMaskView->pushMaskWindowWithTransition(3);
}

void MyShareViewController::rightMaskSelectType(std::int64_t type) {
    if (rightMaskView) rightMaskView->dismissWithAnimate(false);
    if (const auto list = std::dynamic_pointer_cast<FileListWorkerViewController>(curViewCtrl)) list->rightMaskSelectType(type);
}
