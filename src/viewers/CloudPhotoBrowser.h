// The full-screen paging viewer of cloud photos and its operations on the photo shown: a bottom
// operation bar on phones, a tool bar and a page counter on tablets. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "UI/CommonUI/controls/BubbleTipView.h"
#include "files/OperDelegate.h"
#include "files/browser/FavoriteAlert.h"
#include "platform/foundation/error.h"
#include "platform/foundation/notification_center.h"
#include "platform/kits/photo_browser.h"
#include "platform/ui/popover_controller.h"
#include "viewers/OriginImageBrowser.h"
#include "files/browser/HandOffScreens.h"

class BrowserPhoto;
class CARespFile;
class CloudFileOperControl;
class FileOper;

namespace platform::ui {
class ActivityIndicatorView;
class BarButtonItem;
class FloatingPanelController;
class View;
}  // namespace platform::ui

class FullScreenViewController;
class WaitHub;

class CloudPhotoBrowser : public platform::kits::PhotoBrowser,
                          public OperDelegate,
                          public OriginImageBrowser,
                          public FavoriteAlertDelegate,
                          public BubbleTipViewDelegate,
                          public platform::ui::PopoverControllerDelegate,
                          public CADlnaDeviceDelegate {
public:
    static constexpr double kOperBarHeight = 49;

    explicit CloudPhotoBrowser(const std::vector<std::shared_ptr<BrowserPhoto>>& photos);
    ~CloudPhotoBrowser() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The removal and star observers, registered only inside a navigation controller.
    void addNotification();
    void removeNotification();
    // The registered name of the viewer's own class (the variants are registered); "PhotoBrowser"
    // for a class that is not.
    std::string_view className() const override;

    // Installs the viewers' gesture rule and page-view changes (once per process).
    static void enableCustomGestureRecognizer();

    void setInitialPageIndex(std::uint64_t index) { setCurrentPhotoIndex(index); }
    void setCurrentFolderId(std::int64_t folderId) { currentFolderId = folderId; }
    std::shared_ptr<CARespFile> getFile(std::uint64_t index) const;
    std::shared_ptr<CARespFile> respFile() const { return getFile(currentIndex()); }
    std::shared_ptr<BrowserPhoto> myPhoto() const;

    // Phone operation bar.
    virtual std::vector<std::shared_ptr<FileOper>> getMutilSelectOperList();
    std::shared_ptr<CloudFileOperControl> currentOperController();
    virtual void addOperToolView();
    void didSelecteOper(const std::shared_ptr<FileOper>& oper) override;

    // Tablet tool bar.
    virtual std::vector<std::shared_ptr<platform::ui::BarButtonItem>> getToolBarItems();
    virtual std::shared_ptr<platform::ui::Toolbar> createToolbar();
    std::shared_ptr<platform::ui::BarButtonItem> barButtonItemWithName(const std::string& name,
                                                                       const std::string& highlighted, std::int64_t tag,
                                                                       std::function<void()> action);
    void setBrowserState(std::int64_t state);
    void browserStateAction();
    // The full-screen title of maxAction.
    std::string fullScreenTitle();
    void maxAction();
    void showEmpty();

    // Title and counter. A blank title keeps the screen title; once the title label is in place the
    // text goes there (customTitle) and the screen title stays as it was.
    void setTitle(std::string title) override;
    virtual void updateTitle();
    // A file removed elsewhere: its page leaves a tablet viewer (phones ignore it).
    void removeFileNotification(const platform::Notification& note);
    std::string counterText();

    // Base steps replaced.
    void performLayout() override;
    void updateNavigation() override;
    void setControlsHidden(bool hidden, bool animated, bool permanent) override;
    platform::Rect frameForPagingScrollView() override;
    void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
    void didStartViewingPageAtIndex(std::uint64_t index) override;
    void configurePage(const std::shared_ptr<platform::kits::PhotoZoomingView>& page, std::uint64_t index) override;

    // Operations.
    virtual void deleteOriginImg();
    void handleDelete();
    void imgPre_starBtnSet();
    void setStarFileResult(const platform::Notification& note);
    void cancelStarFileResult(const platform::Notification& note);
    void handleDeleteFileId(std::int64_t fileId);
    // Save to the photo album.
    void saveAlbum();
    void saveToAlum();
    void ShowSaveState(const std::optional<std::string>& assetUrl, const std::optional<platform::Error>& error);
    void showSaveResult(bool saved);
    void stopSaveAlbum();
    // Ends a save: the flags fall back, the waiting view closes, the save button is enabled again.
    void closeSaveAlum();
    // Original image.
    void downPhoto() { downPhotoWithCallbackSelect({}); }
    void downPhotoWithCallbackSelect(OriginImageCallback callback);
    virtual void downOriginImg();
    bool isShowedOriginPhoto(const std::shared_ptr<BrowserPhoto>& photo);
    void showOriginPhotoByCut(const std::shared_ptr<BrowserPhoto>& photo) override;
    void showOriginPhotoFailure(const std::shared_ptr<BrowserPhoto>& photo) override;
    void startSpinner();
    void stopSpinner();
    std::shared_ptr<platform::ui::ActivityIndicatorView> spinner;
    std::shared_ptr<WaitHub> t_WaitHub;

    // Share: the tablet sheet in a popover from the button's view, the phone share screen otherwise.
    void popShareOption(const std::shared_ptr<platform::ui::View>& sender);
    void popoverControllerDidDismissPopover(platform::ui::PopoverController& popover) override;
    // Reads the user's rights in the current file's group space into rightStr.
    void getCacheGroupSpaceList();
    // The device list chose a renderer: the casting screen opens.
    void DlnaDeviceSelectedRes(const platform::Dictionary& result) override;
    // The download prompt's answer.
    void favoriteAlertClickedAlertTag(FavoriteAlert& alert, std::int64_t tag) override;
    // The bubble tip's answers.
    void onClickView(BubbleTipView& tip) override;
    void popTipViewWasDismissedByUser(BubbleTipView& tip) override;

    // Replaces the photo list (the base's reload follows) and leaves the viewer when it is empty.
    void replacePhotos(std::vector<std::shared_ptr<platform::kits::PhotoBrowserPhoto>> photos);

    std::int64_t currentFolderId = 0;
    std::string rightStr;
    std::int64_t browserState = 0;
    bool isSaveLocal = false;
    bool isDownLoadToSave = false;
    std::shared_ptr<platform::ui::BarButtonItem> leftBtn;
    std::shared_ptr<platform::ui::BarButtonItem> rightBtn;
    std::shared_ptr<platform::ui::BarButtonItem> starItem;
    std::shared_ptr<platform::ui::BarButtonItem> shareItem;
    std::shared_ptr<platform::ui::View> opToolView;
    std::shared_ptr<platform::ui::FloatingPanelController> floatingController;
    std::shared_ptr<FullScreenViewController> fullScreenViewController;
    std::shared_ptr<BubbleTipView> popTipView;
    std::shared_ptr<ShareFooterSheet> cmnShareVct;
    std::shared_ptr<platform::ui::PopoverController> popvCtl;
    std::string customTitle;
    // Called when the last page leaves a tablet viewer (the detail pane's empty tip).
    std::function<void()> onShowEmpty;

protected:
    void toastOnView(const std::string& text, bool ok);

private:
    void starResult(const platform::Notification& note, bool starred);
    void setSaveButtonEnabled(bool enabled);

    std::shared_ptr<CloudFileOperControl> opCtrl_;
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> tokens_;
    // Star requests sent and not yet answered: file id and the flag before the request.
    std::vector<std::pair<std::int64_t, std::int32_t>> pendingStars_;
};
