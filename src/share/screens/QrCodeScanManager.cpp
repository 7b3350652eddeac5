#include "share/screens/QrCodeScanManager.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "CmnLib/Swizzle.h"
#include "CloudAPI/Classes/CAClientServices.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CAShareTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CloudAPI/Classes/CloudAPIErrorCodes.h"
#include "account/AurinAccountManager.h"
#include "account/UserManager.h"
#include "account/WebAddress.h"
#include "discovery/web/CustomWebViewController.h"
#include "files/browser/FileListWorkerViewController.h"
#include "platform/device/camera.h"
#include "platform/device/url_schemes.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/graphics/path.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/animation.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/layer_types.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/window.h"
#include "shell/base/CloudWaitProgressViewController.h"
#include "shell/base/ToastLayerViewController.h"
#include "platform/ui/toast_overlay.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(QrcodeScannerViewController, "QrcodeScannerViewController", "CloudBaseController");
CV_REGISTER_CLASS(QrCodeScanManager, "QrCodeScanManager", "NSObject");
CV_DECLARE_METHODS("QrCodeScanManager::OpenQrCodeScanner", "QrCodeScanManager::QrcodeResultString");

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

constexpr double kFinderSide = 220;
constexpr const char* kScanLineKey = "SCANLINEMOVE";

std::mutex& makerMutex() {
    static auto* const mutex = new std::mutex;
    return *mutex;
}

QrCodeScanManager::GroupPageMaker& groupPageMaker() {
    static auto* const maker = new QrCodeScanManager::GroupPageMaker;
    return *maker;
}

// The dark cover with the viewfinder, its border and line, and the hint under it.
platform::ui::Nib::Objects buildScanner(const std::shared_ptr<platform::Object>& owner) {
    const auto scanner = std::dynamic_pointer_cast<QrcodeScannerViewController>(owner);
    auto root = std::make_shared<View>(Rect(0, 0, 320, 504));
    root->setBackgroundColor(Color::black());
    auto content = std::make_shared<View>(root->bounds());
    content->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto mask = std::make_shared<View>(root->bounds());
    mask->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    mask->setBackgroundColor(Color::white(0, 0.6));
    content->addSubview(mask);
    auto finder = std::make_shared<View>(Rect((320 - kFinderSide) / 2, (504 - kFinderSide) / 2, kFinderSide, kFinderSide));
    finder->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin | View::FlexibleTopMargin |
                                View::FlexibleBottomMargin);
    finder->setClipsToBounds(true);
    auto border = std::make_shared<platform::ui::ImageView>(finder->bounds());
    border->setImage(platform::Image::named("qrcode_scan_border.png"));
    finder->addSubview(border);
    auto line = std::make_shared<platform::ui::ImageView>(Rect(0, 0, kFinderSide, 4));
    line->setImage(platform::Image::named("qrcode_scan_line.png"));
    finder->addSubview(line);
    content->addSubview(finder);
    auto tip = std::make_shared<platform::ui::Label>(Rect(20, finder->frame().maxY() + 16, 280, 20));
    tip->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin | View::FlexibleTopMargin |
                             View::FlexibleBottomMargin);
    tip->setText("将二维码放入框内，即可自动扫描");
    tip->setFont(platform::Font::system(13));
    tip->setTextColor(Color::white());
    tip->setTextAlignment(platform::TextAlignment::Center);
    content->addSubview(tip);
    root->addSubview(content);
    if (scanner) {
        scanner->scanContentView = content;
        scanner->maskView = mask;
        scanner->scannerView = finder;
        scanner->scannerBorder = border;
        scanner->scannerLine = line;
        scanner->scanTipLabel = tip;
    }
    return platform::ui::Nib::Objects{root};
}
CV_REGISTER_NIB("QrcodeScannerViewController", buildScanner);

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::int64_t leadingNumber(const std::string& text) {
    std::int64_t value = 0;
    std::size_t i = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && i < 18; ++i) value = value * 10 + (text[i] - '0');
    return i == 0 ? 0 : value;
}

