// The two album editors pushed by the album settings: the name editor (a text field with a clear
// button, at most 20 UTF-16 units, no apostrophe at the end) and the description editor (a text
// view, at most 200 units). Each shows a live counter and a "完成" button that sends the change
// through the album service and goes back on success; on a failure the editor stays with the text
// as typed. A success is applied to the album record the editor was given (the settings screen's),
// so the editors hand nothing back. Main thread only; the service's answer is moved to the main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CloudAPIError.h"
#include "platform/foundation/notification_center.h"
#include "shell/base/CloudBaseController.h"

class CARespAlbumInfo;
class IconTitleTipViewController;
class PhotoAlbumManager;

namespace platform::ui {
class Button;
class Label;
class TextField;
class TextView;
}  // namespace platform::ui

// What both editors share: the bordered box, the "完成" button, the notification registration and
// the answer handling.
class AlbumEditBaseViewController : public CloudBaseController {
public:
    explicit AlbumEditBaseViewController(std::string nibName);
    ~AlbumEditBaseViewController() override;

    void setAlbumInfo(std::shared_ptr<CARespAlbumInfo> album) { albumInfo = std::move(album); }
    // Requests go through it; the photo service hub's album manager when none is set.
    void setPhotoAlbumManager(std::shared_ptr<PhotoAlbumManager> albums) { albums_ = std::move(albums); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    std::shared_ptr<CARespAlbumInfo> albumInfo;
    std::shared_ptr<platform::ui::View> inputContentView;
    std::shared_ptr<platform::ui::Button> rightButton;
    std::shared_ptr<IconTitleTipViewController> tipController;
    bool addNty = false;

protected:
    virtual std::string screenTitle() const = 0;
    virtual const char* changeNotification() const = 0;
    virtual void fillInput() = 0;
    virtual void runTextCheck() = 0;
    virtual bool inputIsFirstResponder() const = 0;
    virtual void done() = 0;
    // Sends the request; `answered` gets the answer's code on the main thread.
    void sendModify(const std::optional<std::string>& name, const std::optional<std::string>& memo);
    virtual void handleAnswer(std::int64_t code) = 0;
    void popScreen();
    void removeNotification();

private:
    std::shared_ptr<PhotoAlbumManager> albums_;
    std::shared_ptr<platform::NotificationCenter::Token> textObserver_;
};

class AlbumEditNameViewController : public AlbumEditBaseViewController {
public:
    AlbumEditNameViewController();
    static const std::vector<std::string>& illegalChar();

    void changeAlbumName();
    void albumNameChanged();
    void clearAllInputText();
    void showIllegalTip();

    std::shared_ptr<platform::ui::TextField> albumNameTextField;
    std::shared_ptr<platform::ui::Label> placeholderNameLable;
    std::shared_ptr<platform::ui::Button> clearInputButton;
    std::shared_ptr<platform::ui::Label> nameLabel;

protected:
    std::string screenTitle() const override { return "相册名称"; }
    const char* changeNotification() const override;
    void fillInput() override;
    void runTextCheck() override { albumNameChanged(); }
    bool inputIsFirstResponder() const override;
    void done() override { changeAlbumName(); }
    void handleAnswer(std::int64_t code) override;
};

class AlbumEditDescriptionViewController : public AlbumEditBaseViewController {
public:
    AlbumEditDescriptionViewController();

    void changeAlbumDescrip();
    void albumDescripChanged();

    std::shared_ptr<platform::ui::TextView> albumIntroduce;
    std::shared_ptr<platform::ui::Label> placeholderLable;
    std::shared_ptr<platform::ui::Label> introduceLabel;

protected:
    std::string screenTitle() const override { return "相册描述"; }
    const char* changeNotification() const override;
    void fillInput() override;
    void runTextCheck() override { albumDescripChanged(); }
    bool inputIsFirstResponder() const override;
    void done() override { changeAlbumDescrip(); }
    void handleAnswer(std::int64_t code) override;
};
