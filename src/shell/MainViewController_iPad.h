// The tablet frame's master pane: a column of section buttons (personal space, starred files,
// group spaces, downloaded files, photos, shares, activities, settings) under the user's head
// picture, and beside it a content area whose navigation controller holds the chosen section's
// list. Each section also sets the detail column's tip; photos and activities open full-screen
// modal screens, settings a popover. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CAUserInfoTasks.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/view_controller.h"

class CARespUserInfo;
class CARespUserInfoExt;
class DetailShowViewController_iPad;
class ToolView;

namespace platform::ui {
class Button;
class ImageView;
class NavigationController;
class PopoverController;
class View;
}  // namespace platform::ui

class MainViewController_iPad : public platform::ui::ViewController,
                                public CADelegateGetUserInfo,
                                public CADelegateGetUserInfoExt {
public:
    static constexpr const char* kContentNibName = "UserCustomBarNavationController";
    static constexpr std::int64_t kRootFolderId = -11;
    static constexpr std::int64_t kDownloadedFolderId = -30000;
    static constexpr std::int64_t kPhotoSystemFolderId = -20001;
    static constexpr double kColumnWidth = 80;
    static constexpr double kHeadSize = 50;
    static constexpr double kSectionHeight = 70;
    static constexpr double kTitleAlphaDimmed = 0.6;
    static constexpr std::size_t kSectionCount = 8;
    static constexpr const char* kCloseTitle = "关闭";
    // The section titles in highlight order.
    static const std::vector<std::string>& sectionTitles();

    MainViewController_iPad();
    ~MainViewController_iPad() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Section actions.
    void click_clound();
    void click_heart();
    void click_space();
    void click_download();
    void alreadyDownload();
    void click_photo();
    void click_share();
    void click_square();
    void click_setting();
    void dymiacInfoClick();

    void TranslateCurViewController(const std::shared_ptr<platform::ui::ViewController>& controller);
    void setBtnTitleAplah(std::int64_t index);
    void setContentEdge(const std::vector<std::shared_ptr<platform::ui::Button>>& buttons);
    void getuserinfowithtime();
    void loginFinishedNotification(const platform::Notification& notification);
    void getUserInfoResponse(CloudAPITask& task, std::shared_ptr<CARespUserInfo> userInfo,
                             const CloudAPIError& error) override;
    void getUserInfoExtResponse(CloudAPITask& task, std::shared_ptr<CARespUserInfoExt> userInfoExt,
                                const CloudAPIError& error) override;
    void setUserInfo(const std::shared_ptr<CARespUserInfo>& userInfo);
    void setUserHead(const std::shared_ptr<CARespUserInfoExt>& userInfoExt);
    static double getFirstCellHeight();

    std::shared_ptr<platform::ui::NavigationController> nav;
    std::shared_ptr<DetailShowViewController_iPad> detailViewController;
    std::shared_ptr<platform::ui::View> leftContentView;
    std::shared_ptr<platform::ui::ImageView> tabBgImgView;
    std::shared_ptr<ToolView> toolView;
    std::shared_ptr<platform::ui::Button> personBtn;
    std::shared_ptr<platform::ui::Button> cloudBtn, heartBtn, spaceBtn, downloadBtn, photoBtn, shareBtn, squareBtn,
        setBtn;
    std::int64_t lfTag = 0;
    // The modal screen the photo or activity section presented last.
    std::weak_ptr<platform::ui::ViewController> presentedSection;
    // The address of the head picture asked for last; empty while "man.png" shows.
    std::string headPictureUrl;
    // The settings popover of click_setting.

private:
    void alreadyDownloadBody();
    std::shared_ptr<MainViewController_iPad> self();
    std::vector<std::shared_ptr<platform::ui::Button>> sectionButtons() const;
    void showTip(std::int32_t type);
    void loginFinished(bool withRecord);
    void presentSection(const std::shared_ptr<platform::ui::ViewController>& screen);

    std::shared_ptr<platform::NotificationCenter::Token> loginObserver_;
    std::shared_ptr<platform::NotificationCenter::Token> logoutObserver_;
    // The user the columns were set up for; empty until a sign-in and after a sign-out.
    std::string columnsUser_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