void qrOnMain(std::function<void()> work) {
    if (platform::RunLoop::isMainThread())
        work();
    else
        platform::RunLoop::main().post(std::move(work));
}

// Runs its work when the alert's confirming button (index 1) is tapped; cancelling does nothing.
class ConfirmingDelegate : public platform::ui::AlertViewDelegate {
public:
    explicit ConfirmingDelegate(std::function<void()> confirmed) : confirmed_(std::move(confirmed)) {}
    void alertViewClickedButtonAtIndex(platform::ui::AlertView&, std::int64_t index) override {
        if (index != 1 || !confirmed_) return;
        const auto work = std::move(confirmed_);
        confirmed_ = nullptr;
        work();
    }

private:
    std::function<void()> confirmed_;
};

// The group number of a group address on the service's own site: the last path component of an
// address whose path has a component holding "group"; none for anything else.
std::optional<std::string> groupNumberOf(const std::string& text) {
    const auto address = WebAddress::parse(text);
    if (!address || !UserManager::isServiceWebAddress(text)) return std::nullopt;
    std::vector<std::string> parts;
    for (std::size_t start = 1; start <= address->path.size();) {
        const std::size_t end = std::min(address->path.find('/', start), address->path.size());
        if (end > start) parts.push_back(address->path.substr(start, end - start));
        start = end + 1;
    }
    if (parts.size() < 2) return std::nullopt;
    const bool grouped = std::any_of(parts.begin(), parts.end() - 1, [](const std::string& part) {
        return lowerCase(part).find("group") != std::string::npos;
    });
    if (!grouped) return std::nullopt;
    return parts.back();
}

// Whether the text is a share or shared-folder link: an http(s) address whose path ends so.
bool isShareLink(const std::string& text) {
    const auto address = WebAddress::parse(text);
    if (!address) return false;
    const auto endsWith = [&](std::string_view tail) {
        return address->path.size() >= tail.size() &&
               address->path.compare(address->path.size() - tail.size(), tail.size(), tail) == 0;
    };
    return endsWith("/share.action") || endsWith("/shareDir.action");
}

std::shared_ptr<platform::ui::NavigationController> rootNavigation() {
    const auto root = Util::rootViewBaseController();
    if (!root) return nullptr;
    if (auto nav = std::dynamic_pointer_cast<platform::ui::NavigationController>(root)) return nav;
    return root->navigationController();
}

}  // namespace

// --- The scanner.

QrcodeScannerViewController::QrcodeScannerViewController() : CloudBaseController("QrcodeScannerViewController") {}

QrcodeScannerViewController::~QrcodeScannerViewController() {
    if (session) session->stopRunning();
}

void QrcodeScannerViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    setEdgesForExtendedLayout(platform::ui::RectEdgeNone);
    setTitle("扫一扫");
    if (scanContentView && scannerView) scanContentView->bringSubviewToFront(scannerView.get());
}

void QrcodeScannerViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    if (const auto nav = navigationController()) nav->setNavigationBarHidden(false, animated);
}

void QrcodeScannerViewController::viewDidAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewDidAppear", [&](bool a) { CloudBaseController::viewDidAppear(a); }, animated);
    drawRectRectangle();   // the layout's root view tells no layout of its own
    if (!checkIsSupportScan()) return;
    scanQrCodeBySystem();
    shouldShowAnimation = true;
    scannerLineStartAnimation();
}

void QrcodeScannerViewController::viewDidDisappear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewDidDisappear", [&](bool a) { CloudBaseController::viewDidDisappear(a); }, animated);
    stopScan();
}

void QrcodeScannerViewController::viewDidLayoutSubviews() {
    callSuper(typeid(CloudBaseController), "viewDidLayoutSubviews", [&] { CloudBaseController::viewDidLayoutSubviews(); });
    drawRectRectangle();
}

void QrcodeScannerViewController::showAlert(const std::string& message) {
    alert_ = std::make_shared<platform::ui::AlertView>("提示", message, "确认");
    alert_->setDelegate(std::static_pointer_cast<QrcodeScannerViewController>(shared_from_this()));
    alert_->show();
}

void QrcodeScannerViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView&, std::int64_t index) {
    if (index == 0) dismissControler();
}

bool QrcodeScannerViewController::checkIsSupportScan() {
    if (!platform::Camera::isAvailable()) {
        showAlert("获取二维码扫描设备失败");
        return false;
    }
    if (platform::Camera::authorizationStatus() == platform::CameraAuthorization::Denied) {
        const auto name = platform::Bundle::main().objectForInfoDictionaryKey("CFBundleDisplayName");
        showAlert("请在[设置]->[隐私]->[相机]->[" + (name.isText() ? name.toText() : std::string()) + "]，打开相机使用权限");
        return false;
    }
    return true;
}

void QrcodeScannerViewController::scanQrCodeBySystem() {
    session = platform::QRCaptureSession::create();
    output = session;
    const std::weak_ptr<QrcodeScannerViewController> weak =
        std::static_pointer_cast<QrcodeScannerViewController>(shared_from_this());
    session->setMetadataHandler([weak](const std::vector<std::string>& texts) {
        if (const auto self = weak.lock()) self->captureOutputDidOutputMetadataObjects(texts);
    });
    // The camera's picture: a dark box as large as the screen's view, under the cover.
    previewLayer = std::make_shared<platform::ui::Layer>();
    previewLayer->setFrame(view()->bounds());
    previewLayer->setBackgroundColor(Color::rgb(38, 42, 48));
    previewLayer->setName("AVCaptureVideoPreviewLayer");
    if (maskView && maskView->superview())
        maskView->superview()->layer()->insertSublayerBelow(previewLayer, maskView->layer().get());
    else
        view()->layer()->insertSublayerAtIndex(previewLayer, 0);
    session->startRunning();
}

void QrcodeScannerViewController::captureOutputDidOutputMetadataObjects(const std::vector<std::string>& texts) {
    const std::optional<std::string> text = texts.empty() ? std::nullopt : std::optional<std::string>(texts.front());
    const auto target = delegate.lock();
    if (!target) return;
    target->QrcodeResultString(text, std::static_pointer_cast<QrcodeScannerViewController>(shared_from_this()));
    if (text && !text->empty()) stopScan();
}

void QrcodeScannerViewController::stopScan() {
    if (session) {
        session->stopRunning();
        session.reset();
        output.reset();
    }
    scannerLineStopAnimation();
    delegate.reset();
}

void QrcodeScannerViewController::drawRectRectangle() {
    if (!maskView || !scannerView) return;
    const Rect bounds = maskView->bounds();
    const double side = scannerView->frame().width();
    auto shape = std::make_shared<platform::ui::ShapeLayer>();
    shape->setFrame(bounds);
    shape->setFillColor(Color::white());
    platform::Path path;
    path.addRect(Rect(0, 0, bounds.width(), bounds.height()));
    path.addRect(Rect((bounds.width() - side) / 2, (bounds.height() - side) / 2, side, scannerView->frame().height()));
    shape->setPath(path);
    shape->setFillRule(platform::FillRule::EvenOdd);
    maskView->layer()->setMask(shape);
}

void QrcodeScannerViewController::scannerLineStartAnimation() {
    if (!scannerLine || !scannerView) return;
    auto animation = std::make_shared<platform::ui::BasicAnimation>("transform.translation.y");
    animation->toValue = scannerView->frame().height();
    animation->duration = 2;
    animation->repeatCount = static_cast<double>(std::numeric_limits<float>::max());
    animation->removedOnCompletion = false;
    animation->fillMode = platform::ui::FillMode::Forwards;
    scannerLine->layer()->addAnimation(animation, kScanLineKey);
}

void QrcodeScannerViewController::scannerLineStopAnimation() {
    if (scannerLine) scannerLine->layer()->removeAnimationForKey(kScanLineKey);
}

void QrcodeScannerViewController::dismissControler() {
    if (const auto nav = navigationController()) nav->popViewController(true);
}

// --- The manager.

