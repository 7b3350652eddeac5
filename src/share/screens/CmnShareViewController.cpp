/*
 * Shows one cloud file or one upload and shares it to group spaces, contacts, social services or
 * promotion accounts. The groups requested in viewDidLoad arrive by notification and fill both the
 * table and the quick buttons; ticked rows are shared together on confirmation, while a quick
 * button shares at once. Groups, contacts and accounts go through a ShareObject to ShareManager.
 * Tags 4, 5 and 6 need a finished cloud file, so the chosen tag waits in curShareType until the
 * upload is done. The derived sheet adds a button that dismisses it and then starts the camera.
 */
#include "share/screens/CmnShareViewController.h"

#include <algorithm>
#include <cmath>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAClientTasks.h"
#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "UI/CommonUI/popups/UICustomModal.h"
#include "UI/CommonUI/popups/WaitHub.h"
#include "UI/CommonUI/widgets/ProgressViews.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "discovery/ActionList.h"
#include "files/browser/BaseFileController.h"
#include "files/browser/HandOffScreens.h"
#include "files/browser/ShareFileCell.h"
#include "groupspace/GroupSpaceListManager.h"
#include "groupspace/GroupSpaceNotifications.h"
#include "groupspace/GroupSpacePosting.h"
#include "platform/device/device.h"
#include "platform/foundation/date.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/scroll_view.h"
#include "share/ShareManager.h"
#include "share/ShareObject.h"
#include "share/ShareToasts.h"
#include "share/SocialSenders.h"
#include "share/screens/AddContactController.h"
#include "share/screens/MicroblogShare.h"
#include "storage/Util.h"
#include "transfer/engine/UploadManager.h"
#include "transfer/engine/UploadObject.h"
#include "transfer/hub/TransferListManager.h"

CV_REGISTER_CLASS(CmnShareViewController, "CmnShareViewController", "UIViewController");
CV_REGISTER_CLASS(ImmediatelyCmnShareViewController, "ImmediatelyCmnShareViewController", "CmnShareViewController");

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::View;

