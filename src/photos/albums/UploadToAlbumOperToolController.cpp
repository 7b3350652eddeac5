#include "photos/albums/UploadToAlbumOperToolController.h"

#include "UI/CommonUI/BaseListController/BaseListSelectable.h"
#include "files/FileOper.h"
#include "platform/foundation/interceptors.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/nib.h"
#include "storage/Util.h"
#include "CmnLib/Swizzle.h"

CV_DECLARE_METHODS("UploadToAlbumOperToolController::actionBtnOnClick");

CV_REGISTER_CLASS(UploadToAlbumOperToolController, "UploadToAlbumOperToolController", "UIViewController");

using platform::Rect;
using platform::ui::View;

namespace {

// The destination line above a full-width button, 80 points high.
platform::ui::Nib::Objects buildUploadToAlbumBar(const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<View>(Rect(0, 0, 320, 80));
    root->setBackgroundColor(platform::Color::rgb(248, 248, 248));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    auto label = std::make_shared<platform::ui::Label>(Rect(15, 6, 290, 22));
    label->setFont(platform::Font::system(13));
    label->setTextColor(platform::Color::rgb(102, 102, 102));
    label->setAutoresizingMask(View::FlexibleWidth);
    auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(15, 32, 290, 40));
    button->setBackgroundColor(platform::Color::rgb(59, 143, 229));
    button->setTitleColor(platform::Color::white());
    button->setAutoresizingMask(View::FlexibleWidth);
    root->addSubview(label);
    root->addSubview(button);
    if (const auto bar = std::dynamic_pointer_cast<UploadToAlbumOperToolController>(owner)) {
        bar->pathLabel = label;
        bar->actionBtn = button;
        const std::weak_ptr<UploadToAlbumOperToolController> weak = bar;
        button->addAction("actionBtnOnClick:", platform::ui::ControlEvents::TouchUpInside, [weak](auto& control, const auto*) {
            if (const auto self = weak.lock()) self->actionBtnOnClick(dynamic_cast<platform::ui::Button*>(&control));
        });
    }
    return {root};
}

CV_REGISTER_NIB("UploadToAlbumOperToolController", buildUploadToAlbumBar);

}  // namespace

UploadToAlbumOperToolController::UploadToAlbumOperToolController() : ViewController("UploadToAlbumOperToolController") {}

std::shared_ptr<UploadToAlbumOperToolController> UploadToAlbumOperToolController::initWithMutilSelectable(
    const std::shared_ptr<Selectable>& selectable) {
    auto bar = std::make_shared<UploadToAlbumOperToolController>();
    bar->currentSelectable = selectable;
    return bar;
}

void UploadToAlbumOperToolController::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    if (actionBtn) actionBtn->layer()->setCornerRadius(5);
    if (pathLabel) pathLabel->setText(albumPath);
    updateSelectCount();
}

void UploadToAlbumOperToolController::setPathLabelText(const std::string& text) {
    albumPath = text;
    if (isViewLoaded() && pathLabel) pathLabel->setText(albumPath);
}

void UploadToAlbumOperToolController::setMutilSelectable(const std::shared_ptr<Selectable>& selectable) {
    currentSelectable = selectable;
    updateSelectCount();
}

void UploadToAlbumOperToolController::updateSelectCount() {
    if (!actionBtn) return;
    const auto selectable = currentSelectable.lock();
    const std::size_t count = selectable ? selectable->getSelectedIndexs().size() : 0;
    actionBtn->setTitle(count > 0 ? "添加(" + Util::max99textForCount(count) + ")" : "添加");
}

void UploadToAlbumOperToolController::actionBtnOnClick(platform::ui::Button* button) {
    platform::Interceptors::run<void(UploadToAlbumOperToolController&, platform::ui::Button*)>(
        className(), "UploadToAlbumOperToolController::actionBtnOnClick",
        [](UploadToAlbumOperToolController& self, platform::ui::Button*) {
            if (const auto delegate = self.opDelegate.lock()) delegate->didSelecteOper(FileOper::FileOperWithType(kUploadOperType));
        },
        *this, button);
}