QrCodeScanManager& QrCodeScanManager::instance() {
    static const std::shared_ptr<QrCodeScanManager> manager = [] {
        std::shared_ptr<QrCodeScanManager> made(new QrCodeScanManager);
        if (!made->bAddNty) {
            made->bAddNty = true;
            const std::weak_ptr<QrCodeScanManager> weak = made;
            made->accountObserver_ = platform::NotificationCenter::defaultCenter().observe(
                AAMFinishLodingWithDictrionaryNotification, nullptr, [weak](const platform::Notification& note) {
                    const platform::Dictionary info = note.userInfo;
                    qrOnMain([weak, info] {
                        platform::Notification copy;
                        copy.name = AAMFinishLodingWithDictrionaryNotification;
                        copy.userInfo = info;
                        if (const auto self = weak.lock()) self->aurinAccountFinishLodingWithDictrionaryNotification(copy);
                    });
                });
        }
        return made;
    }();
    return *manager;
}

void QrCodeScanManager::setGroupPageMaker(GroupPageMaker maker) {
    std::lock_guard lock(makerMutex());
    groupPageMaker() = std::move(maker);
}

void QrCodeScanManager::OpenQrCodeScanner(const std::shared_ptr<platform::ui::ViewController>& controller) {
    platform::Interceptors::run<void(QrCodeScanManager&, const std::shared_ptr<platform::ui::ViewController>&)>(
        "QrCodeScanManager", "QrCodeScanManager::OpenQrCodeScanner",
        [](QrCodeScanManager& self, const std::shared_ptr<platform::ui::ViewController>& from) {
            auto scanner = std::make_shared<QrcodeScannerViewController>();
            scanner->delegate = self.shared_from_this();
            const auto nav = from ? (std::dynamic_pointer_cast<platform::ui::NavigationController>(from)
                                         ? std::dynamic_pointer_cast<platform::ui::NavigationController>(from)
                                         : from->navigationController())
                                  : nullptr;
            if (nav) nav->pushViewController(scanner, true);
        },
        *this, controller);
}

void QrCodeScanManager::QrcodeResultString(const std::optional<std::string>& text,
                                           const std::shared_ptr<QrcodeScannerViewController>& scanner) {
    platform::Interceptors::run<void(QrCodeScanManager&, const std::optional<std::string>&,
                                     const std::shared_ptr<QrcodeScannerViewController>&)>(
        "QrCodeScanManager", "QrCodeScanManager::QrcodeResultString",
        [](QrCodeScanManager& self, const std::optional<std::string>& scanned,
           const std::shared_ptr<QrcodeScannerViewController>& from) {
            const std::weak_ptr<QrCodeScanManager> weak = self.shared_from_this();
            platform::RunLoop::main().post([weak, scanned, from] {
                const auto manager = weak.lock();
                if (!manager) return;
                if (APIUtil::isEmptyStr(scanned)) {
                    showToastTip("扫码失败，请刷新二维码或重新扫描", false);
                    return;
                }
                if (from)
                    if (const auto nav = from->navigationController()) nav->popViewController(false);
                manager->processScanResult(*scanned);
            });
        },
        *this, text, scanner);
}

bool QrCodeScanManager::isServiceWebAddress(const std::string& text) { return UserManager::isServiceWebAddress(text); }

void QrCodeScanManager::askFirst(const std::string& title, const std::string& message, const std::string& confirmTitle,
                                 std::function<void()> confirmed) {
    if (confirmAlert) confirmAlert->dismissWithClickedButtonIndex(0, false);
    confirmDelegate_ = std::make_shared<ConfirmingDelegate>(std::move(confirmed));
    confirmAlert = std::make_shared<platform::ui::AlertView>(title, message, confirmDelegate_, "取消",
                                                            std::vector<std::string>{confirmTitle});
    confirmAlert->show();
}

namespace {

// Scanned text as a question quotes it: on one line, cut to its start and end when long, so that
// what the code says never reads as the app's own words.
std::string scannedTextShown(const std::string& scanned) {
    constexpr std::size_t kHead = 8, kTail = 4;
    std::string line;
    for (const char c : scanned) line += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c;
    const std::size_t length = platform::text::utf16Length(line);
    if (length > kHead + kTail + 1)
        line = platform::text::utf16Prefix(line, kHead) + "…" + platform::text::utf16Substring(line, length - kTail, kTail);
    return "「" + line + "」";
}

}  // namespace