namespace {

// The tag is both the case taken in spaceBtnAction and the ShareType of the object made there, so
// a new entry needs a case in that switch.
struct OtherWay {
    std::int64_t tag;
    const char* title;
};
// Six entries fill two rows of three, which is the height of the view that holds them; a seventh
// would need a taller view.
const OtherWay kOtherWays[] = {{2, "手机号"}, {3, "邮箱"}, {4, "微博"}, {5, "微信"}, {6, "朋友圈"}, {10, "活动推广"}};

std::shared_ptr<platform::ui::Label> headerLabel(const Rect& frame, double size, Color colour) {
    auto label = std::make_shared<platform::ui::Label>(frame);
    label->setFont(platform::Font::system(size));
    label->setTextColor(colour);
    return label;
}

// The header (icon, name, size, date), the group table, and a scroll area with the group buttons
// over the other ways, then the confirm button.
platform::ui::Nib::Objects buildGroupSheet(const std::shared_ptr<platform::Object>& owner, double width, double height) {
    // With an owner of another class the views are still built, but no outlet is set and no button
    // gets an action.
    const auto sheet = std::dynamic_pointer_cast<CmnShareViewController>(owner);
    auto root = std::make_shared<View>(Rect(0, 0, width, height));
    root->setBackgroundColor(Color::white());
    auto icon = std::make_shared<RemoteImageView>(Rect(12, 10, 50, 50));
    root->addSubview(icon);
    auto name = headerLabel(Rect(72, 12, width - 84, 20), 15, Color::black());
    auto size = headerLabel(Rect(72, 38, 90, 16), 12, Color::white(0.5));
    auto date = headerLabel(Rect(166, 38, 120, 16), 12, Color::white(0.5));
    for (const auto& label : {name, size, date}) root->addSubview(label);
    const double tableTop = 70;
    const double lowerHeight = 150;
    const double sureHeight = 52;
    // The table takes what the fixed parts leave: 504 - 70 - 150 - 52 = 232 on the phone, 308 at a
    // height of 580. It also absorbs a later resize, while the parts below keep their height and
    // stay at the bottom.
    auto table = std::make_shared<platform::ui::TableView>(Rect(0, tableTop, width, height - tableTop - lowerHeight - sureHeight));
    table->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->addSubview(table);
    auto lower = std::make_shared<platform::ui::ScrollView>(Rect(0, height - lowerHeight - sureHeight, width, lowerHeight));
    lower->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    lower->setBackgroundColor(Color::white(0.97));
    root->addSubview(lower);
    // Room for one row until the list arrives; addSpaceBtn then sets the real height and moves the
    // other ways down.
    auto groups = std::make_shared<View>(Rect(0, 8, width, CmnShareViewController::kRowStep));
    lower->addSubview(groups);
    auto others = std::make_shared<View>(Rect(0, groups->frame().maxY() + 15, width, 2 * CmnShareViewController::kRowStep));
    lower->addSubview(others);
    std::shared_ptr<Button> promotion;
    std::size_t index = 0;
    for (const auto& way : kOtherWays) {
        // Three columns, 102 apart, starting at 12: index 4 is column 1 of row 1, so x is 114 and
        // y is one kRowStep. The division for the row must be done on integers, before the cast,
        // or y would land between rows.
        const double x = static_cast<double>(index % 3) * 102 + 12;
        const double y = static_cast<double>(index / 3) * CmnShareViewController::kRowStep;
        auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom,
                                               Rect(x, y, CmnShareViewController::kButtonWidth, CmnShareViewController::kButtonHeight));
        button->setTag(way.tag);
        button->setTitle(way.title);
        button->setTitleColor(Color::white(0.25));
        button->titleLabel()->setFont(platform::Font::system(13));
        button->setBackgroundColor(Color::white());
        button->layer()->setCornerRadius(5);
        button->layer()->setBorderWidth(1);
        button->layer()->setBorderColor(Color::white(0.82));
        if (sheet) {
            // The sheet owns the button through its views, so the callback holds the sheet weakly
            // to avoid a cycle.
            const std::weak_ptr<CmnShareViewController> weak = sheet;
            button->addAction("spaceBtnAction:", platform::ui::ControlEvents::TouchUpInside,
                              [weak](platform::ui::Control& sender, const platform::ui::Event*) {
                                  if (const auto self = weak.lock()) self->spaceBtnAction(sender);
                              });
        }
        // Kept apart so that viewDidLoad can give this one button its own colours.
        if (way.tag == 10) promotion = button;
        others->addSubview(button);
        ++index;
    }
    auto sure = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(20, height - sureHeight + 8, width - 40, 36));
    sure->setTitle("确定分享");
    sure->setTitleColor(Color::white());
    sure->setBackgroundColor(Color::rgb(10, 132, 203));
    sure->layer()->setCornerRadius(5);
    sure->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    root->addSubview(sure);
    if (sheet) {
        sheet->imgView = icon;
        sheet->imgName = name;
        sheet->sizelbl = size;
        sheet->datelbl = date;
        sheet->myTableView = table;
        sheet->externScrollView = lower;
        sheet->spaceBtnExternView = groups;
        sheet->otherBtnExternView = others;
        sheet->chinaGoodSoundsBtn = promotion;
        const std::weak_ptr<CmnShareViewController> weak = sheet;
        sure->addAction("sureBtn_Click:", platform::ui::ControlEvents::TouchUpInside,
                        [weak](platform::ui::Control&, const platform::ui::Event*) {
                            if (const auto self = weak.lock()) self->sureBtn_Click();
                        });
    }
    return platform::ui::Nib::Objects{root};
}
// Phone and tablet share one builder, so a layout change reaches both. The two names are the ones
// the default constructor and nibString choose between.
CV_REGISTER_NIB("CmnShareViewController", [](const auto& owner) { return buildGroupSheet(owner, 320, 504); });
CV_REGISTER_NIB("CmnShareViewController_iPad", [](const auto& owner) { return buildGroupSheet(owner, 540, 580); });
// The common sheet plus one button. The owner also passes the builder's cast to the base class, so
// the common outlets are already set when the button is added.
CV_REGISTER_NIB("ImmediatelyCmnShareViewController", [](const auto& owner) {
    auto objects = buildGroupSheet(owner, 320, 504);
    const auto sheet = std::dynamic_pointer_cast<ImmediatelyCmnShareViewController>(owner);
    if (!objects.empty() && sheet) {
        const auto root = std::dynamic_pointer_cast<View>(objects.front());
        auto next = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(230, 20, 80, 30));
        next->setTitle("继续拍照");
        next->setTitleColor(Color::rgb(10, 132, 203));
        const std::weak_ptr<ImmediatelyCmnShareViewController> weak = sheet;
        next->addAction("pressPhoto:", platform::ui::ControlEvents::TouchUpInside,
                        [weak](platform::ui::Control&, const platform::ui::Event*) {
                            if (const auto self = weak.lock()) self->pressPhoto();
                        });
        if (root) root->addSubview(next);
    }
    return objects;
});

}  // namespace

// Makes the same choice as nibString, which is a member and cannot be called before the object
// exists; change both together.
CmnShareViewController::CmnShareViewController()
    : CmnShareViewController(platform::Device::isTablet() ? "CmnShareViewController_iPad" : "CmnShareViewController") {}

CmnShareViewController::CmnShareViewController(std::string nibName) : ViewController(std::move(nibName)) {}

// The observers live as long as the sheet, not as long as it is visible. Their callbacks hold weak
// pointers, so one that comes during destruction does nothing.
CmnShareViewController::~CmnShareViewController() {
    if (progressInd) progressInd->stopAnimating();
    observers_.clear();
}

