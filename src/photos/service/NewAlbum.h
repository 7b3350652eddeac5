// Showing the create-album screen: pushed onto the asking navigation controller, or presented in a
// navigation controller of its own from the root screen. Until the cloud photo screens bring the
// create-album screen, NewAlbumViewController is its least form: a name field and a create button
// that create the album through the shared album manager. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/view_controller.h"

class CARespAlbumInfo;
class PhotoAlbumManager;
namespace platform::ui {
class TextField;
}

class NewAlbumParam {
public:
    std::shared_ptr<platform::ui::ViewController> viewController;   // the asking screen or its navigation
    std::shared_ptr<platform::Object> parentFolderObject;            // carried, not read
};

// Receives the created album, or nothing when none was created.
using NewAlbumBlock = std::function<void(std::shared_ptr<CARespAlbumInfo>)>;

class NewAlbumViewController : public platform::ui::ViewController {
public:
    // The parameter is not read. The block is called once, when the screen goes away. Albums are
    // made through `albums`, or the photo service hub's album manager when none is given.
    NewAlbumViewController(const NewAlbumParam& param, NewAlbumBlock resultBlock,
                           std::shared_ptr<PhotoAlbumManager> albums = nullptr);

    void loadView() override;
    void viewDidDisappear(bool animated) override;
    // The create button: creates an album of the entered name (nothing for an empty name).
    void createAlbumTapped();

private:
    void albumCreated(std::shared_ptr<CARespAlbumInfo> album);
    void close();

    NewAlbumBlock resultBlock_;
    std::shared_ptr<PhotoAlbumManager> albums_;
    std::shared_ptr<platform::ui::TextField> nameField_;
    std::shared_ptr<CARespAlbumInfo> created_;
    bool creating_ = false;
};

class NewAlbum {
public:
    static void newFolder(const NewAlbumParam& param, NewAlbumBlock block);
};
