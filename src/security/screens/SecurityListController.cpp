/*
 * Shows the private space as a file list that opens only once the security gate has let the user
 * in. SecurityListCore, a template over the phone's and the tablet's file manager, holds the
 * shared part: session timeouts, gate results, the empty label and moving files out. A timeout
 * leads to setVerityView, where the phone and SecurityListController_iPad each put up their own
 * code entry. The code goes to SecurityVerify, and its result comes back through
 * SecurityVerifyReturn to processVerifyReturn on the main loop. A list that arrives without error
 * also marks the gate as permitted. bUnlocking and progressHUD tie a move out to the notifications
 * that end it.
 */
#include "security/screens/SecurityListController.h"

#include <utility>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPINotifications.h"
#include "UI/CommonUI/popups/UICustomModal.h"
#include "files/FileSystemManager.h"
#include "files/browser/ShareFileCell.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/object.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/Util.h"

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::ControlEvents;
using platform::ui::Label;
using platform::ui::View;

// The third argument names the parent class. The SecurityListCore layer does not appear in this
// chain, so both variants are registered directly under the file manager they extend.
CV_REGISTER_CLASS(SecurityListController, "SecurityListController", "FileManagerController");
CV_REGISTER_CLASS(SecurityListController_bk, "SecurityListController_bk", "FileManagerViewController_iPad");
CV_REGISTER_CLASS(SecurityListController_iPad, "SecurityListController_iPad", "SecurityListController_bk");

namespace {

// The phone's inline code view: a centred panel with the code field, its get-code button and
// confirm.
platform::ui::Nib::Objects buildSecrityVerifyView(const std::shared_ptr<platform::Object>& owner) {
    // Inside the 320-point panel the field spans x 20 to 190 and the get-code button 200 to 300,
    // which leaves a 10-point gap and the same 20-point margins as the confirm button.
    auto root = std::make_shared<View>(Rect{0, 0, 320, 200});
    root->setBackgroundColor(Color::rgb(245, 245, 245));
    auto panel = std::make_shared<View>(Rect{0, 0, 320, 200});
    auto tip = std::make_shared<Label>(Rect{20, 20, 280, 40});
    tip->setText("为了您的文件安全，进入私密空间需要验证安全手机收到的短信验证码");
    tip->setNumberOfLines(0);
    tip->setFont(platform::Font::system(13));
    tip->setTextColor(Color::rgb(102, 102, 102));
    auto field = std::make_shared<platform::ui::TextField>(Rect{20, 72, 170, 40});
    field->setPlaceholder("请输入验证码");
    field->setAccessibilityLabel("验证码");
    field->setBorderStyle(platform::ui::TextBorderStyle::RoundedRect);
    auto get = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect{200, 72, 100, 40});
    get->setTitle("获取验证码");
    get->setTitleColor(SecurityInputController::enableButtonColor(), platform::ui::ControlState::Normal);
    auto sure = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect{20, 130, 280, 40});
    sure->setTitle("确定");
    sure->setTitleColor(Color::white(), platform::ui::ControlState::Normal);
    sure->setBackgroundColor(SecurityInputController::enableButtonColor());
    for (const auto& view : std::vector<std::shared_ptr<View>>{tip, field, get, sure}) panel->addSubview(view);
    root->addSubview(panel);
    // The outlets are filled and the buttons wired for a SecurityListController owner; another
    // owner gets the bare view back.
    if (const auto list = std::dynamic_pointer_cast<SecurityListController>(owner)) {
        list->verityTxt = field;
        list->sureBtn = sure;
        list->viewbg = panel;
        // The list owns this view through curView, and the view owns the buttons. A strong pointer
        // in their handlers would close a cycle and keep the list alive.
        const std::weak_ptr<SecurityListController> weak = list;
        get->addTarget(list, "verityBtn_click:", ControlEvents::TouchUpInside, [weak](auto&, auto*) {
            if (const auto self = weak.lock()) self->verityBtn_click();
        });
        sure->addTarget(list, "sureBtn_Click:", ControlEvents::TouchUpInside, [weak](auto&, auto*) {
            if (const auto self = weak.lock()) self->sureBtn_Click();
        });
    }
    return platform::ui::Nib::Objects{root};
}