std::string CmnShareViewController::nibString() const {
    return platform::Device::isTablet() ? "CmnShareViewController_iPad" : "CmnShareViewController";
}

// Only the first file is used; an empty list leaves file null. The image name and the URL are
// alternatives, and viewDidLoad prefers the name.
std::shared_ptr<CmnShareViewController> CmnShareViewController::initWithFileId(std::vector<std::shared_ptr<CARespFile>> files,
                                                                               std::string img, std::string url,
                                                                               std::string cache) {
    auto sheet = std::make_shared<CmnShareViewController>();
    if (!files.empty()) sheet->file = files.front();
    sheet->img = std::move(img);
    sheet->imgUrl = std::move(url);
    sheet->cacheUrl = std::move(cache);
    return sheet;
}

// The upload may still be running. ShareManager is given the upload itself, whereas the social
// ways wait for its finished file.
std::shared_ptr<CmnShareViewController> CmnShareViewController::initWithUploadObject(std::shared_ptr<UploadObject> upload) {
    auto sheet = std::make_shared<CmnShareViewController>();
    sheet->uploadObject = std::move(upload);
    return sheet;
}

// The folder name wins if it has text, then the group name; with neither the title is empty.
std::string CmnShareViewController::groupNameOf(const CARespGetNewGroupSpaceInfo& group) {
    if (!Util::isEmptyStr(group.folderName)) return *group.folderName;
    return group.groupName.value_or("");
}

// The cloud file wins over the upload; null when the sheet has neither.
std::shared_ptr<platform::Object> CmnShareViewController::content() const {
    if (file) return file;
    return uploadObject;
}

void CmnShareViewController::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    if (chinaGoodSoundsBtn) {
        chinaGoodSoundsBtn->layer()->setCornerRadius(5);
        chinaGoodSoundsBtn->layer()->setMasksToBounds(true);
        chinaGoodSoundsBtn->layer()->setBorderWidth(1);
        chinaGoodSoundsBtn->layer()->setBorderColor(Color::rgb(224, 204, 203));
        chinaGoodSoundsBtn->setBackgroundColor(Color::rgb(251, 231, 230));
    }
    const std::weak_ptr<CmnShareViewController> weak = std::static_pointer_cast<CmnShareViewController>(shared_from_this());
    auto& centre = platform::NotificationCenter::defaultCenter();
    // Both observers are registered before the group list is requested further down, so that the
    // answer cannot be missed. Since they stay after the sheet is covered by another screen, an
    // upload that ends meanwhile is still handled.
    observers_.push_back(centre.observe(UMUploadStateChangedNotification, nullptr, [weak](const platform::Notification& note) {
        if (const auto self = weak.lock()) self->uploadStateChangedNotification(note);
    }));
    setTitle("群空间");
    if (const auto nav = navigationController()) {
        nav->navigationBar()->setTranslucent(false);
        nav->setNavigationBarHidden(false, false);
    }
    observers_.push_back(centre.observe(NEWLISTGROUPSPACENOTIFICATION, nullptr, [weak](const platform::Notification& note) {
        if (const auto self = weak.lock()) self->listGroupSpaceRecode(note);
    }));
    progressInd = std::make_shared<platform::ui::ActivityIndicatorView>(platform::ui::ActivityIndicatorViewStyle::Gray);
    progressInd->setFrame(Rect(0, 0, 20, 20));
    progressInd->setCenter({view()->bounds().midX(), view()->bounds().midY()});
    progressInd->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin | View::FlexibleTopMargin |
                                     View::FlexibleBottomMargin);
    progressInd->setHidesWhenStopped(true);
    view()->addSubview(progressInd);
    // Runs until listGroupSpaceRecode gets an answer, good or bad, or until the sheet leaves the
    // screen.
    progressInd->startAnimating();
    GroupSpaceListManagerWithPage(1, 1000);

    if (file) {
        if (imgView) {
            // A named image is used in preference to the URL; with neither the icon stays empty.
            if (!img.empty())
                imgView->setImage(platform::Image::named(img));
            else if (!imgUrl.empty())
                imgView->loadImageFromURLWithCacheURL(imgUrl, cacheUrl);
        }
        if (imgName) imgName->setText(file->fileName);
        if (sizelbl) sizelbl->setText(BaseFileController::formatFileSize(file->fileSize).value_or(""));
        if (datelbl && file->createDate) datelbl->setText(platform::DateFormatter("yyyy-MM-dd").string(*file->createDate));
    } else if (uploadObject && imgView) {
        // An upload shows only its thumbnail; the name, size and date labels stay blank.
        imgView->setImage(uploadObject->getThumbnail());
    }
    selectedIndexPaths.clear();
    if (myTableView) {
        const auto self = std::static_pointer_cast<CmnShareViewController>(shared_from_this());
        myTableView->setDataSource(self);
        myTableView->setDelegate(self);
    }
    // The tablet has no send button, so sendButton stays null there and clickSelectAtCell checks
    // it. It starts disabled because nothing is ticked yet; clickSelectAtCell then keeps it in
    // step with the ticks.
    if (!platform::Device::isTablet()) {
        sendButton = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 37, 37));
        sendButton->setImage(platform::Image::named("send.png"));
        sendButton->setAccessibilityLabel("发送");
        sendButton->addAction("shareAction", platform::ui::ControlEvents::TouchUpInside,
                              [weak](platform::ui::Control&, const platform::ui::Event*) {
                                  if (const auto self = weak.lock()) self->shareAction();
                              });
        sendButton->setEnabled(false);
        navigationItem()->setRightBarButtonItem(std::make_shared<platform::ui::BarButtonItem>(sendButton));
    }
}

