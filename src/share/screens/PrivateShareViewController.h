// The private link of a cloud file or folder: "私密分享" shows the file and asks the share engine
// for a link with an access code; each link that arrives pushes "私密链接", which shows the link
// and the code and copies both to the general pasteboard. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/font.h"
#include "platform/graphics/geometry.h"
#include "shell/base/CloudBaseController.h"

class CARespFile;

namespace platform {
struct Notification;
}
namespace platform::ui {
class Button;
class ImageView;
class Label;
}

class PrivateShareViewController : public CloudBaseController {
public:
    static constexpr const char* kNibName = "PrivateShareViewController";

    PrivateShareViewController();
    ~PrivateShareViewController() override;
    static std::shared_ptr<PrivateShareViewController> initPrivateShareview(std::shared_ptr<CARespFile> file);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void btn_Click();
    // The button's action: the first screen asks for the link, the second copies it.
    virtual void btnClickFunction();
    virtual void addNotification();
    virtual void removeNotification();
    void shareLinkNotification(const platform::Notification& note);
    void getShareLink();
    void loadIconImg();
    // The name's extra height over one line.
    double getChangeNameLabelHeigh();

    std::shared_ptr<CARespFile> file;
    std::shared_ptr<platform::ui::View> contentView;
    std::shared_ptr<platform::ui::View> accessCodeView;
    std::shared_ptr<platform::ui::ImageView> fileImage;
    std::shared_ptr<platform::ui::Label> fileName;
    std::shared_ptr<platform::ui::Label> fileUrl;
    std::shared_ptr<platform::ui::Label> fileAccessCode;
    std::shared_ptr<platform::ui::Button> privateSharebtn;
    std::shared_ptr<platform::ui::Label> promptLabel;
    std::optional<platform::Font> contentFont;
    platform::Size fileContentSize;

private:
    std::shared_ptr<void> observer_;
};

class PrivateShareView : public PrivateShareViewController {
public:
    static std::shared_ptr<PrivateShareView> initPrivateShareView(std::shared_ptr<CARespFile> file, const std::string& shareUrl,
                                                                  const std::string& password);
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void btnClickFunction() override;
    void addNotification() override {}
    void removeNotification() override {}

    std::string shareUrl;
    std::string password;
};
