/*
 * Turns the rows of the base class's right-hand menu into photo and video upload choices once the
 * view has loaded. The base buttons keep their tags; buttonClick() translates a tag into the
 * choice number and passes it to the weakly held delegate.
 */
#include "files/browser/RightPhotoUpMaskViewController.h"

#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"

CV_REGISTER_CLASS(RightPhotoUpMaskViewController, "RightPhotoUpMaskViewController", "RightMaskViewController");

namespace {

// The label may be null, in which case only the two images change.
void photoUpRow(platform::ui::Button& button, platform::ui::Label* label, const char* image, const char* selected,
                const char* text) {
    button.setImage(platform::Image::named(image));
    button.setImage(platform::Image::named(selected), platform::ui::ControlState::Highlighted);
    if (label) label->setText(text);
}

}  // namespace

std::shared_ptr<RightPhotoUpMaskViewController> RightPhotoUpMaskViewController::initRightMaskView() {
    return std::make_shared<RightPhotoUpMaskViewController>();
}

void RightPhotoUpMaskViewController::viewDidLoad() {
    callSuper(typeid(RightMaskViewController), "viewDidLoad", [&] { RightMaskViewController::viewDidLoad(); });
    // The rows report to this menu's own choices.
    const std::weak_ptr<RightPhotoUpMaskViewController> weak =
        std::static_pointer_cast<RightPhotoUpMaskViewController>(shared_from_this());
    for (const auto& button : {upBtn, createFolderBtn, sortBtn, selectBtn}) {
        if (!button) continue;
        // Whatever the base class hooked to these taps is removed first, so that one tap does not
        // also run the base menu's action.
        button->removeTarget(nullptr, {}, platform::ui::ControlEvents::TouchUpInside);
        button->addTarget(weak.lock(), "buttonClick:", platform::ui::ControlEvents::TouchUpInside,
                          [weak](platform::ui::Control& sender, const platform::ui::Event*) {
                              const auto menu = weak.lock();
                              if (auto* tapped = dynamic_cast<platform::ui::Button*>(&sender); menu && tapped)
                                  menu->buttonClick(*tapped);
                          });
    }
    if (sortView) sortView->setHidden(true);
    if (upBtn) photoUpRow(*upBtn, upLable.get(), "right_photographUp.png", "right_photographUp_sel.png", "拍照上传");
    if (createFolderBtn)
        photoUpRow(*createFolderBtn, createFolderLable.get(), "right_photoUp.png", "right_photoUp_sel.png", "照片上传");
    // The flag is read only here: setting it after the view has loaded changes nothing in the
    // menu.
    if (uploadPhotoOnly_) {
        if (selectBtn) selectBtn->setHidden(true);
        if (selectLable) selectLable->setText("");
    } else if (selectBtn) {
        photoUpRow(*selectBtn, selectLable.get(), "right_videoUp.png", "right_videoUp_sel.png", "视频上传");
    }
    // The third row is hidden, so the fourth moves into its frame and the shown rows follow each
    // other without a gap.
    if (selectTooleView && sortView) selectTooleView->setFrame(sortView->frame());
}

// The numbers skip the hidden third row: tag 4 becomes choice 3. Tag 3 and unknown tags become 0,
// which is still sent, so the delegate must accept 0.
void RightPhotoUpMaskViewController::buttonClick(platform::ui::Button& button) {
    std::int32_t choice = 0;
    switch (button.tag()) {
    case 1: choice = 1; break;
    case 2: choice = 2; break;
    case 4: choice = 3; break;
    default: break;
    }
    if (const auto delegate = photoUpDelegate()) delegate->PhotoUpType(choice);
}