void CmnShareViewController::viewWillAppear(bool animated) {
    callSuper(typeid(ViewController), "viewWillAppear", [&](bool a) { ViewController::viewWillAppear(a); }, animated);
    if (const auto nav = navigationController()) nav->navigationBar()->setTintColor(Color::rgb(184, 206, 228));
    if (myTableView) myTableView->setSeparatorStyle(platform::ui::TableView::SeparatorStyle::None);
}

void CmnShareViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(ViewController), "viewWillDisappear", [&](bool a) { ViewController::viewWillDisappear(a); }, animated);
    if (progressInd) progressInd->stopAnimating();
    closeHub();
    // The shares queued here stay queued: they go out when their upload ends, as the user was told.
}

void CmnShareViewController::viewDidDisappear(bool animated) {
    callSuper(typeid(ViewController), "viewDidDisappear", [&](bool a) { ViewController::viewDidDisappear(a); }, animated);
    if (progressInd) progressInd->stopAnimating();
    closeHub();
}

// The hub object is kept after closing, so showUploadTip can show the same one again.
void CmnShareViewController::closeHub() {
    if (t_WaitHub) t_WaitHub->closeHub();
}

// --- Groups.

void CmnShareViewController::GroupSpaceListManagerWithPage(std::int64_t, std::int64_t) {
    // The page and count arguments are not used. The groups come back through
    // NEWLISTGROUPSPACENOTIFICATION, which listGroupSpaceRecode handles.
    GroupSpaceListManager::instance().GetListGroupSpace(false);
}

void CmnShareViewController::listGroupSpaceRecode(const platform::Notification& note) {
    // Stopped before the result is looked at, so a failed request does not leave the spinner
    // running.
    if (progressInd) progressInd->stopAnimating();
    const auto error = groupspace::errorOf(note.userInfo);
    // A note without an error record counts as a failure, just like a code other than 0. The early
    // return leaves the groups already shown in place.
    if (!error || error->code != 0) {
        showShareToast(ShareToastKind::BottomLong, "网络异常");
        return;
    }
    const auto* value = note.userInfo.find(GROUPSPACEVALUE);
    const auto page = value ? value->asObject<CARespListGroupSpace>() : nullptr;
    // A successful answer without a page empties the list. It must be stored before reloadData,
    // because the table's methods read spaceObjs.
    spaceObjs = page ? page->groupSpacesAs<CARespGetNewGroupSpaceInfo>() : Groups{};
    if (myTableView) myTableView->reloadData();
    addSpaceBtn(spaceObjs, false);
}

std::int64_t CmnShareViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(spaceObjs.size());
}

