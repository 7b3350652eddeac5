// The create-album screen: the new-folder screen turned to albums (no folder picture, a live
// "n/20" counter, the album name checks) that creates the album through the album service and
// hands the created album to its caller once, when the screen goes away. NewAlbum::newFolder
// shows it: pushed on a navigation controller, or presented in a navigation controller of its own.
// Main thread only; the service's answer is moved to the main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/screens/NewFolderViewController.h"
#include "platform/foundation/notification_center.h"

class CARespAlbumInfo;
class IconTitleTipViewController;
class PhotoAlbumManager;

class NewAlbumParam {
public:
    std::shared_ptr<platform::ui::ViewController> viewController;   // a navigation controller, or none
    std::shared_ptr<platform::Object> parentFolderObject;            // not used for albums
};

// Receives the created album, or nothing.
using NewAlbumBlock = std::function<void(std::shared_ptr<CARespAlbumInfo>)>;

class NewAlbumViewController : public NewFolderViewController {
public:
    // The parameter is not read. Albums go through `albums`, or the photo service hub's album
    // manager when none is given.
    NewAlbumViewController(const NewAlbumParam& param, NewAlbumBlock resultBlock,
                           std::shared_ptr<PhotoAlbumManager> albums = nullptr);
    ~NewAlbumViewController() override;
    static std::shared_ptr<NewAlbumViewController> initWithParam(const NewAlbumParam& param, NewAlbumBlock resultBlock);
    static const std::vector<std::string>& illegalChar();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The OK action, in place of the folder screen's.
    void OKClicked();
    void textFieldDidChange(const platform::Notification& note);
    // The length and character check, then the counter.
    void updateCountLabel();
    void showIllegalTip();

    NewAlbumBlock resultBlock;
    // The album answered to the last create request.
    std::shared_ptr<CARespAlbumInfo> album;
    std::shared_ptr<IconTitleTipViewController> tipController;

private:
    void handleCreateAnswer(std::shared_ptr<CARespAlbumInfo> answered, std::optional<CloudAPIError> error);

    std::shared_ptr<PhotoAlbumManager> albums_;
    std::shared_ptr<platform::NotificationCenter::Token> textObserver_;
};

class NewAlbum {
public:
    static void newFolder(const NewAlbumParam& param, NewAlbumBlock block);
};