// SecurityListController::viewDidLoad instantiates the view by this name, so the two strings must
// stay equal.
CV_REGISTER_NIB("secrityVerifyView", buildSecrityVerifyView);

// On the main thread the work has finished when this returns; from another thread it is only
// queued. Callers must not rely on its effects afterwards, and the work has to hold its own weak
// pointer to the list.
void onMainThread(std::function<void()> work) {
    if (platform::RunLoop::isMainThread())
        work();
    else
        platform::RunLoop::main().post(std::move(work));
}

}  // namespace

// --- What both variants share

template <class Base>
SecurityListCore<Base>::SecurityListCore(std::int64_t folderId, std::int64_t systemFolderId)
    : Base(folderId, systemFolderId) {}

// Covers a list destroyed without viewDidDisappear; after a normal disappearance the flag is
// already clear and the call does nothing.
template <class Base>
SecurityListCore<Base>::~SecurityListCore() {
    removeAccessTimeoutNotification();
}

// Needs the list to be owned by a shared_ptr, so it must not be called from the constructor.
template <class Base>
std::shared_ptr<SecurityListCore<Base>> SecurityListCore<Base>::selfList() {
    return std::dynamic_pointer_cast<SecurityListCore<Base>>(this->shared_from_this());
}

// Leaves the label hidden and a wait indicator running. The indicator is ended by the first folder
// list in folderDidChangeNotification or by setVerityView, whichever comes first.
template <class Base>
void SecurityListCore<Base>::viewDidLoad() {
    this->callSuper(typeid(Base), "viewDidLoad", [&] { Base::viewDidLoad(); });
    this->setTitle("私密空间");
    bUnlocking = false;
    progressHUD.reset();
    if (this->myTableView) this->myTableView->setSeparatorStyle(platform::ui::TableView::SeparatorStyle::None);
    emptyLabel = std::make_shared<Label>(Rect{0, 120, this->view()->bounds().width(), 30});
    emptyLabel->setTextAlignment(platform::TextAlignment::Center);
    emptyLabel->setTextColor(Color::rgb(153, 153, 153));
    emptyLabel->setFont(platform::Font::system(15));
    emptyLabel->setAutoresizingMask(View::FlexibleWidth);
    emptyLabel->setHidden(true);
    this->view()->addSubview(emptyLabel);
    SecurityVerify::instance().showWaitProgress("检测验证码...");
    if (this->fileOperMaskView) this->fileOperMaskView->setHidden(true);
    this->view()->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
}

// Can run again without a disappearance in between; the flag in addAccessTimeoutNotification keeps
// the registration single. The label is set last, from the gate's current state, since access may
// have changed while the list was covered.
template <class Base>
void SecurityListCore<Base>::viewWillAppear(bool animated) {
    addAccessTimeoutNotification();
    this->callSuper(typeid(Base), "viewWillAppear", [&](bool a) { Base::viewWillAppear(a); }, animated);
    if (this->fileOperMaskView) this->fileOperMaskView->setHidden(true);
    setEmptyLabel(SecurityVerify::instance().isPermitted());
}

// A list that is off screen neither reacts to timeouts nor receives gate results. viewWillAppear
// restores the timeout observer, while the delegate comes back with the next getCodeKey or
// sureVerityKey.
template <class Base>
void SecurityListCore<Base>::viewDidDisappear(bool animated) {
    this->callSuper(typeid(Base), "viewDidDisappear", [&](bool a) { Base::viewDidDisappear(a); }, animated);
    removeAccessTimeoutNotification();
    SecurityVerify::instance().setDelegate(nullptr);
}