std::shared_ptr<platform::ui::TableViewCell> CmnShareViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) {
    // A reused cell is tried first, then the nib, then a bare ShareFileCell, so the table gets a
    // cell in any case. The outlets are checked one by one below for the same reason.
    auto cell = std::dynamic_pointer_cast<ShareFileCell>(tableView.dequeueReusableCell("FileListCell"));
    if (!cell) {
        const auto objects = platform::ui::Nib::load("FileListCell", nullptr);
        if (!objects.empty()) cell = std::dynamic_pointer_cast<ShareFileCell>(objects.front());
    }
    if (!cell) cell = std::make_shared<ShareFileCell>();
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row past the end returns the cell unfilled instead of reading outside spaceObjs.
    if (row >= spaceObjs.size()) return cell;
    const auto& group = *spaceObjs[row];
    cell->setBackgroundColor(Color::white());
    // The tick is looked up in selectedIndexPaths and not taken from the cell, because a reused
    // cell still carries the state of the row it showed before.
    const bool ticked = std::find(selectedIndexPaths.begin(), selectedIndexPaths.end(), indexPath) != selectedIndexPaths.end();
    if (cell->selectButton) {
        cell->selectButton->setHidden(false);
        cell->selectButton->setSelected(ticked);
        // Adding the sheet's action again replaces it, so a reused row holds it once.
        const std::weak_ptr<CmnShareViewController> weak = std::static_pointer_cast<CmnShareViewController>(shared_from_this());
        cell->selectButton->addTarget(shared_from_this(), "clickSelect:", platform::ui::ControlEvents::TouchUpInside,
                                      [weak](platform::ui::Control& sender, const platform::ui::Event*) {
                                          if (const auto self = weak.lock()) self->clickSelect(sender);
                                      });
    }
    cell->setCustomSelected(ticked);
    if (cell->nameLabel) cell->nameLabel->setText(groupNameOf(group));
    if (cell->prepTimeLabel) {
        // The nickname, or the account when the nickname is empty; with neither, only the fixed
        // words remain.
        const std::string who = Util::isEmptyStr(group.nickname) ? group.userAccount.value_or("") : *group.nickname;
        cell->prepTimeLabel->setText(who + "创建的群");
    }
    if (cell->fileSizeLabel) cell->fileSizeLabel->setText("");
    if (cell->iconView) {
        // The width is set to the height so that the rounded corners sit on a square.
        Rect frame = cell->iconView->frame();
        frame.size.width = frame.height();
        cell->iconView->setFrame(frame);
        cell->iconView->layer()->setCornerRadius(22);
        cell->iconView->layer()->setMasksToBounds(true);
        // The portrait stands in until the group's icon has loaded (or for good without one).
        cell->iconView->setImage(platform::Image::named("setting_user_icon.png"));
        if (!Util::isEmptyStr(group.groupIconUrl)) cell->iconView->loadImageFromURL(*group.groupIconUrl);
    }
    // The rows are 55 high: the file row's progress bar and bottom lines stay out.
    if (cell->dlProgressView) cell->dlProgressView->setHidden(true);
    if (cell->lineImgView) cell->lineImgView->setHidden(true);
    if (const auto line = cell->bottomLine.lock()) line->setHidden(true);
    if (cell->downButton) cell->downButton->setHidden(true);
    if (cell->startFavorite) cell->startFavorite->setHidden(true);
    return cell;
}

// Climbs from the tapped button to the cell around it, however deep the button sits. The first
// cell found ends the search, even if the table has no index path for it; with no cell above,
// nothing happens.
void CmnShareViewController::clickSelect(const View& sender) {
    for (auto view = sender.superview(); view; view = view->superview()) {
        const auto cell = std::dynamic_pointer_cast<ShareFileCell>(view);
        if (!cell || !myTableView) continue;
        if (const auto indexPath = myTableView->indexPathForCell(*cell)) clickSelectAtCell(cell, *indexPath);
        return;
    }
}

// Toggles the row in the list, the cell's mark and the button's state, which must agree. Only the
// list outlives the reuse of the cell. New ticks go to its end, so sureShareMethod shares in the
// order of tapping.
void CmnShareViewController::clickSelectAtCell(const std::shared_ptr<ShareFileCell>& cell, const platform::ui::IndexPath& indexPath) {
    if (!cell) return;
    const auto found = std::find(selectedIndexPaths.begin(), selectedIndexPaths.end(), indexPath);
    if (found != selectedIndexPaths.end()) {
        selectedIndexPaths.erase(found);
        cell->setCustomSelected(false);
        if (cell->selectButton) cell->selectButton->setSelected(false);
    } else {
        selectedIndexPaths.push_back(indexPath);
        cell->setCustomSelected(true);
        if (cell->selectButton) cell->selectButton->setSelected(true);
    }
    if (sendButton) sendButton->setEnabled(!selectedIndexPaths.empty());
}

// --- Sharing.

void CmnShareViewController::sureBtn_Click() {
    // Unlike the send button, the confirm button is not disabled while nothing is ticked, so the
    // empty case is answered here.
    if (selectedIndexPaths.empty()) {
        showShareToast(ShareToastKind::BottomLong, "请选择需要分享到的群空间");
        return;
    }
    sureShareMethod();
}

// Makes a separate share object for each ticked group: three ticks give three shares of the same
// content. A ticked row that the current list no longer has is skipped. Only the tablet's modal is
// closed here; on a phone the sheet stays.
void CmnShareViewController::sureShareMethod() {
    for (const auto& indexPath : selectedIndexPaths) {
        const auto row = static_cast<std::size_t>(indexPath.row);
        if (row >= spaceObjs.size()) continue;
        auto share = std::make_shared<ShareObject>();
        share->ShareType = ShareObject::kToGroupSpace;
        share->contentObj = content();
        share->hasSetInfo = true;
        share->spaceId = spaceObjs[row]->groupSpaceId;
        ShareManager::instance().excuteSpecifyAction(share);
    }
    if (platform::Device::isTablet()) CustomModal::dismissCustomModal();
}

