/*
 * Fills the tablet's detail column with either a tip picture or a viewer for the chosen file.
 * showTipView stores the tip type and draws it; openPreviewWithFiles hides the tip, picks a viewer
 * by media type and system folder, and makes it the sole controller of the stack. The stored type
 * outlives the opening of a viewer, so a photo viewer that reports itself empty brings back the
 * last tip. The tip view is a child of the pane's own view, not of a stacked controller, so
 * replacing the stack does not remove it.
 */
#include "shell/DetailShowViewController_iPad.h"

#include "CloudAPI/Classes/CARespFile.h"
#include "media/screens/MediaPlayManager.h"
#include "media/screens/MusicPlayController.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"
#include "viewers/BrowserPhoto.h"
#include "viewers/CloudPhotoBrowser.h"
#include "viewers/CloudPhotoBrowserVariants.h"
#include "viewers/PhotoViewerFactory.h"
#include "viewers/PreviewDocumentController.h"
#include "viewers/PreviewDocumentVariants.h"

using platform::Rect;
using platform::ui::View;

namespace {

// System folders that choose a viewer variant.
constexpr std::int64_t kDetailSharedWithMe = -10002;
constexpr std::int64_t kDetailSharedByMe = -10003;
constexpr std::int64_t kDetailDownloaded = -30000;
constexpr std::int64_t kDetailGroupFeed = -1;
constexpr std::int64_t kDetailPrivateSpace = -10;

// Both share lists lead to the same viewer variant, so the two choosers below test them together.
bool detailIsShareList(std::int64_t systemFolderId) {
    return systemFolderId == kDetailSharedWithMe || systemFolderId == kDetailSharedByMe;
}

}  // namespace

std::string DetailShowViewController_iPad::tipImageName(std::int32_t type) {
    switch (type) {
    case UploadTip: return "uploadTip";
    case SpaceTip: return "spaceTip";
    case DownloadTip: return "downloadTip";
    case ShareTip: return "shareTip";
    case StarTip: return "starTip";
    default: return {};
    }
}

void DetailShowViewController_iPad::viewWillAppear(bool animated) {
    callSuper(typeid(NavigationController), "viewWillAppear", [&](bool a) { NavigationController::viewWillAppear(a); }, animated);
    // Runs on each appearance, so a status bar hidden in the meantime is shown again when the pane
    // returns.
    platform::ui::Screen::main().setStatusBarHidden(false);
}

void DetailShowViewController_iPad::showTipView(std::int32_t type) {
    // The type is stored before drawing because showCurrentTipViewType takes no argument and is
    // also called later from a photo viewer's onShowEmpty.
    currentTipType = type;
    showCurrentTipViewType();
}

void DetailShowViewController_iPad::showCurrentTipViewType() {
    // A blank controller replaces the whole stack, so the stack lets go of any viewer that was
    // open. The tip is added afterwards, over the pane's view.
    setViewControllers({std::make_shared<platform::ui::ViewController>()}, false);
    setNavigationBarHidden(true, false);
    view()->setBackgroundColor(platform::Color::white());
    setTipViewWithImgName(tipImageName(currentTipType), std::nullopt);
}

void DetailShowViewController_iPad::setTipViewWithImgName(const std::string& imageName,
                                                          const std::optional<std::string>& tip) {
    const auto pane = view();
    const Rect bounds = pane->bounds();
    // One tip view is made on first use and reused; later calls change only its contents, its
    // hidden state and its place in the pane.
    if (!foldTipView) {
        foldTipView = std::make_shared<View>(bounds);
        foldTipView->setAutoresizingMask(View::FlexibleTopMargin | View::FlexibleHeight | View::FlexibleBottomMargin);
        foldTipView->setAccessibilityLabel("foldTipView");
    }
    // The loop runs over a copy of the list, since removeFromSuperview changes the original and
    // would upset the iteration.
    for (const auto& subview : std::vector(foldTipView->subviews())) subview->removeFromSuperview();
    const auto picture = platform::Image::named(imageName);
    auto image = std::make_shared<platform::ui::ImageView>(picture);
    image->setAccessibilityLabel(imageName);
    const double centreX = navigationBar()->center().x;
    // The picture sits at half the pane's height, or kTipTextLift higher when a text line has to
    // fit below it. With a height of 700 and no tip, centreY is 350.
    const double centreY = bounds.height() / 2 - (tip ? kTipTextLift : 0);
    image->setCenter({centreX, centreY});
    foldTipView->addSubview(image);
    if (tip) {
        auto label = std::make_shared<platform::ui::Label>(
            Rect(0, image->frame().maxY(), bounds.width(), kTipTextHeight));
        // Only the horizontal centre moves, to line up with the picture; the vertical one is kept,
        // so the label still begins at the picture's lower edge.
        label->setCenter({image->center().x, label->center().y});
        label->setText(*tip);
        label->setTextAlignment(platform::TextAlignment::Center);
        label->setTextColor(platform::Color::white(0.5));
        label->setBackgroundColor(platform::Color::clear());
        foldTipView->addSubview(label);
    }
    // The reused view may still be hidden from hiddenFoldTipView, so it is shown explicitly.
    foldTipView->setHidden(false);
    pane->addSubview(foldTipView);
}

void DetailShowViewController_iPad::hiddenFoldTipView() {
    if (foldTipView) foldTipView->setHidden(true);
}

std::shared_ptr<platform::ui::NavigationController> DetailShowViewController_iPad::paneNavigation() {
    // shared_from_this needs the pane to be owned by a shared_ptr already, so this must not be
    // called from a constructor.
    return std::static_pointer_cast<platform::ui::NavigationController>(shared_from_this());
}

