// The private space on the table-based file managers: the tablet's live private space
// (SecurityListController_iPad over SecurityListController_bk, itself on the tablet file manager)
// and the phone variant (SecurityListController, on the phone file manager). Each asks the gate
// for access when the service finds no safe-access session (the tablet by its code panel, or by the
// binding dialog when no safe mobile is bound; the phone by an inline code view), withholds rows
// until then, and moves selected files out to the root of the personal space. Main thread; the
// timeout notice and the gate's answers move there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/screens/FileManagerController.h"
#include "files/screens/FileManagerViewController_iPad.h"
#include "platform/ui/progress_hud.h"
#include "security/screens/SecurityInputController.h"
#include "security/screens/SecurityModifyViewController.h"
#include "security/screens/SecurityVerify.h"

namespace platform::ui {
class Label;
class TextField;
}  // namespace platform::ui

// What both variants add to their file manager.
template <class Base>
class SecurityListCore : public Base,
                         public SecurityVerifyDelegate,
                         public VerifyViewControllerDelegate {
public:
    using typename Base::BarItems;
    static constexpr std::size_t kUnlockLimit = 200;
    static constexpr std::int64_t kOutFolderId = -11;
    static constexpr const char* kTooMany = "单次最多只能解密200个文件哦~";
    static constexpr const char* kNoSelection = "请选择移出私密空间的文件";

    SecurityListCore(std::int64_t folderId, std::int64_t systemFolderId);
    ~SecurityListCore() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void folderDidChangeNotification(const platform::Notification& note) override;
    void removeFileNotification(const platform::Notification& note) override;
    void moveFileDidFinishNotification(const platform::Notification& note) override;
    BarItems toolbarEditingItems() override;
    void toolbarItemClicked(std::int64_t tag, const platform::ui::Event* event) override;
    void setBarItemEnable() override;
    // The operation tags the selection allows here, in bar order.
    std::vector<std::int64_t> securityOperationTags() const;

    void addAccessTimeoutNotification();
    void removeAccessTimeoutNotification();
    void accessTimeoutNotification();
    virtual void setVerityView() = 0;
    // "空文件夹" when permitted, "没有访问权限" otherwise.
    void setEmptyLabel(bool permitted);
    virtual void processVerifyReturn(bool permitted);
    void processFileUnclock();
    void unlockFiles();
    void showUnlockProcess();
    void hideUnLockProgressWithTip(const std::string& tip);
    void hudWasHidden(platform::ui::ProgressHUD& hud) override;

    // VerifyViewControllerDelegate.
    void getCodeKey() override;
    void sureVerityKey(const std::string& code) override;
    // SecurityVerifyDelegate.
    void SecurityVerifyReturn(int result) override;

    bool bRegTimeOut = false;
    bool bUnlocking = false;
    std::shared_ptr<platform::ui::ProgressHUD> progressHUD;
    // The label over an empty list.
    std::shared_ptr<platform::ui::Label> emptyLabel;

protected:
    std::shared_ptr<SecurityListCore> selfList();
    virtual void afterVerification() = 0;
    std::shared_ptr<void> timeoutToken_;
};

class SecurityListController : public SecurityListCore<FileManagerController> {
public:
    static constexpr double kRowIconX = 25;
    SecurityListController(std::int64_t folderId, std::int64_t systemFolderId);
    static std::shared_ptr<SecurityListController> initLoadFolderId(std::int64_t folderId, std::int64_t systemFolderId);

    void viewDidLoad() override;
    BarItems createRightItems() override { return {}; }
    BarItemPtr createDoubleRightItem() override { return nullptr; }
    void setVerityView() override;
    void hidenCurView();
    void verityBtn_click();
    void sureBtn_Click();
    void updateCell(const std::shared_ptr<ShareFileCell>& cell, const FilePtr& file) override;

    // The inline code view and its outlets.
    std::shared_ptr<platform::ui::View> curView;
    std::shared_ptr<platform::ui::TextField> verityTxt;
    std::shared_ptr<platform::ui::Button> sureBtn;
    std::shared_ptr<platform::ui::View> viewbg;

protected:
    void afterVerification() override;
};

class SecurityListController_bk : public SecurityListCore<FileManagerViewController_iPad> {
public:
    using SecurityListCore::SecurityListCore;
    void viewDidLoad() override;
    void setVerityView() override;
    void SecurityVerifyReturn(int result) override;
    void processVerifyReturn(bool permitted) override;
    // The code panel was cancelled.
    void clickOutOfAreaEvent();

protected:
    void afterVerification() override;
    std::shared_ptr<void> dismissToken_;
};

class SecurityListController_iPad : public SecurityListController_bk, public SecurityModifyViewDelegate {
public:
    SecurityListController_iPad(std::int64_t folderId, std::int64_t systemFolderId);
    static std::shared_ptr<SecurityListController_iPad> initLoadFolderId(std::int64_t folderId,
                                                                         std::int64_t systemFolderId);
    void setVerityView() override;
    void SecurityModifyViewReturn(bool success) override;

    std::shared_ptr<secrityVerifyViewController_iPad> codePanel;
    std::shared_ptr<SecurityModifyViewController> bindingPanel;
};