// Covers the group buttons and the other ways only; the table and the confirm button stay usable.
void CmnShareViewController::setBtnEnable(bool enable) {
    if (spaceBtnExternView) spaceBtnExternView->setUserInteractionEnabled(enable);
    if (otherBtnExternView) otherBtnExternView->setUserInteractionEnabled(enable);
}

void CmnShareViewController::spaceBtnAction(const View& sender) {
    // Both button areas are locked for one second, so a double tap does not share twice. The timer
    // holds the sheet weakly, so it does not keep a closed sheet alive.
    setBtnEnable(false);
    const std::weak_ptr<CmnShareViewController> weak = std::static_pointer_cast<CmnShareViewController>(shared_from_this());
    platform::RunLoop::main().scheduleTimer(1.0, false, [weak](platform::Timer&) {
        if (const auto self = weak.lock()) self->setBtnEnable(true);
    });
    auto share = std::make_shared<ShareObject>();
    // For tags 4, 5 and 6 this object is dropped unused, because showUploadTip works from the tag
    // alone.
    share->ShareType = sender.tag();
    share->contentObj = content();
    switch (sender.tag()) {
        case 2:
        case 3:
            // Tag 2 asks for mobile numbers (type 0), tag 3 for e-mail addresses (type 1). The
            // recipients screen fills in the lists, sets hasSetInfo and sends the share, so none
            // of that is done here.
            showAddShareWithType(sender.tag() == 2 ? 0 : 1, share);
            break;
        case 4:
        case 5:
        case 6:
            // These ways work from the finished cloud file, so they may have to wait for the
            // upload first.
            showUploadTip(sender.tag());
            break;
        case 9: {
            share->hasSetInfo = true;
            // The group buttons all carry tag 9, so the group is found through the button's
            // address in the map filled by createSpaceBtnWithRect. A button missing from the map
            // gives id 0.
            const auto found = btnSpaceIdDic.find(std::hash<const View*>{}(&sender));
            share->spaceId = found == btnSpaceIdDic.end() ? 0 : found->second;
            ShareManager::instance().excuteSpecifyAction(share);
            break;
        }
        case 10: {
            // The accounts of the listed actions travel in the e-mail list. An action whose
            // account is missing or is not text is passed over.
            std::vector<std::string> accounts;
            for (const auto& action : ActionList::instance().shareList())
                if (const auto* account = action->actionParam->find("account"); account && account->isText())
                    accounts.push_back(account->toText());
            share->shareEmailList = accounts;
            share->hasSetInfo = true;
            ShareManager::instance().excuteSpecifyAction(share);
            break;
        }
        default:
            break;
    }
}

void CmnShareViewController::showAddShareWithType(std::int32_t type, const std::shared_ptr<ShareObject>& share) {
    auto entry = AddContactController::initWithShareObj(share);
    // Set before the screen is shown, because it decides which pattern typed text is checked
    // against and which field of the record is filled.
    entry->type = type;
    auto nav = std::make_shared<platform::ui::NavigationController>(entry);
    nav->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FormSheet);
    // Without a root controller nothing is presented, and the new screen is released when this
    // method returns.
    if (const auto root = Util::rootViewController()) root->presentViewController(nav, true);
}

void CmnShareViewController::showUploadTip(std::int64_t type) {
    // Stored first, because the upload may end much later and uploadStateChangedNotification then
    // reads the way from here. A second choice made while waiting replaces the first.
    curShareType = type;
    if (file || (uploadObject && uploadObject->finishedFile())) {
        executeShareToBlog();
        return;
    }
    if (!uploadObject) return;
    // An upload in state 4 is resumed, as the hub would otherwise wait for one that is not moving.
    if (uploadObject->state() == 4)
        if (const auto& manager = TransferListManager::instance().uploadManager()) manager->ResumeUpload(uploadObject);
    // Created once; later waits only add the same hub to the view again. Its callback holds the
    // sheet weakly, because the sheet owns the hub.
    if (!t_WaitHub) {
        t_WaitHub = std::make_shared<WaitHub>(*view());
        t_WaitHub->setTitleText("上传中...");
        const std::weak_ptr<CmnShareViewController> weak = std::static_pointer_cast<CmnShareViewController>(shared_from_this());
        t_WaitHub->addTarget(shared_from_this(), "executeShareToBlog", [weak] {
            if (const auto self = weak.lock()) self->executeShareToBlog();
        });
    }
    view()->addSubview(t_WaitHub);
    t_WaitHub->setMode(0);
}

// Reached directly from showUploadTip, from the hub and from the upload notification. The finished
// file is checked again because a call from the hub says nothing about the upload; if it is not
// done, only the hub closes.
void CmnShareViewController::executeShareToBlog() {
    closeHub();
    if (file || (uploadObject && uploadObject->finishedFile())) shareToSpecifyType(curShareType);
}