// Codes that act for the user (signing another device in, binding a device) ask first, naming what
// will happen; group pages and the signed-in web page are only for the service's own addresses.
void QrCodeScanManager::processScanResult(const std::string& text) {
    showWaitProgress(std::nullopt);
    if (const auto number = groupNumberOf(text)) {
        hideWaitProgress();
        GroupPageMaker maker;
        {
            std::lock_guard lock(makerMutex());
            maker = groupPageMaker();
        }
        if (maker)
            if (auto page = maker(*number))
                if (const auto nav = rootNavigation()) nav->pushViewController(page, true);
        return;
    }
    if (isShareLink(text)) {
        progressArchivedFileWithShareLink(text);
        return;
    }
    const std::weak_ptr<QrCodeScanManager> weak = shared_from_this();
    if (const auto marker = text.find("#QRCodeLogin"); marker != std::string::npos) {
        hideWaitProgress();
        const std::string head = text.substr(0, marker);
        if (head.empty()) return;
        std::string code = head;
        if (const auto at = head.find("qrCode="); at != std::string::npos) code = head.substr(at + 7);
        askFirst("绑定设备", "确认将扫描到的设备绑定到您的帐号？绑定后该设备将使用您的帐号。\n扫描内容:" + scannedTextShown(code),
                 "确认绑定", [weak, code] {
            const auto self = weak.lock();
            if (!self) return;
            self->showWaitProgress(std::nullopt);
            CloudAPI::instance().DimensionalCodeBind(code, std::static_pointer_cast<CADelegateDimensional>(self));
        });
        return;
    }
    if (AurinAccountManager::isQrCodeLogin(text)) {
        hideWaitProgress();
        askFirst("扫码登录", "确认用您的帐号登录另一台设备？登录后该设备可以访问您云端的文件。", "确认登录", [weak, text] {
            const auto self = weak.lock();
            if (!self) return;
            self->showWaitProgress(std::nullopt);
            if (!AurinAccountManager::instance().qrCodeLoginWithUuid(text)) {
                self->hideWaitProgress();
                showToastTip("登录失败", false);
            }
        });
        return;
    }
    hideWaitProgress();
    if (isServiceWebAddress(text)) {
        auto page = std::make_shared<CustomWebViewController>("CustomWebViewController");
        page->loadURL(UserManager::instance().ssoLogin(text));
        if (const auto nav = rootNavigation()) nav->pushViewController(page, true);
        return;
    }
    // A web address goes to the browser; anything else that no app takes is shown, so that the
    // scan does not end in silence.
    const auto scheme = platform::text::lowercase(platform::UrlSchemes::schemeOf(text));
    const bool web = scheme == "http" || scheme == "https";
    if (!platform::UrlSchemes::openURL(text) && !web) showToastTip(kUnopenedTextPrefix + text);
}