template <class Base>
void SecurityListCore<Base>::addAccessTimeoutNotification() {
    if (bRegTimeOut) return;
    bRegTimeOut = true;
    const std::weak_ptr<SecurityListCore> weak = selfList();
    // The handler moves to the main loop because setVerityView changes views. The weak pointer is
    // locked only when the posted work runs, so a list destroyed in the meantime is skipped.
    timeoutToken_ = platform::NotificationCenter::defaultCenter().observe(
        CASafeAccessLoginTimeoutNotification, nullptr, [weak](const platform::Notification&) {
            platform::RunLoop::main().post([weak] {
                if (const auto self = weak.lock()) self->accessTimeoutNotification();
            });
        });
}

// Safe to call repeatedly: token and flag are cleared together, so a later
// addAccessTimeoutNotification registers afresh.
template <class Base>
void SecurityListCore<Base>::removeAccessTimeoutNotification() {
    if (!bRegTimeOut) return;
    timeoutToken_.reset();
    bRegTimeOut = false;
}

template <class Base>
void SecurityListCore<Base>::accessTimeoutNotification() {
    setVerityView();
}

// Without permission the label shows only over an empty list: with 3 files it stays hidden, with
// none it reads as no access. With permission it is hidden in both cases. Does nothing before
// viewDidLoad has made the label.
template <class Base>
void SecurityListCore<Base>::setEmptyLabel(bool permitted) {
    if (!emptyLabel) return;
    emptyLabel->setText(permitted ? "空文件夹" : "没有访问权限");
    if (permitted) emptyLabel->setHidden(true);
    else emptyLabel->setHidden(!this->fileLists.empty());
}

template <class Base>
void SecurityListCore<Base>::folderDidChangeNotification(const platform::Notification& note) {
    // The store announces the private space's lists with the folder's own system folder (0).
    const std::int64_t system = note.userInfo.at(FSMSystemFolderIdKey).toInt(1);
    // With currentSFolderId 5, a note for this folder id counts when its system folder is 5 or 0,
    // but not when it is 7. Notes for other folders still reach the base class, yet change nothing
    // about access here.
    const bool ours = note.userInfo.at(FSMObjectKey).toInt(1) == this->currentFolderId &&
                      (system == this->currentSFolderId || system == 0);
    const auto error = note.userInfo.at(FSMErrorKey).asObject<FSMErrorObject>();
    Base::folderDidChangeNotification(note);
    if (!ours) return;
    const std::weak_ptr<SecurityListCore> weak = selfList();
    const bool failed = error && error->error.code != 0;
    // Queued or run after the base class has handled the note, and on the main thread because it
    // touches the bar, the code view and the label.
    onMainThread([weak, failed] {
        const auto self = weak.lock();
        if (!self) return;
        SecurityVerify::instance().hideWaitProgress();
        self->afterVerification();
        // Only a list the service gave without error shows that access was granted.
        if (!failed) SecurityVerify::instance().setPermitted();
        // Read after setPermitted, so the first good list already gets the permitted label.
        self->setEmptyLabel(SecurityVerify::instance().isPermitted());
    });
}

// The gate receives the list itself as delegate, so the outcome of the request returns through
// SecurityVerifyReturn.
template <class Base>
void SecurityListCore<Base>::getCodeKey() {
    SecurityVerify::instance().verifySecurity(std::dynamic_pointer_cast<SecurityVerifyDelegate>(selfList()));
}

template <class Base>
void SecurityListCore<Base>::sureVerityKey(const std::string& code) {
    auto& gate = SecurityVerify::instance();
    // The delegate is set again before the login because viewDidDisappear clears it; otherwise the
    // answer to this code could find no receiver.
    gate.setDelegate(std::dynamic_pointer_cast<SecurityVerifyDelegate>(selfList()));
    gate.loginSecurity(code);
}

// Always posts, even from the main thread, so the gate's call returns before the list changes.
// kPermitted is the one result that counts as access; other values are handled as a refusal.
template <class Base>
void SecurityListCore<Base>::SecurityVerifyReturn(int result) {
    const std::weak_ptr<SecurityListCore> weak = selfList();
    platform::RunLoop::main().post([weak, result] {
        if (const auto self = weak.lock()) self->processVerifyReturn(result == SecurityVerify::kPermitted);
    });
}

