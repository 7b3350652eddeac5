// The group-target sheet ("群空间"): the file's header, the user's groups with a tick on each row,
// group buttons, and a row of other ways (phone numbers, e-mail, Weibo, WeChat, the promotion
// accounts). Confirming hands one share per ticked group to the share queue, which waits for a
// running upload. ImmediatelyCmnShareViewController shows a fresh upload and can reopen the camera.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

class CARespFile;
class CARespGetNewGroupSpaceInfo;
class ShareFileCell;
class ShareObject;
class UploadObject;
class WaitHub;
class RemoteImageView;

namespace platform {
struct Notification;
}
namespace platform::ui {
class ActivityIndicatorView;
class Button;
class Label;
class ScrollView;
}  // namespace platform::ui

class CmnShareViewController : public platform::ui::ViewController,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate {
public:
    using Groups = std::vector<std::shared_ptr<CARespGetNewGroupSpaceInfo>>;
    static constexpr double kButtonWidth = 90;
    static constexpr double kButtonHeight = 25;
    static constexpr double kRowStep = 37;

    CmnShareViewController();
    ~CmnShareViewController() override;
    static std::shared_ptr<CmnShareViewController> initWithFileId(std::vector<std::shared_ptr<CARespFile>> files,
                                                                  std::string img, std::string url, std::string cache);
    static std::shared_ptr<CmnShareViewController> initWithUploadObject(std::shared_ptr<UploadObject> upload);
    virtual std::string nibString() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // --- Actions.
    void shareAction() { sureShareMethod(); }
    void sureBtn_Click();
    void spaceBtnAction(const platform::ui::View& sender);
    void clickSelect(const platform::ui::View& sender);
    void moreSpaceAction() { addSpaceBtn(spaceObjs, true); }

    // --- Table.
    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView& tableView, std::int64_t section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& tableView,
                                                                                const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
        return 55;
    }

    // --- Inner operations.
    void GroupSpaceListManagerWithPage(std::int64_t page, std::int64_t size);
    void listGroupSpaceRecode(const platform::Notification& note);
    void clickSelectAtCell(const std::shared_ptr<ShareFileCell>& cell, const platform::ui::IndexPath& indexPath);
    void sureShareMethod();
    void showAddShareWithType(std::int32_t type, const std::shared_ptr<ShareObject>& share);
    void showUploadTip(std::int64_t type);
    void executeShareToBlog();
    void shareToSpecifyType(std::int64_t type);
    void setBtnEnable(bool enable);
    void addSpaceBtn(const Groups& groups, bool isGetMore);
    std::shared_ptr<platform::ui::Button> createSpaceBtnWithRect(const platform::Rect& rect,
                                                                 const std::shared_ptr<CARespGetNewGroupSpaceInfo>& space,
                                                                 bool isOwn);
    // The older list records (with rights) in which the user may write or upload.
    static std::vector<std::shared_ptr<platform::Object>> getCanUploadSpace(const std::vector<std::shared_ptr<platform::Object>>& groups);
    void uploadStateChangedNotification(const platform::Notification& note);
    // The group's name: its folder name, else its group name.
    static std::string groupNameOf(const CARespGetNewGroupSpaceInfo& group);
    // What is shared: the cloud file, else the upload.
    std::shared_ptr<platform::Object> content() const;

    std::shared_ptr<CARespFile> file;
    std::shared_ptr<UploadObject> uploadObject;
    std::string img, imgUrl, cacheUrl;
    Groups spaceObjs;
    std::vector<platform::ui::IndexPath> selectedIndexPaths;
    std::map<std::size_t, std::int64_t> btnSpaceIdDic;
    std::int64_t curShareType = 0;
    std::shared_ptr<platform::ui::ActivityIndicatorView> progressInd;
    std::shared_ptr<WaitHub> t_WaitHub;

    std::shared_ptr<RemoteImageView> imgView;
    std::shared_ptr<platform::ui::Label> imgName, sizelbl, datelbl;
    std::shared_ptr<platform::ui::TableView> myTableView;
    std::shared_ptr<platform::ui::ScrollView> externScrollView;
    std::shared_ptr<platform::ui::View> spaceBtnExternView, otherBtnExternView;
    std::shared_ptr<platform::ui::Button> chinaGoodSoundsBtn, sendButton;

protected:
    explicit CmnShareViewController(std::string nibName);
    void closeHub();
    std::vector<std::shared_ptr<void>> observers_;
};

class ImmediatelyCmnShareViewController : public CmnShareViewController {
public:
    ImmediatelyCmnShareViewController();
    static std::shared_ptr<ImmediatelyCmnShareViewController> initWithUploadObject(std::shared_ptr<UploadObject> upload);
    std::string nibString() const override { return "ImmediatelyCmnShareViewController"; }
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    void pressPhoto();

    std::int64_t fileParentId = 0;
    bool continute = false;
};