QrCodeScanManager::ShareLinkParameters QrCodeScanManager::shareLinkParameters(const std::string& text) {
    ShareLinkParameters found;
    const auto question = text.find('?');
    if (question == std::string::npos) return found;
    std::string query = text.substr(question + 1);
    if (const auto hash = query.find('#'); hash != std::string::npos) query.erase(hash);
    std::size_t start = 0;
    while (start <= query.size()) {
        const auto end = query.find('&', start);
        const std::string parameter = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const auto equals = parameter.find('=');
        if (equals != std::string::npos) {
            const std::string name = lowerCase(parameter.substr(0, equals));
            const std::string value = parameter.substr(equals + 1);
            if (name == "id" || name == "shareid")
                found.shareId = leadingNumber(value);
            else if (name == "verifycode")
                found.verifyCode = value;
            else if (name == "accesscode")
                found.accessCode = value;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return found;
}

void QrCodeScanManager::progressArchivedFileWithShareLink(const std::string& text) {
    const auto parameters = shareLinkParameters(text);
    // Every link the service hands out carries its verify code; one without it (a guessed id and
    // access code) is not tried.
    if (parameters.shareId <= 0 || !parameters.verifyCode || parameters.verifyCode->empty()) {
        hideWaitProgress();
        showToastTip("分享链接不完整，转存失败", false);
        return;
    }
    SaveShareFileRequest request;
    request.shareId = parameters.shareId;
    request.verifyCode = parameters.verifyCode;
    request.accessCode = parameters.accessCode;
    const std::weak_ptr<QrCodeScanManager> weak = shared_from_this();
    CASaveShareFileBlock().saveShareFileApi(request, [weak](std::int64_t targetFolderId, const CloudAPIError& error) {
        const std::int64_t code = error.code;
        // A limit on wrong access codes: the service's words say when to try again.
        const std::string limit = code == cloudapi::kTooManyRequests ? error.localizedDescription() : std::string();
        platform::RunLoop::main().post([weak, targetFolderId, code, limit] {
            const auto self = weak.lock();
            if (!self) return;
            self->hideWaitProgress();
            switch (code) {
                case 0: {
                    showToastTip("转存成功", true);
                    if (targetFolderId == 0) break;
                    auto folder = std::make_shared<CARespFile>();
                    folder->fileId = targetFolderId;
                    folder->fileName = "转存的文件";
                    auto list = FileListWorkerViewController::initLoadFolder(folder, -11);
                    if (const auto nav = rootNavigation(); nav && list) nav->pushViewController(list, true);
                    break;
                }
                case 1000: showToastTip("文件已存在", false); break;
                case 6107: showToastTip("您今天可转存次数已达上限", false); break;
                case 6108: showToastTip("转存文件超过大小限制", false); break;
                case 6109:
                case 6110:
                case 6113: showToastTip("内容违规,转存失败", false); break;
                case cloudapi::kTooManyRequests: showToastTip(limit, false); break;
                default: showToastTip("转存失败", false); break;
            }
        });
    });
}

void QrCodeScanManager::DimensionalCodeBindResponse(CloudAPITask&, const CloudAPIError& error) {
    const std::int64_t code = error.code;
    const std::weak_ptr<QrCodeScanManager> weak = shared_from_this();
    qrOnMain([weak, code] {
        const auto self = weak.lock();
        if (!self) return;
        self->hideWaitProgress();
        showToastTip(code != 0 ? "绑定失败" : "绑定成功", code == 0);
    });
}

void QrCodeScanManager::aurinAccountFinishLodingWithDictrionaryNotification(const platform::Notification& note) {
    hideWaitProgress();
    const auto* tag = note.userInfo.find(AAMTagKey);
    if (!tag || !tag->isText() || tag->toText() != kAAMQrCodeLoginTag) return;
    const auto* error = note.userInfo.find(AAMErrorKey);
    const auto object = error ? error->asObject<AAMErrorObject>() : nullptr;
    const bool failed = object && object->error.code != 0;
    showToastTip(failed ? "登录失败" : "登录成功", !failed);
}

void QrCodeScanManager::showWaitProgress(const std::optional<std::string>& message) {
    if (!waitProgress)
        if (const auto window = Util::mainWindow()) waitProgress = getWaitProgress(window);
    if (waitProgress) waitProgress->showMessage(message.value_or(""), true);
}

void QrCodeScanManager::hideWaitProgress() {
    if (waitProgress) waitProgress->dismiss(true, {});
}

void QrCodeScanManager::showToastTip(const std::string& text, bool isSuccess) {
    platform::RunLoop::main().post([text, isSuccess] {
        const std::shared_ptr<View> window = Util::mainWindow();
        if (!window) return;
        if (isSuccess)
            CloudToast::makeOKToast(window, text);
        else
            CloudToast::makeFailToast(window, text);
    });
}

void QrCodeScanManager::showToastTip(const std::string& text) {
    qrOnMain([text] {
        if (const std::shared_ptr<View> window = Util::mainWindow()) platform::ui::ToastOverlay::makeToast(window, text, 3, "bottom");
    });
}
