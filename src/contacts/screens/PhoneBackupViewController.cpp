/*
 * Keeps a content area below the top bar and places the hosted page in it. loadView builds the
 * area, viewDidLoad shifts it and attaches the page, and the destructor detaches it. A page
 * assigned after viewDidLoad has run is not attached here.
 */
#include "contacts/screens/PhoneBackupViewController.h"

#include "platform/foundation/object.h"
#include "platform/ui/view.h"

namespace {
CV_REGISTER_CLASS(PhoneBackupViewController, "PhoneBackupViewController", "TabBaseController");
}  // namespace

PhoneBackupViewController::PhoneBackupViewController() { setTitle("手机助手"); }

PhoneBackupViewController::~PhoneBackupViewController() {
    if (mobileBckCtrl) mobileBckCtrl->removeFromParentViewController();
    mobileBckCtrl.reset();
}

void PhoneBackupViewController::loadView() {
    TabBaseController::loadView();
    const auto& root = view();
    const auto bar = topInfoView.lock();
    const double top = bar ? bar->frame().origin.y + bar->frame().size.height : 0;
    contentView = std::make_shared<platform::ui::View>(platform::Rect(0, top, root->bounds().width(), root->bounds().height() - top));
    contentView->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    root->addSubview(contentView);
}

void PhoneBackupViewController::viewDidLoad() {
    callSuper(typeid(TabBaseController), "viewDidLoad", [&] { TabBaseController::viewDidLoad(); });
    platform::Rect frame = contentView->frame();
    // Moving the top up and adding the same height keeps the bottom edge in place: with a bar
    // height of 44, top 64 and height 416 become 20 and 460, both ending at 480.
    frame.origin.y -= getTopBarHeight();
    frame.size.height += getTopBarHeight();
    contentView->setFrame(frame);
    if (!mobileBckCtrl) return;
    addChildViewController(mobileBckCtrl);
    const auto& hosted = mobileBckCtrl->view();
    hosted->setFrame(contentView->bounds());
    contentView->addSubview(hosted);
}
