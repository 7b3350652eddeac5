#include "share/screens/QrArchivedViewController.h"

#include "CloudAPI/Classes/CARespFile.h"
#include "files/FileSystemManager.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/net/url_connection.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/nib.h"
#include "share/ShareManager.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(QrArchivedViewController, "QrArchivedViewController", "CloudBaseController");

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

constexpr double kIconSize = 50;

CV_REGISTER_NIB("QrArchivedViewController", [](const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<View>(Rect(0, 0, 320, 504));
    root->setBackgroundColor(Color::white(245.0 / 255));
    auto content = std::make_shared<View>(root->bounds());
    content->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto card = std::make_shared<View>(Rect(15, 15, 290, 70));
    card->setBackgroundColor(Color::white());
    auto icon = std::make_shared<platform::ui::ImageView>(Rect(10, 10, kIconSize, kIconSize));
    icon->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto name = std::make_shared<platform::ui::Label>(Rect(70, 12, 210, 20));
    name->setFont(platform::Font::system(15));
    name->setNumberOfLines(2);
    auto size = std::make_shared<platform::ui::Label>(Rect(70, 38, 210, 18));
    size->setFont(platform::Font::system(12));
    size->setTextColor(Color::white(0.5));
    card->addSubview(icon);
    card->addSubview(name);
    card->addSubview(size);
    auto code = std::make_shared<platform::ui::ImageView>(Rect(60, 110, 200, 200));
    code->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    code->setAccessibilityLabel("二维码");
    auto retry = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(110, 160, 100, 100));
    retry->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    retry->setImage(platform::Image::named("state_load_failure.png"));
    retry->setAccessibilityLabel("刷新二维码");
    retry->setHidden(true);
    auto hint = std::make_shared<platform::ui::Label>(Rect(0, 325, 320, 24));
    hint->setAutoresizingMask(View::FlexibleWidth);
    hint->setTextAlignment(platform::TextAlignment::Center);
    hint->setFont(platform::Font::system(14));
    hint->setTextColor(Color::white(0.4));
    content->addSubview(card);
    content->addSubview(code);
    content->addSubview(retry);
    content->addSubview(hint);
    root->addSubview(content);
    if (const auto screen = std::dynamic_pointer_cast<QrArchivedViewController>(owner)) {
        screen->currView = content;
        screen->fileInfoView = card;
        screen->fileImage = icon;
        screen->fileName = name;
        screen->fileSize = size;
        screen->Qrimage = code;
        screen->retryButton = retry;
        screen->tiesLabel = hint;
        const std::weak_ptr<QrArchivedViewController> weak = screen;
        retry->addAction("retryGetQrCode:", platform::ui::ControlEvents::TouchUpInside,
                         [weak](platform::ui::Control&, const platform::ui::Event*) {
                             if (const auto self = weak.lock()) self->retryGetQrCode();
                         });
    }
    return platform::ui::Nib::Objects{root};
});

}  // namespace

QrArchivedViewController::QrArchivedViewController() : CloudBaseController("QrArchivedViewController") {
    setEdgesForExtendedLayout(platform::ui::RectEdgeNone);
}

QrArchivedViewController::~QrArchivedViewController() { removeNotification(); }

std::shared_ptr<QrArchivedViewController> QrArchivedViewController::initQrArchivedView(std::shared_ptr<CARespFile> file) {
    auto screen = std::make_shared<QrArchivedViewController>();
    screen->file = std::move(file);
    return screen;
}

void QrArchivedViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    setTitle("扫码转存");
    if (fileInfoView) {
        const auto& layer = fileInfoView->layer();
        layer->setBorderWidth(0.5);
        layer->setBorderColor(Color{0, 0, 0, 0.2});
        layer->setCornerRadius(5);
        layer->setMasksToBounds(true);
    }
    // Listening first: the answer comes from a queue thread and may come at once.
    addNotification();
    getShareLink();
}

void QrArchivedViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    if (!file) return;
    fileName->setText(file->fileName);
    if (file->isFile()) {
        fileSize->setHidden(false);
        fileSize->setText(Util::textForSize(file->fileSize));
    } else {
        // A folder: the name alone, as tall as the icon.
        fileSize->setHidden(true);
        fileNameHeightLayoutConstraint = fileImage->frame().height();
        Rect frame = fileName->frame();
        frame.origin.y = fileImage->frame().minY();
        frame.size.height = fileNameHeightLayoutConstraint;
        fileName->setFrame(frame);
    }
    loadIconImg();
}

void QrArchivedViewController::getShareLink() {
    showWaitProgress("");
    if (file) ShareManager::instance().shareLinkFile(file->fileId, 1);
}

void QrArchivedViewController::retryGetQrCode() { getShareLink(); }

void QrArchivedViewController::addNotification() {
    const std::weak_ptr<QrArchivedViewController> weak =
        std::static_pointer_cast<QrArchivedViewController>(shared_from_this());
    linkObserver_ = platform::NotificationCenter::defaultCenter().observe(
        ExtractShareNofitication, nullptr, [weak](const platform::Notification& note) {
            if (platform::RunLoop::isMainThread()) {
                if (const auto self = weak.lock()) self->shareLinkNotification(note);
                return;
            }
            platform::RunLoop::main().post([weak, note] {
                if (const auto self = weak.lock()) self->shareLinkNotification(note);
            });
        });
}

void QrArchivedViewController::removeNotification() { linkObserver_.reset(); }

void QrArchivedViewController::shareLinkNotification(const platform::Notification& note) {
    // Only the answer about this screen's own file.
    const auto* fileId = note.userInfo.find(kShareLinkFileIdKey);
    if (!file || !fileId || fileId->toInt() != file->fileId) return;
    hideWaitProgress();
    std::int64_t code = -1;
    if (const auto* error = note.userInfo.find("error"))
        if (const auto object = error->asObject<FSMErrorObject>()) code = object->error.code;
    const auto* address = note.userInfo.find("accessUrl");
    const std::string url = address ? address->toText() : std::string();
    if (code != 0 || url.empty()) {
        retryButton->setHidden(false);
        Qrimage->setHidden(true);
        tiesLabel->setText(kRetryHint);
        return;
    }
    Qrimage->setImage(Util::generateQrImageForQrString(url, Qrimage->frame().width()));
    retryButton->setHidden(true);
    Qrimage->setHidden(false);
    tiesLabel->setText(kReadyHint);
}

std::string QrArchivedViewController::getServiceImageUrl() const {
    if (!file) return {};
    for (const std::string* url : {&file->iconSmallUrl, &file->iconMediumUrl, &file->iconLargeUrl, &file->icon600maxUrl})
        if (!url->empty()) return *url;
    return {};
}

void QrArchivedViewController::loadIconImg() {
    if (!file) return;
    const std::int64_t media = FileSystemManager::instance().getFileMediaType(*file);
    const std::string url = getServiceImageUrl();
    if ((media == 1 || media == 3) && !url.empty()) {
        fileImage->setAutoresizingMask(View::AutoresizingNone);
        const std::weak_ptr<QrArchivedViewController> weak =
            std::static_pointer_cast<QrArchivedViewController>(shared_from_this());
        platform::DispatchQueue::global()->async([weak, url] {
            platform::http::Request request;
            request.url = url;
            std::optional<platform::http::Response> response;
            const auto data = platform::URLConnection::sendSynchronousRequest(request, &response, nullptr);
            if (!data || data->empty() || !response || response->status != 200) return;
            platform::RunLoop::main().post([weak, bytes = *data] {
                const auto self = weak.lock();
                if (!self) return;
                const auto image = platform::Image::decode(bytes);
                if (!image.isNull()) self->fileImage->setImage(image);
            });
        });
        return;
    }
    fileImage->setImage(platform::Image::named(FileSystemManager::instance().getIconWithFile(*file, 0)));
}
