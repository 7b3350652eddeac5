// The screen that shows one cloud file that is not played as media, from its kept-offline copy or
// after a download through the download queues (with pause, resume and retry): a document or an
// archive gets the open button, any other file "下载完成" and the hint to open it elsewhere.
// Its views come from the interface description "PreviewDocumentController_new". Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/graphics/color.h"
#include "platform/kits/document_viewer.h"
#include "files/OperDelegate.h"
#include "files/browser/FavoriteAlert.h"
#include "files/browser/HandOffScreens.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/popover_controller.h"
#include "UI/CommonUI/controls/BubbleTipView.h"
#include "platform/web/web_view.h"
#include "shell/base/CloudBaseController.h"
#include "shell/base/MaskLayerInfoViewController.h"

namespace platform::ui {
class NavigationBar;
}

class CARespFile;
class CloudAPIError;
class CloudAPITask;
class CloudFileOperControl;
class FileOper;
class DownloadManager;
class FBProgressView;
class GetFileInfoProcessor;
class FullScreenViewController;
class PreviewFileInfoMaskViewController;

namespace platform::kits {
class DocumentInteractionController;
}

namespace platform::ui {
class ActivityIndicatorView;
class BarButtonItem;
class Button;
class FloatingPanelController;
class ImageView;
class Label;
class LongPressGestureRecognizer;
class ProgressView;
class TapGestureRecognizer;
class View;
}  // namespace platform::ui

// The item handed to the document viewer; never changed.
class PreviewDocItem : public platform::kits::PreviewItem {
public:
    PreviewDocItem(std::string previewURL, std::string previewTitle)
        : previewURL_(std::move(previewURL)), previewTitle_(std::move(previewTitle)) {}
    const std::string& previewURL() const { return previewURL_; }
    const std::string& previewTitle() const { return previewTitle_; }
    std::string previewItemURL() const override { return previewURL_; }
    std::string previewItemTitle() const override { return previewTitle_; }

private:
    std::string previewURL_;
    std::string previewTitle_;
};