// On permission it reloads the list and lets the variant restore its bar. On refusal it empties
// the list and redraws the table, so that no file names from the earlier session stay visible.
template <class Base>
void SecurityListCore<Base>::processVerifyReturn(bool permitted) {
    this->doneLoadingTableViewData(this->fileLists.size());
    setEmptyLabel(permitted);
    if (permitted) {
        this->reloadTableViewDataSource(false);
        afterVerification();
        return;
    }
    this->fileLists.clear();
    if (this->myTableView) this->myTableView->reloadData();
    // Repeated because the label depends on the list being empty. With 3 files loaded, the call
    // above hides it; after the clear, this one shows it.
    setEmptyLabel(false);
}

// --- Moving files out

template <class Base>
std::vector<std::int64_t> SecurityListCore<Base>::securityOperationTags() const {
    const auto files = this->getSelectFiles();
    std::vector<std::int64_t> tags;
    using FSM = FileSystemManager;
    if (!files.empty()) {
        if (FSM::canShareFiles(&files)) tags.push_back(FileBrowserController::kOpShare);
        if (FSM::canDownload(&files)) tags.push_back(FileBrowserController::kOpDownload);
        // 1 offers starring and 2 offers unstarring, never both; another value offers neither.
        switch (FSM::canStarLabel(&files)) {
        case 1: tags.push_back(FileBrowserController::kOpStar); break;
        case 2: tags.push_back(FileBrowserController::kOpUnstar); break;
        default: break;
        }
        if (FSM::canDecryptFiles(&files, this->currentFolderId)) tags.push_back(FileBrowserController::kOpUnlock);
        tags.push_back(FileBrowserController::kOpMove);
        if (FSM::canRenameFile(&files)) tags.push_back(FileBrowserController::kOpRename);
        if (FSM::canCreateGroupSpace(&files) != 0) tags.push_back(FileBrowserController::kOpCreateGroupSpace);
        if (FSM::canDeleteFiles(&files)) tags.push_back(FileBrowserController::kOpDelete);
        if (FSM::canDlnaFiles(&files)) tags.push_back(FileBrowserController::kOpDlna);
        if (FSM::canCutFiles(&files)) tags.push_back(FileBrowserController::kOpCut);
        if (FSM::canCopyFiles(&files)) tags.push_back(FileBrowserController::kOpCopy);
    }
    if (FSM::instance().canPasteFilesToFolder(this->currentFolderId, this->currentSFolderId))
        tags.push_back(FileBrowserController::kOpPaste);
    // With 3 of 5 rows selected the tag is kOpSelectAll; with 5 of 5 it is the next number,
    // kOpSelectAll + 1.
    tags.push_back(this->selectedIndexPaths.size() < this->fileLists.size() ? FileBrowserController::kOpSelectAll
                                                                           : FileBrowserController::kOpSelectAll + 1);
    return tags;
}

template <class Base>
void SecurityListCore<Base>::setBarItemEnable() {
    this->addOptionItems(securityOperationTags());
}

template <class Base>
typename SecurityListCore<Base>::BarItems SecurityListCore<Base>::toolbarEditingItems() {
    // The centre item moves files out of the private space instead of into it.
    return this->toolbarItemsWithLeftImgNameCenterImgName("toolbar_baseoperation.png", "toolbar_outsecurity.png",
                                                          std::nullopt);
}

// The unlock tag is handled here and must not go on to the base class as well; the other tags do.
template <class Base>
void SecurityListCore<Base>::toolbarItemClicked(std::int64_t tag, const platform::ui::Event* event) {
    if (tag == FileBrowserController::kOpUnlock) {
        processFileUnclock();
        return;
    }
    Base::toolbarItemClicked(tag, event);
}

template <class Base>
void SecurityListCore<Base>::processFileUnclock() {
    if (this->selectedIndexPaths.empty()) {
        auto alert = std::make_shared<platform::ui::AlertView>("", kNoSelection, "确定");
        alert->show();
        return;
    }
    // Set before unlockFiles, which clears it again if the move can't start. The notifications
    // that end the move look at this flag to tell it from an ordinary delete or move.
    bUnlocking = true;
    showUnlockProcess();
    unlockFiles();
}

