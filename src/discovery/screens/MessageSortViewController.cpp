/*
 * Shows the messages of one category and opens what a selected message refers to. Each appearance
 * or refresh reaches loadWith, which asks the category's tips object for a list, copies the answer
 * into dataListSource on the main queue and passes it to the list worker through reloadData. A
 * selection marks the message read and then opens a web page or, through processPreviewShareId and
 * preview, a shared file or folder. Answers to requests move to the main queue before they touch
 * the screen. Except in allReadBtn they hold it weakly, so a closed screen can be freed while a
 * request is running.
 */
#include "discovery/screens/MessageSortViewController.h"

#include "CloudAPI/Classes/CAClientServices.h"
#include "CloudAPI/Classes/CAMessageTasks.h"
#include "CloudAPI/Classes/CAShareListTasks.h"
#include "CloudAPI/Classes/CAShareTasks.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CmnLib/Swizzle.h"
#include "UI/CommonUI/BaseListController/BaseListWorkerAdapter.h"
#include "account/UserManager.h"
#include "discovery/web/CustomWebViewController.h"
#include "files/FileSystemManager.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/text.h"
#include "platform/graphics/color.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/nib.h"
#include "share/screens/MyShareViewController.h"
#include "share/screens/ReceiveShareFolderListWorkerViewController.h"
#include "storage/Util.h"
#include "transfer/screens/MediaOpenManager.h"

CV_REGISTER_CLASS(MessageSortViewController, "MessageSortViewController", "CloudListWorkerViewController");
CV_DECLARE_METHODS("MessageSortViewController::didSelectMsgItemData");

using platform::Color;
using platform::Rect;

namespace {

// preview() passes this one value for all three id arguments of the opener and for the icon
// lookup, so they agree.
constexpr std::int64_t kReceivedShares = -10002;

// Only an empty resizing background; the rows come from the list worker. It is registered below
// under the same name the constructor passes to its base class.
platform::ui::Nib::Objects buildMessageSortView(const std::shared_ptr<platform::Object>&) {
    auto root = std::make_shared<platform::ui::View>(Rect(0, 0, 320, 504));
    root->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    root->setBackgroundColor(Color::white());
    return {root};
}

// True for "" and also for text such as " \n", so extInfo without content is never given to the
// JSON parser.
bool sortTextIsBlank(const std::string& text) { return platform::text::trimWhitespaceAndNewlines(text).empty(); }

// The work is queued, not run in place, so the caller has returned by the time it runs. Whatever
// it captures must be held by value or by pointer, not by reference to the caller's arguments.
void sortOnMain(std::function<void()> work) { platform::DispatchQueue::main()->async(std::move(work)); }

}  // namespace

CV_REGISTER_NIB("MessageSortViewController", buildMessageSortView);

MessageSortViewController::MessageSortViewController() : CloudListWorkerViewController("MessageSortViewController") {}

std::shared_ptr<MessageSortViewController> MessageSortViewController::initMessageSortView(std::int64_t msgType) {
    auto screen = std::make_shared<MessageSortViewController>();
    // Must be set before the screen first loads: loadWith looks up typeTips from it once and keeps
    // the result, so a later change would alter the title but not the messages.
    screen->msgType = msgType;
    return screen;
}

// Categories 1 and 2 have their own titles; every other value, such as 4 or the 0 that
// MessageViewController uses for an unknown tag, gets the group space title.
std::string MessageSortViewController::getTitleName() const {
    if (msgType == 2) return "分享消息";
    if (msgType == 1) return "营销活动消息";
    return "群空间消息";
}

void MessageSortViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudListWorkerViewController), "viewWillAppear", [&](bool a) { CloudListWorkerViewController::viewWillAppear(a); }, animated);
    // Takes down an indicator that was still showing when the screen was left.
    hideWaitProgress();
    if (webView) webView->setTitle("");
    setTitle(getTitleName());
    // Runs on every appearance; createRightItem returns the same item each time, so the button
    // gets its action only once.
    navigationItem()->setRightBarButtonItem(createRightItem());
    requestData();
}

// Keeps the worker in msgSortListWorker as well as returning it, because reloadData feeds it the
// messages. The screen is its delegate and must already be owned by a shared_ptr here, since
// shared_from_this is used.
std::shared_ptr<ListWorker> MessageSortViewController::CreateListWorker() {
    msgSortListWorker = std::make_shared<MessageSortListWorker>();
    msgSortListWorker->datagate = std::dynamic_pointer_cast<MessageSortListWorkerDelegate>(shared_from_this());
    return msgSortListWorker;
}

std::shared_ptr<BaseListWorkerAdapter> MessageSortViewController::createListWorkerAdapter() {
    return std::make_shared<AUListWorkerAdapter>();
}

