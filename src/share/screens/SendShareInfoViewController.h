// The details of one sent share, as the service described it: SendShareInfoViewController for a
// link share (the link, its access code, review state, counts, share type, and a button that
// copies the link), SendShareFileInfoViewController for a share to a person (the receiver's avatar
// and name, and the counts). Both close with "关闭" and send no request. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "shell/base/CloudBaseController.h"

class ShareFileDetails;

namespace platform::ui {
class BarButtonItem;
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

class SendShareDetailsBase : public CloudBaseController {
public:
    using CloudBaseController::CloudBaseController;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    virtual void showSendShareFileInfo(const std::shared_ptr<ShareFileDetails>& details) = 0;
    std::shared_ptr<platform::ui::BarButtonItem> createRightItem();
    void close_Click();

    std::shared_ptr<ShareFileDetails> shareInfo;
    std::shared_ptr<platform::ui::Button> rightButton;
    std::shared_ptr<platform::ui::Label> browsedLable;
    std::shared_ptr<platform::ui::Label> downloadLable;
    std::shared_ptr<platform::ui::Label> saveLable;

protected:
    // A caption and its value label on one line of the screen.
    std::shared_ptr<platform::ui::Label> addRow(const std::string& caption, double y);
};

class SendShareInfoViewController : public SendShareDetailsBase {
public:
    SendShareInfoViewController() : SendShareDetailsBase("SendShareInfoViewController") {}
    static std::shared_ptr<SendShareInfoViewController> initSendShareFileInfo(std::shared_ptr<ShareFileDetails> details);
    void viewDidLoad() override;
    void showSendShareFileInfo(const std::shared_ptr<ShareFileDetails>& details) override;
    // The link (with its access code for a link share) onto the general pasteboard.
    void copy_Click();

    std::string shareLink;
    std::string accessCode;
    std::shared_ptr<platform::ui::Label> linkLable;
    std::shared_ptr<platform::ui::Label> passwordLable;
    std::shared_ptr<platform::ui::Label> shareStateLable;
    std::shared_ptr<platform::ui::Label> shareTypeLable;
    std::shared_ptr<platform::ui::Button> linkCopyBtn;
};

class SendShareFileInfoViewController : public SendShareDetailsBase {
public:
    SendShareFileInfoViewController() : SendShareDetailsBase("SendShareFileInfoViewController") {}
    static std::shared_ptr<SendShareFileInfoViewController> initSendShareFileInfo(std::shared_ptr<ShareFileDetails> details);
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void showSendShareFileInfo(const std::shared_ptr<ShareFileDetails>& details) override;

    std::shared_ptr<platform::ui::ImageView> headImageView;
    std::shared_ptr<platform::ui::Label> nameLable;
};