// Without a main window there is no indicator, and the move still runs; hideUnLockProgressWithTip
// accepts the missing one.
template <class Base>
void SecurityListCore<Base>::showUnlockProcess() {
    const auto window = Util::mainWindow();
    if (!window) return;
    progressHUD = std::make_shared<platform::ui::ProgressHUD>(std::static_pointer_cast<View>(window));
    window->addSubview(progressHUD);
    progressHUD->setLabelText("正在把文件移出私密空间");
    // The list has to be the delegate for hudWasHidden to remove the indicator and let go of it.
    progressHUD->setDelegate(std::static_pointer_cast<FileBrowserController>(selfList()));
    progressHUD->show(true);
}

// Moves the selection out as a cut followed by a paste into kOutFolderId within the same system
// folder. Exactly kUnlockLimit files still pass; one more ends the attempt with a toast. Success
// here means only that the move has started: removeFileNotification or
// moveFileDidFinishNotification reports how it ended.
template <class Base>
void SecurityListCore<Base>::unlockFiles() {
    const auto files = this->getSelectFiles();
    if (files.size() > kUnlockLimit) {
        bUnlocking = false;
        if (progressHUD) {
            progressHUD->removeFromSuperview();
            progressHUD.reset();
        }
        if (const auto window = Util::mainWindow()) platform::ui::ToastOverlay::makeToast(window, kTooMany, 1.5, "bottom");
        return;
    }
    auto& manager = FileSystemManager::instance();
    bool started = false;
    if (manager.cutFiles(&files, this->currentFolderId, this->currentSFolderId)) {
        // The selected rows are copied only after the cut was accepted, and before the paste,
        // whose notifications may arrive once it starts.
        this->indexPaths_copy.clear();
        for (const auto& path : this->selectedIndexPaths) this->indexPaths_copy.push_back(path.row);
        started = manager.pasteFilesToFolder(kOutFolderId, this->currentSFolderId);
    }
    if (!started) {
        bUnlocking = false;
        hideUnLockProgressWithTip("操作失败");
    }
}

// Files leaving this folder is what marks a move out as successful. The flag is tested on the main
// thread and cleared at once, so a plain delete shows no tip and a second note doesn't repeat it.
template <class Base>
void SecurityListCore<Base>::removeFileNotification(const platform::Notification& note) {
    Base::removeFileNotification(note);
    const std::weak_ptr<SecurityListCore> weak = selfList();
    onMainThread([weak] {
        const auto self = weak.lock();
        if (!self || !self->bUnlocking) return;
        self->bUnlocking = false;
        self->hideUnLockProgressWithTip("操作成功");
    });
}

// Handles failures only. Code 0, or a note without an error object, returns early because success
// is reported by removeFileNotification. Code 1000 gets its own tip and also ends a move into the
// private space, tracked by bLockingFiles.
template <class Base>
void SecurityListCore<Base>::moveFileDidFinishNotification(const platform::Notification& note) {
    const auto error = note.userInfo.at(FSMFileOperatorResultKey).asObject<FSMErrorObject>();
    const std::int64_t code = error ? error->error.code : 0;
    if (code == 0) return;
    if (code == 1000) {
        this->bLockingFiles = false;
        this->hideWaitProgressWithTip("文件已经存在");
        if (bUnlocking) {
            bUnlocking = false;
            hideUnLockProgressWithTip("文件已经存在");
        }
        return;
    }
    bUnlocking = false;
    hideUnLockProgressWithTip("操作失败");
}

// Swaps the spinner for an empty custom view so that just the tip remains, then hides after a
// delay of 1.0. progressHUD stays set until hudWasHidden.
template <class Base>
void SecurityListCore<Base>::hideUnLockProgressWithTip(const std::string& tip) {
    if (!progressHUD) return;
    progressHUD->setMode(platform::ui::ProgressHUD::Mode::CustomView);
    progressHUD->setCustomView(std::make_shared<View>());
    progressHUD->setLabelText(tip);
    progressHUD->hide(true, 1.0);
}