// Goes back to page 1 and asks for a forced refresh, unlike viewWillAppear, which takes the
// ordinary load.
void MessageSortViewController::refreshTableViewDataSource() {
    reloading = true;
    pageNum = 1;
    forceRequestData();
}

void MessageSortViewController::requestData() { loadWith(false); }

void MessageSortViewController::forceRequestData() { loadWith(true); }

// Both load paths share one completion handler and differ only in the tips method called at the
// end: refreshMessageList when forced, loadMessageList otherwise.
void MessageSortViewController::loadWith(bool force) {
    reloading = true;
    if (!typeTips) typeTips = MessageTips::instance().getMessageTipsWithType(static_cast<std::int32_t>(msgType), nullptr);
    const std::weak_ptr<MessageSortViewController> weak =
        std::static_pointer_cast<MessageSortViewController>(shared_from_this());
    auto arrived = [weak](const UserMessages& list) {
        // The list is copied into the queued work because the reference is only good during the
        // callback.
        sortOnMain([weak, list] {
            const auto self = weak.lock();
            if (!self) return;
            // Replaces the old rows rather than appending, so repeated loads do not duplicate
            // messages. The source is filled before reloadData, which hands exactly this container
            // to the worker.
            self->dataListSource.assign(list.begin(), list.end());
            self->doneLoadingTableViewData(static_cast<std::int64_t>(list.size()));
            self->reloadData();
        });
    };
    if (force) typeTips->refreshMessageList(std::move(arrived));
    else typeTips->loadMessageList(std::move(arrived));
}

void MessageSortViewController::reloadData() {
    // The worker gets the new list before the base class reloads, so the reload works from current
    // rows. It is null until CreateListWorker has run.
    if (msgSortListWorker) msgSortListWorker->updateSourceList(dataListSource);
    CloudListWorkerViewController::reloadData();
}

std::shared_ptr<platform::ui::BarButtonItem> MessageSortViewController::createRightItem() {
    // Built once and reused; building it again would replace rightButton with a new button.
    if (rightItem_) return rightItem_;
    rightButton = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 80, 50));
    rightButton->setTitle("全部已读");
    rightButton->titleLabel()->setFont(platform::Font::system(13));
    rightButton->setContentHorizontalAlignment(platform::ui::ContentHorizontalAlignment::Right);
    rightButton->setTitleColor(Util::defaultNavigationBtnColor());
    // The screen owns the button and the button owns its action, so a strong capture here would
    // form a cycle and keep the screen alive.
    const std::weak_ptr<MessageSortViewController> weak =
        std::static_pointer_cast<MessageSortViewController>(shared_from_this());
    rightButton->addAction("allReadBtn", platform::ui::ControlEvents::TouchUpInside,
                           [weak](platform::ui::Control&, const platform::ui::Event*) {
                               if (const auto self = weak.lock()) self->allReadBtn();
                           });
    rightItem_ = std::make_shared<platform::ui::BarButtonItem>(rightButton);
    return rightItem_;
}

void MessageSortViewController::allReadBtn() {
    // typeTips is set by the first load; before that there is nothing to mark, and no wait
    // progress is started that nobody would end.
    if (!typeTips) return;
    showWaitProgress("正在处理未读消息");
    // The answer holds the screen until it has hidden the wait progress.
    const auto self = std::static_pointer_cast<MessageSortViewController>(shared_from_this());
    typeTips->checkedAllMessage([self](const CloudAPIError& error) {
        // Only the numeric code is taken along, as the error is a reference that may be gone when
        // the queued work runs.
        sortOnMain([self, code = error.code] {
            self->hideWaitProgress();
            // On failure the rows stay as they are; only a success loads the list again to show
            // the new read states.
            if (code != CloudAPIError::kSuccess) {
                self->showFailToast("设置已读出错");
                return;
            }
            self->requestData();
            self->showOKToast("设置已读成功");
        });
    });
}