class PreviewDocumentController : public CloudBaseController,
                                  public platform::kits::DocumentViewerDataSource,
                                  public platform::kits::DocumentViewerDelegate,
                                  public OperDelegate,
                                  public platform::web::WebViewDelegate,
                                  public platform::ui::PopoverControllerDelegate,
                                  public FavoriteAlertDelegate,
                                  public CADlnaDeviceDelegate,
                                  public BubbleTipViewDelegate,
                                  public platform::ui::ActionSheetDelegate {
public:
    static constexpr const char* kNibName = "PreviewDocumentController_new";
    static constexpr const char* kFileDeletedText = "哦噢，文件已删除";
    static constexpr const char* kGetFileFailedText = "获取文件失败";
    static constexpr const char* kDownloadFinishedText = "下载完成";
    static constexpr const char* kReloadText = "加载失败，点击屏幕重试";
    static platform::Color barColor() { return platform::Color::rgb(59, 143, 239); }
    static platform::Color errorBarColor() { return platform::Color::rgb(255, 0, 0); }

    PreviewDocumentController();
    ~PreviewDocumentController() override;

    // Outlets of the interface description.
    struct Outlets {
        std::shared_ptr<platform::ui::View> myToolBar;
        std::shared_ptr<platform::ui::ProgressView> downloadProgress;
        std::shared_ptr<platform::ui::Label> errOutput;
        std::shared_ptr<platform::ui::ImageView> fileIconView;
        std::shared_ptr<platform::ui::Label> fileTitle;
        std::shared_ptr<platform::ui::View> progressView;
        std::shared_ptr<platform::ui::Button> openFileBtn;
        std::shared_ptr<FBProgressView> downloadProgressView;
        std::shared_ptr<platform::ui::Label> downloadPrecentLabel;
        std::shared_ptr<platform::ui::Label> downloadedSizeLabel;
        std::shared_ptr<platform::ui::Button> pauseDownloadButton;
        std::shared_ptr<platform::ui::Button> resumeDownloadButton;
        std::shared_ptr<platform::ui::Button> retryDownloadButton;
        std::shared_ptr<platform::ui::Button> retryGetInfoBtn;
        std::shared_ptr<platform::ui::Label> downloadStateLabel;
        std::shared_ptr<platform::ui::Label> openWayTieLabel;
        std::shared_ptr<platform::web::WebView> myWebView;
        std::shared_ptr<platform::ui::ActivityIndicatorView> onlineProgress;
        // The bottom tool bar's items; favItem's custom view is a button showing the star state.
        std::shared_ptr<platform::ui::BarButtonItem> shareItem;
        std::shared_ptr<platform::ui::BarButtonItem> favItem;
        std::shared_ptr<platform::ui::BarButtonItem> openWithItem;
    };
    Outlets& outlets() { return outlets_; }

    std::shared_ptr<CARespFile> respFile;
    bool isOnlineContent = false;
    std::int64_t currentFoldedId = -1;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The icon the creator gives is kept but not shown: the screen shows getFileIcon().
    void setFileIcon(std::string icon) { givenFileIcon_ = std::move(icon); }
    const std::string& givenFileIcon() const { return givenFileIcon_; }
    std::string fileIcon() const { return getFileIcon(); }
    // The file-type image: by extension, else by media type, else the "other" image.
    std::string getFileIcon() const;
    virtual bool checkFileIsFile() const;

    // Online preview: a server-made address shown in the document viewer or the web view.
    void onMainThreadPreviewOnlineContent(const std::optional<std::string>& url);
    // Answers of the conversion and download-address requests (any thread).
    void getDocumentOnlineContentResponse(const std::optional<std::string>& onlineUrl);
    void getFileDownloadUrlResponse(const std::optional<std::string>& downloadUrl);
    void processDownloadURL(const std::optional<std::string>& url);
    void useWebViewPreview();
    void didStartLoad(platform::web::WebView& webView) override;
    void didFinishLoad(platform::web::WebView& webView) override;
    void didFailLoad(platform::web::WebView& webView, const platform::Error& error) override;
    static constexpr const char* kUnsupportedFormatText = "不支持此格式";

    // The source of the file: the kept-offline copy, a download, or the record first.
    virtual void previewReloadData();
    virtual void previewFromPath(const std::string& path);
    // The URL the viewers get for a local file: a ".txt" in GB 18030 is shown from its UTF-16 copy.
    std::string previewURLForPath(const std::string& path);
    virtual void handleCanNotOpenFile();
    virtual std::int64_t getMediaType() const;
    virtual std::string fileName() const;

    // Download path.
    void getFileInfoForFavorite(bool forFavorite);
    void handleFileInfoResponse(const std::shared_ptr<CARespFile>& file, const CloudAPIError& error, bool forFavorite);
    void retryGetInfoClick();
    std::shared_ptr<DownloadManager> getTransferDownloadManager() const;
    void downloadFile();
    void updateProgressViewForProgress(float progress);
    void onMainThreadDownloadProgress(std::int64_t fileId, float progress);
    void onMainThreadDownloadStateChanged(std::int64_t fileId, std::int64_t state);
    void handleDownloadFinisheded();
    void handleDownloadError();
    void pauseDownload();
    void resumeDownload();
    void retryDownload();

    // Open with: the menu, the three ways of opening and the platform's open-in menu.
    static constexpr const char* kChooseWayTitle = "选择打开方式";
    static constexpr const char* kViewDirectlyTitle = "直接查看";
    // The note and the entries of the open-with menu for the file on this device.
    std::string openWayNote() const;
    std::vector<std::string> openWayEntries() const;
    void showOpenWayMenuView();
    void handleOpenWayChoice(std::int64_t index);
    void handleActionSheetClickedButtonAtIndex(std::int64_t index);
    void openFileByWPS();
    void openFileByQQBrower();
    void openFileBySystemWay();
    virtual void clickOpenFile();
    void useQuickLookPreview();
    // The office app's link closed with an error.
    void exitWPSFileBrowse();
    const std::shared_ptr<platform::kits::DocumentViewer>& previewController() const { return previewController_; }

    std::int64_t numberOfPreviewItemsInPreviewController(platform::kits::DocumentViewer& viewer) override;
    std::shared_ptr<platform::kits::PreviewItem> previewControllerPreviewItemAtIndex(platform::kits::DocumentViewer& viewer,
                                                                                     std::int64_t index) override;

    // Only web links open from inside a previewed document.
    bool previewControllerShouldOpenURL(platform::kits::DocumentViewer& viewer, const std::string& url,
                                        const platform::kits::PreviewItem& item) override;

    void showErrorTips(const std::string& text);
    void showErrorToReload();

    const std::shared_ptr<PreviewDocItem>& fileItem() const { return fileItem_; }
    const std::string& fileSavePath() const { return fileSavePath_; }
    std::shared_ptr<DownloadManager> downloadManager() const { return downloadManager_.lock(); }
    // The operation bar: share, open with, delete.
    static constexpr double kOperBarHeight = 49;
    virtual std::vector<std::shared_ptr<FileOper>> getMutilSelectOperList();
    std::shared_ptr<CloudFileOperControl> currentOperController();
    void addOperToolView();
    void removeOperToolView();
    void didSelecteOper(const std::shared_ptr<FileOper>& oper) override;
    const std::shared_ptr<platform::ui::View>& opToolView() const { return opToolView_; }
    // Whether the operation bar is on the screen (removed when the file is gone).
    bool hasOperToolView() const { return opToolView_ && opToolView_->superview(); }
    // Delete: confirmed, then sent; the answer closes the screen on a phone.
    std::string rightStr;
    void clickDelete();
    void handleDelete();
    void deleteFileDidFinish(std::int64_t fileId, std::int64_t code);
    // The caches-folder path of the UTF-16 copy of a ".txt" file.
    virtual std::string textCopyPath() const;

    // Phone right bar items: a fixed space and the information button.
    virtual std::vector<std::shared_ptr<platform::ui::BarButtonItem>> createRightItems();
    void showFileInfoMaskView();
    const std::shared_ptr<PreviewFileInfoMaskViewController>& fileInfoMaskView() const { return fileInfoMaskView_; }

    // Share: the tablet sheet in a popover, the phone share screen, or by phone number and e-mail.
    void clickShare(const std::shared_ptr<platform::ui::View>& sender);
    void popoverControllerDidDismissPopover(platform::ui::PopoverController& popover) override;
    void shareFile();
    // The share-option sheet from a bar item: "手机或邮箱" shares by phone number or e-mail.
    static constexpr const char* kShareByContactTitle = "手机或邮箱";
    static constexpr const char* kShareByWeiboTitle = "新浪微博";
    void popShareOption(const std::shared_ptr<platform::ui::BarButtonItem>& item);
    void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, std::int64_t buttonIndex) override;
    const std::shared_ptr<platform::ui::ActionSheet>& shareOptionSheet() const { return shareOptionSheet_; }
    std::shared_ptr<ShareFooterSheet> cmnShareVct;
    std::shared_ptr<platform::ui::PopoverController> popvCtl;

    // The platform's open-in menu for the local copy.
    void setupDocumentControllerWithURL(const std::string& url);
    const std::shared_ptr<platform::kits::DocumentInteractionController>& docInteractionController() const {
        return docInteractionController_;
    }
    // Presents the open-in menu for the shown item; the alert when no app takes it.
    void presentOpenInMenu();

    // Star and unstar; the screen changes when the result names this file.
    void clickFavorite();
    void setStarFileResult(const platform::Notification& note);
    void cancelStarFileResult(const platform::Notification& note);

    // Tablet: any file removed from a cached list leaves full screen and shows the pane's tip.
    void removeFileNotification();
    void showEmpty();
    std::function<void()> onShowEmpty;
    void getCacheGroupSpaceList();

    // The download prompt.
    void clickDownload();
    void favoriteAlertClickedAlertTag(FavoriteAlert& alert, std::int64_t tag) override;

    // Casting.
    void pushToDlna();
    void DlnaDeviceSelectedRes(const platform::Dictionary& result) override;
    std::shared_ptr<platform::ui::FloatingPanelController> floatingController;

    // Tablet full screen.
    std::shared_ptr<platform::ui::BarButtonItem> normalItem();
    void maxAction();
    std::shared_ptr<FullScreenViewController> fullScreenViewController;
    std::weak_ptr<FullScreenViewController> weakfullScreenViewController;

    // The bubble tip inviting the user to share, once per screen, 0.1 s after it appeared.
    static constexpr const char* kGrantCoinTipText = "分享，送流量！";
    static constexpr double kGrantCoinTipDelay = 0.1;
    void setGrantCoinTip();
    void onClickView(BubbleTipView& tip) override;
    void popTipViewWasDismissedByUser(BubbleTipView& tip) override;
    bool bShowGrantTip = false;
    std::shared_ptr<BubbleTipView> popTipView;

    // The navigation bar the screen appeared under and its tint colour then: the tint is given
    // back when the screen goes, also when the navigation controller is gone by then.
    std::weak_ptr<platform::ui::NavigationBar> appearNavigationBar;
    std::optional<platform::Color> oldTintColor;

    // Tool bar toggle by a double tap.
    void createTapGestureRecognizer();
    void handleTapFrom();
    bool hiddedToolBar = false;