template <class Base>
void SecurityListCore<Base>::hudWasHidden(platform::ui::ProgressHUD& hud) {
    // The base class has indicators of its own with this list as delegate, so the address decides
    // whose it is.
    if (&hud != progressHUD.get()) {
        Base::hudWasHidden(hud);
        return;
    }
    // Removal comes before the reset: progressHUD may be the last owner, and hud would then refer
    // to a destroyed object.
    hud.removeFromSuperview();
    progressHUD.reset();
}

// The template's members are defined in this .cpp, so other units can link only against the bases
// instantiated here. A further base class needs its own line.
template class SecurityListCore<FileManagerController>;
template class SecurityListCore<FileManagerViewController_iPad>;

// --- The phone variant

SecurityListController::SecurityListController(std::int64_t folderId, std::int64_t systemFolderId)
    : SecurityListCore(folderId, systemFolderId) {}

// Creates the list in a shared_ptr, which viewDidLoad and selfList need for shared_from_this.
std::shared_ptr<SecurityListController> SecurityListController::initLoadFolderId(std::int64_t folderId,
                                                                                std::int64_t systemFolderId) {
    return std::make_shared<SecurityListController>(folderId, systemFolderId);
}

// Builds the code view and fills verityTxt, sureBtn and viewbg, but doesn't show it; setVerityView
// adds it when a code is needed.
void SecurityListController::viewDidLoad() {
    callSuper(typeid(SecurityListCore), "viewDidLoad", [&] { SecurityListCore::viewDidLoad(); });
    curView = platform::ui::Nib::instantiate<View>("secrityVerifyView", shared_from_this());
}

// Clears the bar buttons first, so file actions are out of reach until afterVerification puts them
// back. The frame is taken anew each time because the bounds may have changed: on a 375-point view
// the 320-point panel starts at x 27.5, at the top.
void SecurityListController::setVerityView() {
    SecurityVerify::instance().hideWaitProgress();
    navigationItem()->setRightBarButtonItems({});
    if (!curView) return;
    curView->setFrame(view()->bounds());
    const auto size = viewbg->frame().size;
    viewbg->setFrame({(view()->bounds().width() - size.width) / 2, 0, size.width, size.height});
    view()->addSubview(curView);
}

void SecurityListController::hidenCurView() {
    if (curView) curView->removeFromSuperview();
}

void SecurityListController::verityBtn_click() { getCodeKey(); }

// An empty code is stopped here and never reaches the gate. Length is not checked.
void SecurityListController::sureBtn_Click() {
    if (verityTxt->text().empty()) {
        auto alert = std::make_shared<platform::ui::AlertView>("", "验证码不能为空", "确定");
        alert->show();
        return;
    }
    verityTxt->resignFirstResponder();
    sureVerityKey(verityTxt->text());
}

void SecurityListController::afterVerification() {
    hidenCurView();
    if (fileOperMaskView) fileOperMaskView->setHidden(true);
    navigationItem()->setRightBarButtonItems(FileManagerController::createRightItems());
}

void SecurityListController::updateCell(const std::shared_ptr<ShareFileCell>& cell, const FilePtr& file) {
    // The base class fills the cell first; the icon position and hidden star set below would
    // otherwise be overwritten.
    SecurityListCore::updateCell(cell, file);
    if (!cell || !file) return;
    // Rows here carry no star and their icon sits further in.
    Rect icon = cell->iconView->frame();
    icon.origin.x = kRowIconX;
    cell->iconView->setFrame(icon);
    cell->startFavorite->setHidden(true);
}

// --- The tablet variant