void MessageSortViewController::didSelectMsgItemData(const std::shared_ptr<MessageListItemWorkerData>& data,
                                                     const IndexPath& indexPath) {
    platform::Interceptors::run<void(MessageSortViewController&, const std::shared_ptr<MessageListItemWorkerData>&,
                                     const IndexPath&)>(
        className(), "MessageSortViewController::didSelectMsgItemData",
        [](MessageSortViewController& self, const std::shared_ptr<MessageListItemWorkerData>& row, const IndexPath&) {
            // A null row and a row without a message end the same way: nothing is marked and
            // nothing opens.
            const auto message = row ? row->message : nullptr;
            if (!message || !self.typeTips) return;
            const std::weak_ptr<MessageSortViewController> weak =
                std::static_pointer_cast<MessageSortViewController>(self.shared_from_this());
            // Every selected message is marked read, whatever its source. The answer only redraws
            // the table and does not fetch the list again; its bool is not looked at.
            self.typeTips->checkedMessage(message, [weak](bool) {
                sortOnMain([weak] {
                    if (const auto screen = weak.lock())
                        if (const auto table = screen->dataTableView()) table->reloadData();
                });
            });
            // Sources 1 and 5 upwards open a web page and source 2 opens a share. Others, such as
            // 3 or 4, are only marked read.
            if (message->source == 1 || message->source >= 5) {
                auto page = std::make_shared<CustomWebViewController>(CustomWebViewController::kNibName);
                self.webView = page;
                page->navigationItem()->setTitleView(self.getTitleView(message->title));
                page->setShowPreLoadUI(true);
                page->setShowLoading(true);
                // A message without an address leads to the market page of the mobile web service.
                const std::string url = message->url.empty()
                                            ? CAClientServices::url(CAOutsideService::MobileWeb) + kMarketPath
                                            : message->url;
                page->loadURL(UserManager::instance().ssoLogin(url));
                if (const auto navigation = self.navigationController()) navigation->pushViewController(page, true);
                return;
            }
            if (message->source == 2) {
                // Stays empty when extInfo is blank, is not JSON, is not a dictionary or has no
                // "shId"; processPreviewShareId then shows the share list. For {"shId": 42} it
                // holds 42.
                std::optional<std::int64_t> shareId;
                if (!sortTextIsBlank(message->extInfo)) {
                    const auto parsed = platform::Value::fromJson(message->extInfo);
                    if (parsed && parsed->isDictionary() && parsed->dictionary().contains("shId"))
                        shareId = parsed->dictionary().at("shId").toInt();
                }
                self.processPreviewShareId(shareId);
            }
        },
        *this, data, indexPath);
}

std::shared_ptr<platform::ui::View> MessageSortViewController::getTitleView(const std::string& text) {
    auto label = std::make_shared<platform::ui::Label>(Rect(0, 0, 40, 40));
    label->setTextColor(Color::black());
    label->setFont(platform::Font::named("Helvetica", 20));
    label->setTextAlignment(platform::TextAlignment::Center);
    // Shortens a long title in the middle, so its beginning and end stay readable.
    label->setLineBreakMode(platform::LineBreakMode::TruncateMiddle);
    label->setBackgroundColor(Color::clear());
    label->setText(text);
    return label;
}

// Without an id the share list opens at once. With one, the details are requested under a wait
// progress, and preview() finishes the job on the main queue.
void MessageSortViewController::processPreviewShareId(std::optional<std::int64_t> shareId) {
    if (!shareId) {
        if (const auto navigation = navigationController())
            navigation->pushViewController(MyShareViewController::initMyShareView(), true);
        return;
    }
    showWaitProgress("正在获取文件信息");
    GetBeShareFileDetailsRequest request;
    request.shareId = *shareId;
    const std::weak_ptr<MessageSortViewController> weak =
        std::static_pointer_cast<MessageSortViewController>(shared_from_this());
    const std::int64_t id = *shareId;
    CAGetBeShareFileDetailsBlock().getBeShareFileDetailsApi(
        request, [weak, id](std::shared_ptr<CARespBeSharedFile> record, const CloudAPIError& error) {
            // Puts the requested id into the record, so the preview and folder screens get it
            // whatever the answer carried.
            if (record) record->shareId = id;
            sortOnMain([weak, record, code = error.code] {
                if (const auto self = weak.lock()) self->preview(record, code);
            });
        });
}

void MessageSortViewController::preview(const std::shared_ptr<CARespBeSharedFile>& record, std::int64_t errorCode) {
    // Comes before every return below, so the wait progress ends on success, on failure and when
    // there is no navigation controller.
    hideWaitProgress();
    const auto navigation = navigationController();
    if (!navigation) return;
    // A failed request and a missing record both fall back to the share list instead of leaving
    // the user without a result.
    if (!record || errorCode != CloudAPIError::kSuccess) {
        navigation->pushViewController(MyShareViewController::initMyShareView(), true);
        return;
    }
    if (record->isFile()) {
        // The opened record is also the only entry of the list given to the opener.
        MediaOpenManager::openPreviewWithIndexPath(record, {record}, navigation, kReceivedShares, kReceivedShares,
                                                   kReceivedShares,
                                                   FileSystemManager::instance().getIconWithFile(*record, kReceivedShares));
        return;
    }
    navigation->pushViewController(ReceiveShareFolderListWorkerViewController::initLoadFolderInfo(record), true);
}
