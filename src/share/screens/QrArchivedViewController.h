// "扫码转存": one cloud file or folder with the QR code of its extract link, which a friend scans
// with the app to save the item into the friend's cloud. The screen asks ShareManager for the link,
// waits for the answer about its own file and draws the code, or offers a retry. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/notification_center.h"
#include "shell/base/CloudBaseController.h"

class CARespFile;

namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

class QrArchivedViewController : public CloudBaseController {
public:
    static constexpr const char* kReadyHint = "好友打开Aurin云扫一扫,立即保存文件";
    static constexpr const char* kRetryHint = "点击刷新, 获取二维码~";

    QrArchivedViewController();
    ~QrArchivedViewController() override;
    static std::shared_ptr<QrArchivedViewController> initQrArchivedView(std::shared_ptr<CARespFile> file);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void getShareLink();
    void retryGetQrCode();
    void shareLinkNotification(const platform::Notification& note);
    void addNotification();
    void removeNotification();
    void loadIconImg();
    // The first thumbnail address the item has; empty when none.
    std::string getServiceImageUrl() const;

    std::shared_ptr<CARespFile> file;
    std::shared_ptr<platform::ui::View> fileInfoView;
    std::shared_ptr<platform::ui::ImageView> fileImage;
    std::shared_ptr<platform::ui::Label> fileName;
    std::shared_ptr<platform::ui::Label> fileSize;
    double fileNameHeightLayoutConstraint = 20;
    std::shared_ptr<platform::ui::ImageView> Qrimage;
    std::shared_ptr<platform::ui::Label> tiesLabel;
    std::shared_ptr<platform::ui::Button> retryButton;
    std::shared_ptr<platform::ui::View> currView;

private:
    std::shared_ptr<platform::NotificationCenter::Token> linkObserver_;
};