void CmnShareViewController::shareToSpecifyType(std::int64_t type) {
    // The cloud file comes first, as in content(), but an upload counts only through its finished
    // file.
    const auto target = file ? file : (uploadObject ? uploadObject->finishedFile() : nullptr);
    if (!target) return;
    // Types 5 and 6 pass the large icon's URL for both text arguments, and the type tells the
    // sender which of the two was chosen; type 4 needs only the file id. Any other type, 0
    // included, does nothing.
    if (type == 5 || type == 6) {
        WeiChatManager sender;
        sender.sendText(static_cast<int>(type), target->iconLargeUrl, target->iconLargeUrl);
    } else if (type == 4) {
        MicroblogShare::instance().showMicroblogShare(target->fileId);
    }
}

void CmnShareViewController::uploadStateChangedNotification(const platform::Notification& note) {
    // The observer is registered without a particular object, so the note is matched by address
    // against the sheet's own upload.
    if (!uploadObject || note.object != uploadObject.get()) return;
    // State 1 goes on to the share if a way was chosen, with 0 counting as none: a waiting tag 5
    // runs through executeShareToBlog to shareToSpecifyType(5). State 7 closes the hub and names
    // the failed file. Other states change nothing here.
    if (uploadObject->state() == 1) {
        if (curShareType != 0) executeShareToBlog();
    } else if (uploadObject->state() == 7) {
        closeHub();
        const std::string name = uploadObject->fileName();
        showShareToast(ShareToastKind::BottomOfRoot, "\"" + name + "\"上传出错");
    }
}

// --- Group buttons.

void CmnShareViewController::addSpaceBtn(const Groups& groups, bool isGetMore) {
    // The map is keyed by button address, and a new button can get the address of a freed one, so
    // the old entries must go together with the old buttons.
    btnSpaceIdDic.clear();
    if (!spaceBtnExternView) return;
    // A copy, because removing a subview changes the list being walked.
    const auto previous = spaceBtnExternView->subviews();
    for (const auto& subview : previous) subview->removeFromSuperview();
    const auto user = APIUtil::getUserInfo();
    const std::string me = user ? user->loginName : std::string();
    // Collapsed, at most five groups are drawn and the sixth place is kept for the "更多" button: 5
    // groups give five buttons, 6 or more give five and that button. With isGetMore every group is
    // drawn and the button is left out.
    const std::size_t count = isGetMore ? groups.size() : std::min<std::size_t>(groups.size(), 5);
    for (std::size_t i = 0; i < count; ++i) {
        const Rect rect(static_cast<double>(i % 3) * 102 + 12, static_cast<double>(i / 3) * kRowStep, kButtonWidth, kButtonHeight);
        // A group without an account is not taken for the user's own. The result only chooses the
        // colours.
        const bool own = groups[i]->userAccount && *groups[i]->userAccount == me;
        spaceBtnExternView->addSubview(createSpaceBtnWithRect(rect, groups[i], own));
    }
    if (!isGetMore && groups.size() >= 6) {
        // 216 is the x of index 5, 2 * 102 + 12, the place the loop leaves free on the second row.
        auto more = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(216, 37, 90, 25));
        more->setTitle("更多");
        more->setTitleColor(Color::rgb(10, 132, 203));
        more->setImage(platform::Image::named("downArrow.png"));
        // The negative insets move the arrow to the right and the title to the left, so the arrow
        // stands after the word.
        more->setImageEdgeInsets({0, 0, 0, -65});
        more->setTitleEdgeInsets({0, -25, 0, 0});
        const std::weak_ptr<CmnShareViewController> weak = std::static_pointer_cast<CmnShareViewController>(shared_from_this());
        more->addAction("moreSpaceAction", platform::ui::ControlEvents::TouchUpInside,
                        [weak](platform::ui::Control&, const platform::ui::Event*) {
                            if (const auto self = weak.lock()) self->moreSpaceAction();
                        });
        spaceBtnExternView->addSubview(more);
    }
    // Expanded, the height is one kRowStep per started row: 7 groups give ceil(7 / 3) = 3 rows,
    // where an integer division would give 2. Collapsed, it is one row for up to 3 groups and two
    // rows beyond that, which also holds the "更多" button.
    Rect frame = spaceBtnExternView->frame();
    if (isGetMore)
        frame.size.height = std::ceil(static_cast<double>(groups.size()) / 3) * kRowStep;
    else
        frame.size.height = groups.size() <= 3 ? kRowStep : 2 * kRowStep;
    spaceBtnExternView->setFrame(frame);
    if (otherBtnExternView) {
        Rect others = otherBtnExternView->frame();
        // The same gap of 15 as in buildGroupSheet. The other ways must move whenever the group
        // area changes height, or the two would overlap.
        others.origin.y = frame.maxY() + 15;
        otherBtnExternView->setFrame(others);
        // The content size is set only when the other ways end below the visible part; otherwise
        // it is left as it was.
        if (externScrollView && others.maxY() > externScrollView->frame().height())
            externScrollView->setContentSize({externScrollView->frame().width(), others.maxY()});
    }
}

