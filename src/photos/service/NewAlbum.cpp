/*
 * Shows a screen that asks for an album name, creates the album through PhotoAlbumManager and
 * reports the result when the screen disappears. newFolder pushes or presents the screen; the
 * button leads to createAlbumTapped, whose answer is moved from the manager's queue to the main
 * run loop and ends in albumCreated. Success stores the album and closes the screen, and
 * viewDidDisappear then gives the stored album to the block.
 */
#include "photos/service/NewAlbum.h"

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "photos/service/PhotoAlbumManager.h"
#include "photos/service/PhotoServiceCenter.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/text_field.h"
#include "storage/Util.h"

namespace {

constexpr const char* kNavigationNib = "CustomBarNavationController";

}  // namespace

NewAlbumViewController::NewAlbumViewController(const NewAlbumParam&, NewAlbumBlock resultBlock,
                                               std::shared_ptr<PhotoAlbumManager> albums)
    : resultBlock_(std::move(resultBlock)), albums_(std::move(albums)) {}

void NewAlbumViewController::loadView() {
    ViewController::loadView();
    setTitle("新建相册");
    nameField_ = std::make_shared<platform::ui::TextField>(platform::Rect(20, 80, 280, 40));
    nameField_->setPlaceholder("相册名称");
    view()->addSubview(nameField_);
    auto create = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::System,
                                                         platform::Rect(20, 140, 280, 44));
    create->setTitle("创建");
    // The controller owns the view and through it the button, so a strong pointer in the action
    // would keep the controller alive for good.
    std::weak_ptr<NewAlbumViewController> weak = std::static_pointer_cast<NewAlbumViewController>(shared_from_this());
    create->addAction("createAlbumTapped", platform::ui::ControlEvents::TouchUpInside,
                      [weak](platform::ui::Control&, const platform::ui::Event*) {
                          if (auto self = weak.lock()) self->createAlbumTapped();
                      });
    view()->addSubview(create);
}

void NewAlbumViewController::createAlbumTapped() {
    // nameField_ is made in loadView, so the view has to exist before the field is read.
    loadViewIfNeeded();
    const std::string name = nameField_->text();
    // creating_ stops a second tap from sending another request while the first is unanswered; the
    // manager would cancel the first one.
    if (name.empty() || creating_) return;
    creating_ = true;
    auto albums = albums_ ? albums_ : PhotoServiceCenter::instance().photoAlbumManager();
    std::weak_ptr<NewAlbumViewController> weak = std::static_pointer_cast<NewAlbumViewController>(shared_from_this());
    albums->createAlbum({.name = name, .memo = std::nullopt},
                        [weak](AlbumList, std::shared_ptr<CARespAlbumInfo> album, std::optional<CloudAPIError> error) {
                            // The manager passes on an album even when the error reports a
                            // failure, so both are checked.
                            const bool made = album && (!error || error->isSuccess());
                            platform::RunLoop::main().post([weak, album = made ? album : nullptr] {
                                if (auto self = weak.lock()) self->albumCreated(album);
                            });
                        });
}

void NewAlbumViewController::albumCreated(std::shared_ptr<CARespAlbumInfo> album) {
    creating_ = false;
    if (!album) return;   // the name stays for another try
    created_ = std::move(album);
    close();
}

void NewAlbumViewController::close() {
    auto navigation = navigationController();
    // The screen is popped if it lies on top of another one. As the sole screen of a presented
    // navigation controller it has nothing to go back to, so that controller is dismissed instead.
    if (navigation && navigation->viewControllers().size() > 1 && navigation->topViewController().get() == this) {
        navigation->popViewController(true);
        return;
    }
    if (navigation && navigation->presentingViewController())
        navigation->dismissViewController(true);
    else if (presentingViewController())
        dismissViewController(true);
}

void NewAlbumViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    // The exchange empties the member before the call, so a further disappearance cannot call the
    // block again. created_ is null if no album was made.
    if (auto block = std::exchange(resultBlock_, nullptr)) block(created_);
}

void NewAlbum::newFolder(const NewAlbumParam& param, NewAlbumBlock block) {
    auto screen = std::make_shared<NewAlbumViewController>(param, std::move(block));
    // A null viewController or a plain screen fails this cast and gets the presented form below.
    if (auto navigation = std::dynamic_pointer_cast<platform::ui::NavigationController>(param.viewController)) {
        navigation->pushViewController(screen, true);
        return;
    }
    auto navigation = platform::ui::Nib::instantiate<platform::ui::NavigationController>(kNavigationNib);
    if (!navigation) navigation = std::make_shared<platform::ui::NavigationController>();
    navigation->navigationBar()->setTintColor(Util::colorFromHexRGB("3b8fe5"));
    navigation->setViewControllers({screen}, false);
    if (auto root = Util::rootViewController()) root->presentViewController(navigation, true);
}