protected:
    Outlets outlets_;
    std::shared_ptr<PreviewDocItem> fileItem_;
    std::string fileSavePath_;

private:
    void handleDownloadFinishededBody();
    void showOpenWayMenuViewBody();
    void addNotification();
    void removeNotification();

    std::weak_ptr<DownloadManager> downloadManager_;
    std::shared_ptr<GetFileInfoProcessor> getFileInfoProcessor_;
    std::shared_ptr<platform::ui::LongPressGestureRecognizer> maskShortPressGesture_;
    std::shared_ptr<platform::kits::DocumentViewer> previewController_;
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> tokens_;
    std::shared_ptr<CloudFileOperControl> opCtrl_;
    std::shared_ptr<platform::ui::View> opToolView_;
    std::string givenFileIcon_;
    std::shared_ptr<CloudAPITask> taskOnlineContent_;
    std::shared_ptr<PreviewFileInfoMaskViewController> fileInfoMaskView_;
    std::shared_ptr<platform::kits::DocumentInteractionController> docInteractionController_;
    std::shared_ptr<platform::ui::TapGestureRecognizer> tapRecognizer_;
    std::shared_ptr<platform::ui::ActionSheet> shareOptionSheet_;
};

// The file-information panel: the name, size and creation date, in the top right corner.
class PreviewFileInfoMaskViewController : public MaskLayerInfoViewController {
public:
    static constexpr double kPanelWidth = 240;
    static constexpr double kPanelHeight = 120;
    static constexpr const char* kMaskLabel = "关闭文件信息";
    PreviewFileInfoMaskViewController();
    void viewWillAppear(bool animated) override;
    // The name, size and creation date of `respfile`.
    void fillLabels();
    std::shared_ptr<CARespFile> respfile;
    std::shared_ptr<platform::ui::Label> fileNameLebel;
    std::shared_ptr<platform::ui::Label> fileSizeLabel;
    std::shared_ptr<platform::ui::Label> fileDateLebel;
};