// Builds one photo per file, in the same order, so that an index into files is also an index into
// photos. The system folder then decides the kind of viewer.
std::shared_ptr<platform::ui::ViewController> DetailShowViewController_iPad::photoViewer(
    const std::vector<std::shared_ptr<CARespFile>>& files, const std::shared_ptr<CARespFile>& curFile,
    std::int64_t folderId, std::int64_t systemFolderId) {
    std::vector<std::shared_ptr<BrowserPhoto>> photos;
    photos.reserve(files.size());
    std::uint64_t start = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        photos.push_back(BrowserPhoto::photoWithFile(files[i]));
        // Without a current file, or with no match, the viewer starts at page 0. There is no
        // break, so the last match wins: for ids 7, 9, 9 and current id 9, start is 2.
        if (curFile && files[i] && files[i]->fileId == curFile->fileId) start = i;
    }
    using Kind = MediaOpenManager::PhotoViewerKind;
    MediaOpenManager::PhotoViewerOpening opening;
    // The order of the tests matters: the system folder outranks the file's group. A file with
    // groupSpaceId 5 opened from folder -10002 gets ShareManger, and GroupManager only when no
    // listed system folder applies.
    opening.kind = systemFolderId == kDetailPrivateSpace    ? Kind::Security
                   : detailIsShareList(systemFolderId)      ? Kind::ShareManger
                   : systemFolderId == kDetailGroupFeed      ? Kind::SpaceFooter
                   : systemFolderId == kDetailDownloaded     ? Kind::NoTool
                   : curFile && curFile->groupSpaceId >= 1   ? Kind::GroupManager
                                                             : Kind::Cloud;
    opening.photos = files;
    opening.initialPageIndex = start;
    opening.curFolder = folderId;
    opening.respFile = curFile;
    auto viewer = PhotoViewerFactory::makeViewer(opening, photos);
    // A kind whose viewer is not installed opens in the cloud viewer.
    if (!viewer) {
        viewer = std::make_shared<CloudPhotoBrowser>(photos);
        viewer->setInitialPageIndex(start);
        viewer->setCurrentFolderId(folderId);
    }
    // The pane holds the viewer and the viewer holds this callback, so a strong pointer here would
    // form a cycle and keep both alive. If the pane is gone by then, the callback does nothing.
    std::weak_ptr<DetailShowViewController_iPad> weak =
        std::static_pointer_cast<DetailShowViewController_iPad>(shared_from_this());
    viewer->onShowEmpty = [weak] {
        if (auto pane = weak.lock()) pane->showCurrentTipViewType();
    };
    return viewer;
}

// Chooses the preview class in the same order of precedence as photoViewer, but group feed,
// downloads and both share lists all use one class here. The file, icon, title and folder are then
// set the same way for each variant.
std::shared_ptr<platform::ui::ViewController> DetailShowViewController_iPad::documentViewer(
    const std::shared_ptr<CARespFile>& curFile, std::int64_t folderId, std::int64_t systemFolderId,
    std::int64_t mediaType, const std::string& icon) {
    const std::string name = curFile ? curFile->fileName : std::string();
    std::shared_ptr<PreviewDocumentController> preview;
    if (systemFolderId == kDetailPrivateSpace) {
        preview = PhotoViewerFactory::makePreview(MediaOpenManager::PreviewKind::Security);
    } else if (systemFolderId == kDetailGroupFeed || systemFolderId == kDetailDownloaded ||
               detailIsShareList(systemFolderId)) {
        preview = std::make_shared<ShareManger_PreviewDocumentController>();
    } else if (curFile && curFile->groupSpaceId >= 1) {
        preview = std::make_shared<GroupSpace_PreviewDocumentController>();
    } else {
        preview = std::make_shared<PreviewDocumentController>();
        // Only the plain preview is marked as not online, and only for the Document type; the
        // other variants keep their own setting.
        if (mediaType == Document) preview->isOnlineContent = false;
    }
    preview->respFile = curFile;
    preview->setFileIcon(icon);
    preview->setTitle(name);
    preview->currentFoldedId = folderId;
    return preview;
}

void DetailShowViewController_iPad::openPreviewWithFiles(const std::vector<std::shared_ptr<CARespFile>>& files,
                                                         const std::shared_ptr<CARespFile>& curFile,
                                                         std::int64_t folderId, std::int64_t systemFolderId,
                                                         std::int64_t mediaType, const std::string& icon) {
    // This comes first because the tip lies in the pane's own view and would otherwise stay
    // visible along with the new viewer.
    hiddenFoldTipView();
    std::shared_ptr<platform::ui::ViewController> viewer;
    switch (mediaType) {
    case Picture: viewer = photoViewer(files, curFile, folderId, systemFolderId); break;
    case Music: {
        auto player = MusicPlayController_iPad::initLoadFolderId(folderId, systemFolderId);
        player->setReceiveArray(files);
        player->setCurrentFile(curFile);
        viewer = player;
        break;
    }
    case Video:
        // The media dispatcher plays it from an empty rectangle in the column; nothing is placed here.
        if (curFile) MediaPlayManager::instance().showFromRect({}, view(), {curFile}, 3, nullptr);
        return;
    // Any type other than picture, music or video is treated as a document.
    default: viewer = documentViewer(curFile, folderId, systemFolderId, mediaType, icon); break;
    }
    if (!viewer) return;
    // The new viewer replaces the stack instead of being pushed, so there is no earlier viewer to
    // go back to.
    setViewControllers({viewer}, false);
}