void SecurityListController_bk::viewDidLoad() {
    callSuper(typeid(SecurityListCore), "viewDidLoad", [&] { SecurityListCore::viewDidLoad(); });
    view()->setBackgroundColor(Color::clear());
    const std::weak_ptr<SecurityListController_bk> weak =
        std::static_pointer_cast<SecurityListController_bk>(shared_from_this());
    // The code panel's dismissal arrives as a notification, not a delegate call. The weak pointer
    // keeps the observer from holding the list.
    dismissToken_ = platform::NotificationCenter::defaultCenter().observe(
        secrityVerifyViewController_iPad::kDismissNotification, nullptr, [weak](const platform::Notification&) {
            if (const auto self = weak.lock()) self->clickOutOfAreaEvent();
        });
}

void SecurityListController_bk::setVerityView() { SecurityVerify::instance().hideWaitProgress(); }

// A refusal ends here, so the code panel stays up for another try and the list is left as it was.
void SecurityListController_bk::SecurityVerifyReturn(int result) {
    if (result != SecurityVerify::kPermitted) return;
    SecurityListCore::SecurityVerifyReturn(result);
}

void SecurityListController_bk::processVerifyReturn(bool permitted) {
    // Permission can also arrive with no modal on screen, so the stack is checked before
    // dismissing.
    if (!UICustomModalManager::instance().modalVCArr().empty()) CustomModal::dismissCustomModal();
    // The panels hold this list as their delegate.
    if (const auto pad = dynamic_cast<SecurityListController_iPad*>(this)) {
        // The list owns the code panel and the panel's delegate is a shared_ptr back to the list.
        // Dropping the panel breaks that cycle; otherwise neither would be freed.
        pad->codePanel.reset();
        pad->bindingPanel.reset();
    }
    SecurityListCore::processVerifyReturn(permitted);
}

// Runs when the panel is dismissed without a permitted result having closed it first. Releases the
// panel for the same ownership reason as processVerifyReturn and puts the no-access text on view.
void SecurityListController_bk::clickOutOfAreaEvent() {
    progressInd()->stopAnimating();
    if (const auto pad = dynamic_cast<SecurityListController_iPad*>(this)) pad->codePanel.reset();
    if (!emptyLabel) return;
    emptyLabel->setText("无访问权限");
    emptyLabel->setHidden(false);
}

// Unlike the phone, the tablet shows fileOperMaskView once access is given and uses one combined
// bar item.
void SecurityListController_bk::afterVerification() {
    if (fileOperMaskView) fileOperMaskView->setHidden(false);
    navigationItem()->setRightBarButtonItem(createDoubleRightItem());
}

SecurityListController_iPad::SecurityListController_iPad(std::int64_t folderId, std::int64_t systemFolderId)
    : SecurityListController_bk(folderId, systemFolderId) {}

std::shared_ptr<SecurityListController_iPad> SecurityListController_iPad::initLoadFolderId(std::int64_t folderId,
                                                                                          std::int64_t systemFolderId) {
    return std::make_shared<SecurityListController_iPad>(folderId, systemFolderId);
}

void SecurityListController_iPad::setVerityView() {
    SecurityVerify::instance().hideWaitProgress();
    const auto ext = APIUtil::getUserInfoExt();
    // Missing user info is treated like an empty safe mobile: both lead to the binding panel,
    // since a code needs a number to go to.
    if (ext && !ext->safeMobile.empty()) {
        codePanel = std::make_shared<secrityVerifyViewController_iPad>();
        // Set before the panel is shown, so its buttons have a receiver from the start.
        codePanel->delegate = std::dynamic_pointer_cast<VerifyViewControllerDelegate>(shared_from_this());
        CustomModal::showCustomModal(codePanel, false, true);
        return;
    }
    // A safe mobile is bound first.
    bindingPanel = SecurityModifyViewController::init();
    bindingPanel->show(std::dynamic_pointer_cast<SecurityModifyViewDelegate>(shared_from_this()));
}

void SecurityListController_iPad::SecurityModifyViewReturn(bool success) {
    // Keeps the list alive through the reset below, because the binding panel holds the list and
    // may be its last owner.
    const auto keep = shared_from_this();
    bindingPanel.reset();
    // A successful binding counts as permission and follows the same path as an accepted code.
    SecurityVerifyReturn(success ? SecurityVerify::kPermitted : SecurityVerify::kRefused);
}