std::shared_ptr<Button> CmnShareViewController::createSpaceBtnWithRect(const Rect& rect,
                                                                       const std::shared_ptr<CARespGetNewGroupSpaceInfo>& space,
                                                                       bool isOwn) {
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, rect);
    button->layer()->setCornerRadius(5);
    button->layer()->setMasksToBounds(true);
    button->layer()->setBorderWidth(1);
    button->setTitle(groupNameOf(*space));
    button->titleLabel()->setFont(platform::Font::system(13));
    button->setTag(9);
    if (isOwn) {
        button->setBackgroundColor(Color::rgb(230, 240, 250));
        button->layer()->setBorderColor(Color::rgb(204, 215, 223));
        button->setTitleColor(Color::black());
    } else {
        button->setBackgroundColor(Color::rgb(251, 231, 230));
        button->layer()->setBorderColor(Color::rgb(224, 204, 203));
        button->setTitleColor(Color::rgb(106, 32, 35));
    }
    const std::weak_ptr<CmnShareViewController> weak = std::static_pointer_cast<CmnShareViewController>(shared_from_this());
    button->addAction("spaceBtnAction:", platform::ui::ControlEvents::TouchUpInside,
                      [weak](platform::ui::Control& sender, const platform::ui::Event*) {
                          if (const auto self = weak.lock()) self->spaceBtnAction(sender);
                      });
    // The key is hashed from a View pointer because spaceBtnAction hashes its sender as one; both
    // sides must use the same pointer type to get the same address for one button.
    btnSpaceIdDic[std::hash<const View*>{}(button.get())] = space->groupSpaceId;
    return button;
}

// Keeps the order and the original pointers. Entries of another class, groups without rights and
// groups with rights other than "write" or "upload" are left out.
std::vector<std::shared_ptr<platform::Object>> CmnShareViewController::getCanUploadSpace(
    const std::vector<std::shared_ptr<platform::Object>>& groups) {
    std::vector<std::shared_ptr<platform::Object>> writable;
    for (const auto& entry : groups)
        if (const auto group = std::dynamic_pointer_cast<CARespListGroupSpace_GroupSpace>(entry))
            if (group->rights && (*group->rights == "write" || *group->rights == "upload")) writable.push_back(entry);
    return writable;
}

// --- The next photo.

ImmediatelyCmnShareViewController::ImmediatelyCmnShareViewController() : CmnShareViewController("ImmediatelyCmnShareViewController") {}

// Makes the derived sheet, where the base function of the same name would make a plain one without
// the next-photo button. fileParentId is not filled here, though viewDidDisappear passes it on as
// the folder of the next photo.
std::shared_ptr<ImmediatelyCmnShareViewController> ImmediatelyCmnShareViewController::initWithUploadObject(
    std::shared_ptr<UploadObject> upload) {
    auto sheet = std::make_shared<ImmediatelyCmnShareViewController>();
    sheet->uploadObject = std::move(upload);
    return sheet;
}

void ImmediatelyCmnShareViewController::viewDidLoad() {
    callSuper(typeid(CmnShareViewController), "viewDidLoad", [&] { CmnShareViewController::viewDidLoad(); });
    continute = false;
}

void ImmediatelyCmnShareViewController::pressPhoto() {
    // Set before the dismissal, since viewDidDisappear reads it to tell this exit from others.
    // Inside a navigation controller it is that controller which is dismissed, so the whole stack
    // goes.
    continute = true;
    const auto presenting = navigationController() ? std::static_pointer_cast<platform::ui::ViewController>(navigationController())
                                                   : shared_from_this();
    std::static_pointer_cast<platform::ui::ViewController>(presenting)->dismissViewController(false);
}

void ImmediatelyCmnShareViewController::viewDidDisappear(bool animated) {
    callSuper(typeid(CmnShareViewController), "viewDidDisappear", [&](bool a) { CmnShareViewController::viewDidDisappear(a); }, animated);
    // The sheet also disappears when another screen covers it, and then no camera is wanted.
    // Starting the camera here and not in pressPhoto means that the sheet is gone before the
    // camera comes up.
    if (!continute) return;
    // Cleared before the camera starts, so one press starts it once and a later disappearance does
    // not repeat it.
    continute = false;
    // No installed starter and no usable camera end in the same alert below.
    auto* starter = UploadStarter::installed();
    if (starter && starter->canTakeMediaFromCamera()) {
        // The folder must be set before the camera starts, so that the starter already knows it
        // when the photo is taken.
        starter->setParentFolderId(fileParentId);
        starter->takeMediaFromCamera(0);
        return;
    }
    auto alert = std::make_shared<platform::ui::AlertView>("", "照相机不可用", "确定");
    alert->show();
}
