/*
 * Hosts the web page on which a security question is set (type 0) or answered (type 1) and turns
 * the page script's reports into a changed user record and a way back. jsCallNuboFunction receives
 * a report on the script's thread, posts questionSet or questionAnswered to the main loop and
 * replies at once. Those two store the record, pop the page and call resultBlock if there is one.
 * Leaving by hand goes through close_Click, which walks back through the web history before it
 * asks or pops.
 */
#include "security/screens/SafeQustionWebViewController.h"

#include <utility>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "discovery/WapModels.h"
#include "platform/foundation/object.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/web/web_view.h"
#include "shell/base/IconTitleConfirmViewController.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(SafeQustionWebViewController, "SafeQustionWebViewController", "SquareViewController");

std::shared_ptr<SafeQustionWebViewController> SafeQustionWebViewController::initSafeQustionWebView(
    std::int64_t safeQustionType) {
    // Without a block a type 0 page closes without asking, and questionSet pops it with animation.
    return initSafeQustionWebView(nullptr, safeQustionType);
}

std::shared_ptr<SafeQustionWebViewController> SafeQustionWebViewController::initSafeQustionWebView(
    std::function<void()> resultBlock, std::int64_t safeQustionType) {
    auto page = std::make_shared<SafeQustionWebViewController>();
    page->resultBlock = std::move(resultBlock);
    page->safeQustionType = safeQustionType;
    return page;
}

std::shared_ptr<SafeQustionWebViewController> SafeQustionWebViewController::selfPage() {
    return std::static_pointer_cast<SafeQustionWebViewController>(shared_from_this());
}

// Serves as the title until the page has loaded; didFinishLoad then puts document.title in its
// place.
std::string SafeQustionWebViewController::getTitleContent() const {
    if (safeQustionType == 1) return "回答安全问题";
    if (safeQustionType == 0) return "设置安全问题";
    return {};
}

void SafeQustionWebViewController::viewDidLoad() {
    callSuper(typeid(SquareViewController), "viewDidLoad", [&] { SquareViewController::viewDidLoad(); });
    setTitle(getTitleContent());
    setShowLoading(true);
    navigationItem()->setHidesBackButton(true);
    navigationItem()->setLeftBarButtonItems(createLeftItems());
    if (leftButtonTwo()) leftButtonTwo()->setHidden(true);
    if (rightButton()) rightButton()->setHidden(true);
}

void SafeQustionWebViewController::didFinishLoad(platform::web::WebView& webView) {
    SquareViewController::didFinishLoad(webView);
    setTitle(webView.evaluateJavaScript("document.title"));
}

void SafeQustionWebViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(SquareViewController), "viewWillDisappear", [&](bool a) { SquareViewController::viewWillDisappear(a); }, animated);
    setTitle("");
}

void SafeQustionWebViewController::close_Click() {
    // Web history comes first: with pages A, B and C loaded and C on show, two taps go back to A
    // and the third asks or leaves.
    const auto& web = webView();
    if (web && web->canGoBack()) {
        web->goBack();
        if (web->canGoBack()) {
            navigationItem()->setLeftBarButtonItems(createLeftItems());
            leftButtonTwo()->setHidden(true);
        }
        return;
    }
    // Setting a question for an opener with a block asks for confirmation; answering one, or
    // setting one without a block, simply pops.
    if (safeQustionType == 0 && resultBlock) {
        showConfirmCtrl();
    } else if (safeQustionType == 0 || safeQustionType == 1) {
        if (const auto navigation = navigationController()) navigation->popViewController(true);
    }
}

void SafeQustionWebViewController::showConfirmCtrl() {
    if (!confirmCtrl) {
        confirmCtrl = IconTitleConfirmViewController::initWithConfirmType(3, std::string("取消"), std::string("确定"));
        confirmCtrl->setMainTitle("返回将退出私密空间,确认退出?");
        confirmCtrl->setSubTitle("(为了您的帐号安全,建议您设置安全问题)");
    }
    if (confirmCtrl->isPop()) {
        confirmCtrl->dismissWithAnimate(true);
        return;
    }
    const std::weak_ptr<SafeQustionWebViewController> weak = selfPage();
    confirmCtrl->setCancelBlock(
        [weak] {
            // The panel's own button has closed it already.
            if (const auto self = weak.lock(); self && self->confirmCtrl->isPop()) self->confirmCtrl->dismissWithAnimate(true);
        },
        [weak] {
            if (const auto self = weak.lock())
                if (self->resultBlock) self->resultBlock();
        });
    if (const auto window = Util::mainWindow()) confirmCtrl->popFillInView(window);
}

std::optional<platform::Dictionary> SafeQustionWebViewController::jsCallNuboFunction(WapModelManage& manager) {
    const std::weak_ptr<SafeQustionWebViewController> weak = selfPage();
    // A report whose result is not 1 falls through to nullopt, with neither the record nor the
    // screen touched.
    if (const auto set = manager.getonSetSafeQuestionObject(); set && set->result == 1) {
        // The handler is off the main thread and the work changes the record and the navigation
        // stack, so it is posted. user is copied into the task, which may run after set is gone,
        // and the page is held weakly in case it has closed by then.
        platform::RunLoop::main().post([weak, user = set->user] {
            if (const auto self = weak.lock()) self->questionSet(user);
        });
        return WapModelManage::wapRetResult(true);
    }
    if (const auto verified = manager.getOnVerifySafeQuestion(); verified && verified->result == 1) {
        platform::RunLoop::main().post([weak] {
            if (const auto self = weak.lock()) self->questionAnswered();
        });
        return WapModelManage::wapRetResult(true);
    }
    return std::nullopt;
}

namespace {

// A copy of the cached extended record (an empty one without it), to be changed and stored.
std::shared_ptr<CARespUserInfoExt> cachedRecordCopy() {
    const auto cached = APIUtil::getUserInfoExt();
    return cached ? std::make_shared<CARespUserInfoExt>(*cached) : std::make_shared<CARespUserInfoExt>();
}

}  // namespace

void SafeQustionWebViewController::questionSet(const std::string& user) {
    auto ext = cachedRecordCopy();
    // A number already cached is kept; only an empty one is filled from user.
    if (Util::isEmptyStr(ext->safeMobile)) ext->safeMobile = Util::getAccountPreStr(user);
    ext->safeQustion = 1;
    // Stored before the pop and the block, so whatever runs next reads the new record.
    APIUtil::setUserInfoExt(ext);
    // Keeps the page, and with it the resultBlock being run, alive if the pop drops the last other
    // reference.
    const auto keep = selfPage();
    const auto navigation = navigationController();
    if (resultBlock) {
        if (navigation) navigation->popViewController(false);
        resultBlock();
    } else if (navigation) {
        navigation->popViewController(true);
    }
}

void SafeQustionWebViewController::questionAnswered() {
    auto ext = cachedRecordCopy();
    // Unlike questionSet, a verified answer empties the cached number, while safeQustion gets the
    // same value 1.
    ext->safeMobile.clear();
    ext->safeQustion = 1;
    APIUtil::setUserInfoExt(ext);
    const auto keep = selfPage();
    if (const auto navigation = navigationController()) navigation->popViewController(false);
    if (resultBlock) resultBlock();
}
