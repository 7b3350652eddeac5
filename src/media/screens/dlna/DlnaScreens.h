// The casting screens: the floating renderer picker "选择云播设备", the full-screen list "云播" and the
// panel over the movie players, and the remote controls "遥控器" for music and video and for photos.
// Main thread only; each works through its own DLNAMediaController.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CATransferTasks.h"
#include "files/browser/HandOffScreens.h"
#include "media/dlna/DLNAMediaController.h"
#include "platform/foundation/value.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "shell/base/CloudBaseController.h"
#include "shell/base/MaskLayerInfoViewController.h"

class AsyImgTextCell;
class CARespFile;
class CloudAPITask;
class EmptyTipView;
class RemoteImageView;

namespace platform {
class Timer;
namespace http {
class AsyncGet;
}
namespace ui {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
class Slider;
}
}

// Icons of renderers: fetched only from the renderer's own address (the kit keeps no other), at
// most 256 KB, without following redirects.
class DlnaIconLoader {
public:
    // 262,144 bytes.
    static constexpr std::int64_t kMaxIconBytes = 256 * 1024;
    // Shows the icon in the view once fetched; an empty address shows "dlna_TV".
    static std::shared_ptr<platform::http::AsyncGet> load(const std::shared_ptr<RemoteImageView>& view,
                                                          const std::string& url);
};

// The selection dictionary of a picker.
platform::Dictionary dlnaSelection(const HandOffFiles& files, std::int64_t curIndex,
                                   const std::shared_ptr<DLNAMediaController>& mediaCtr,
                                   const std::shared_ptr<DLNAServiceObject>& device);

// --- The floating picker.
class DlnaDeviceViewController : public platform::ui::ViewController,
                                 public DLNAMediaControllerDelegate,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate {
public:
    DlnaDeviceViewController();
    ~DlnaDeviceViewController() override;

    // How long a search may take to be answered before the picker says that nothing answered.
    static constexpr double kSearchSeconds = 10;
    void initDlnaDataSource(HandOffFiles files, std::int64_t index);
    // Searches again: the spinner turns for a search window, after which an empty picker says
    // "没有找到支持DLNA的电视".
    void refresh();

    // The files offered for casting, with curIndex as the position of the one to start with; both
    // belong to the selection that dlnaSelection packs together with the controller and the chosen
    // renderer.
    HandOffFiles dataSource;
    std::int64_t curIndex = 0;
    std::vector<std::shared_ptr<DLNAServiceObject>> deviceArray;
    std::shared_ptr<DLNAMediaController> dlnaMediaCtr;
    // Weak, so the picker does not keep its listener alive: it has to be locked and checked before
    // each use.
    std::weak_ptr<CADlnaDeviceDelegate> delegate;
    std::shared_ptr<platform::ui::ActivityIndicatorView> progressInd;
    std::shared_ptr<platform::ui::TableView> tableView;
    std::shared_ptr<platform::ui::View> tooleView;
    std::weak_ptr<platform::ui::Label> searchResultLabel;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void mediaRenderAdded(const std::shared_ptr<DLNAServiceObject>& renderer) override;
    void mediaRenderRemoved(const std::shared_ptr<DLNAServiceObject>& renderer) override;

    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView&,
                                                                                const platform::ui::IndexPath&) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override;

private:
    void addSpinner();
    void updateSearchState();
    bool searching_ = false;
    std::shared_ptr<platform::Timer> searchTimer_;
    // Handles of icon fetches as returned by DlnaIconLoader::load, one kind of request among the
    // picker's own state, separate from the search.
    std::vector<std::shared_ptr<platform::http::AsyncGet>> iconLoads_;
};

// --- The remote controls.
class DlnaCtrViewController : public CloudBaseController,
                              public DLNAMediaControllerDelegate,
                              public CADelegateGetFileDownloadUrl {
public:
    // The layout is named by xibName(): subclasses pass theirs.
    DlnaCtrViewController(HandOffFiles files, std::int64_t index, std::shared_ptr<DLNAMediaController> mediaCtr,
                          std::string layout = {});
    // Cancels a pending address request; music and video also stop the renderer if it is still
    // casting for this controller.
    ~DlnaCtrViewController() override;
    // "DlnaCtrViewController_iPad" on tablets, else "DlnaCtrViewController".
    virtual std::string xibName() const;

    HandOffFiles dataSource;
    // Holds the opener's value until the first start, which clamps it into the list. The photo
    // screen sets it to -1 when stopped, so check it before using it as an index.
    std::int64_t curIndex = 0;
    // The file at curIndex as of the last start; null until then, which is why the methods that
    // use it check first.
    std::shared_ptr<CARespFile> respFile;
    // May be null: the screen then opens and shows its controls, but the buttons send nothing.
    std::shared_ptr<DLNAMediaController> mediaCtr;
    // The one address request whose answer is still wanted, null when there is none. Answers are
    // matched against this pointer, so it must be replaced or reset whenever another request takes
    // over.
    std::shared_ptr<CloudAPITask> taskGetDownloadUrl;
    // 0 stopped or not started, 1 playing, 2 paused, 3 failed. For music and video it follows the
    // renderer's reports; on the photo screen 1 and 2 also stand for the running and the paused
    // slide show.
    int playState = 0;
    // Filled in by the layout builder and null before that, so code that can run without a layout
    // checks them.
    std::shared_ptr<platform::ui::Button> prePlayBtn, playBtn, stopPlayBtn, nextPlayBtn;
    // Owned by the view tree, not by the screen; lock it before writing.
    std::weak_ptr<platform::ui::Label> currentPlayingNameLabel;
    std::shared_ptr<platform::ui::ImageView> backImg;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void startPlayWithIndex(std::int64_t index);
    // The step subclasses replace to get an address elsewhere. An override ends in
    // processDownloadURL, or in showCastFailure when there is nothing to play.
    virtual void getMediaDlnaPlayUrl();
    void processDownloadURL(const std::string& url);
    void setBtnEnable();
    void changePlayingImg(bool playing);

    // Virtual because the buttons are bound to these base methods: an override takes effect
    // without binding a button again.
    virtual void prePlay();
    virtual void playOrPausePlay();
    virtual void stopPlay();
    virtual void nextPlay();
    // After the lost-renderer alert.
    virtual void deviceRemoved() {}

    // An override should call the base version, which keeps the name line in step with failures
    // and recoveries.
    void mediaPlayerLoadStateDidChange(int state) override;
    void mediaPlayerPlaybackStateDidChange(int state) override;
    void mediaRenderRemoved(const std::shared_ptr<DLNAServiceObject>& renderer) override;
    void getFileDownloadUrlResponse(CloudAPITask& task, const std::optional<std::string>& downloadUrl,
                                    const CloudAPIError& error) override;

    // The UUID of the renderer cast to, kept when the screen opened.
    std::string rendererUUID;
    // Goes from false to true once and is not reset, so the remote stays dead even if the same
    // renderer comes back. Most handlers check it first, to ignore late answers.
    bool lostRenderer = false;
    // Why the current file is not playing on the renderer, as the name line says it; empty while the
    // cast goes on.
    std::string castFailure;
    // The name line: "正在电视播放:NAME", or "无法在电视播放:NAME（REASON）" once a cast failed.
    void showCastFailure(const std::string& reason);
    void showCastingName();

protected:
    std::shared_ptr<DlnaCtrViewController> ctrSelf();
    // A subclass sets it in its constructor. The destructor reads it because overrides can no
    // longer be reached there.
    bool photoShow_ = false;   // releasing stops only the slide show, never the renderer
};

// Adds a clock, seeking and volume to the common remote. Position answers drive the slider unless
// it is being dragged, and volume steps are kept apart from the volume the renderer has confirmed.
class MediaDlnaCtrViewController : public DlnaCtrViewController {
public:
    // The layout name is passed as a string because a virtual call in the base constructor would
    // not reach this class's xibName(). The two must name the same layout.
    MediaDlnaCtrViewController(HandOffFiles files, std::int64_t index, std::shared_ptr<DLNAMediaController> mediaCtr)
        : DlnaCtrViewController(std::move(files), index, std::move(mediaCtr), "MediaDlnaCtrViewController") {}
    std::string xibName() const override { return "MediaDlnaCtrViewController"; }

    // Where to start, in seconds, to be set before the cast loads; 0 means from the beginning. It
    // is used once and then cleared, so the following files start at 0.
    double currentTime = 0;
    // Optional. Receives the position in seconds when the screen disappears during a cast, for
    // instance so that a local player can go on from there.
    std::function<void(double)> clockBlock;
    std::shared_ptr<platform::ui::Button> volumeUpButton, volumeDownButton;
    // The view tree owns these views; they are locked at each use, and a missing one is skipped.
    std::weak_ptr<platform::ui::Slider> progressSlider;
    std::weak_ptr<platform::ui::Label> currentPlayTimeLabel, durationLabel;
    // The last volume the renderer reported or accepted; tempVolume falls back to it when a change
    // is refused.
    int currentDeviceVolume = 0;
    int tempVolume = 0;
    // volumeUp and volumeDown clamp their steps to these two limits, both included.
    int canSetMaxVolume = 100;
    int canSetMinVolume = 0;
    // In seconds, from the last position answer. At 0 the length is unknown and the slider stays
    // locked.
    double currentDuration = 0;
    double currentPlayTime = 0;
    // True from touch to release. Meanwhile position answers do not move the slider or change the
    // labels.
    bool progressSliderMoving = false;
    // The latest request for a video address, held without its type; the code keeps it but does
    // not look into it.
    std::shared_ptr<void> getVideoPlayUrlTask;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void getMediaDlnaPlayUrl() override;
    void volumeUp();
    void volumeDown();
    void progressSliderDragInside();
    void progressSliderTouchUpInside();
    void progressSliderMoved();
    void deviceRemoved() override;

    void mediaPlayerLoadStateDidChange(int state) override;
    void mediaPlayerPlaybackStateDidChange(int state) override;
    void mediaPositionInfoReceived(const DLNAPositionInfo& info) override;
    void mediaSetVolumeResultReceived(bool ok) override;
    void mediaGetVolumeReceived(int volume) override;
    void mediaSeekResultReceived(bool ok) override;

private:
    // May be called on each report of loading or playing, because it clears currentTime after the
    // first seek.
    void seekToStartPosition();
    void updateVolumeButtons();
    // The clock at 00:00:00 and the slider at its start, untouchable: nothing is playing.
    void showStopped();
};

// Shows the photos one after another by casting the next file on a timer. Pause and stop act on
// that timer alone, so they work without any answer from the renderer.
class PhotoDlnaCtrViewController : public DlnaCtrViewController {
public:
    PhotoDlnaCtrViewController(HandOffFiles files, std::int64_t index, std::shared_ptr<DLNAMediaController> mediaCtr)
        : DlnaCtrViewController(std::move(files), index, std::move(mediaCtr), "PhotoDlnaCtrViewController") {
        // Set in the body because a member of the base class can't appear in this initializer
        // list.
        photoShow_ = true;
    }
    std::string xibName() const override { return "PhotoDlnaCtrViewController"; }

    // Null while the show is paused or stopped. startTimer and stopTimer are the pair that changes
    // it, so at most one timer runs.
    std::shared_ptr<platform::Timer> timer;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void executePlayPhoto();
    void playOrPausePlay() override;
    void stopPlay() override;
    void deviceRemoved() override;
    void mediaPlayerLoadStateDidChange(int state) override;
    // Deliberately empty: playState describes the slide show here, and a renderer's playback
    // report for a single photo must not overwrite it.
    void mediaPlayerPlaybackStateDidChange(int) override {}

private:
    void startTimer();
    void stopTimer();
};

// --- The lists.
class DlnaDevicesSearchProtocal {
public:
    virtual ~DlnaDevicesSearchProtocal() = default;
    // Both optional: sent only when the implements...() answers true.
    virtual bool implementsDlnaDeviceSelectedRes() const { return false; }
    // The empty bodies let a listener override just what it handles, but the matching
    // implements...() has to be overridden too, or the call is not sent.
    virtual void DlnaDeviceSelectedRes(const platform::Dictionary&) {}
    virtual bool implementsDlnaDeviceDidClickClose() const { return false; }
    virtual void DlnaDeviceDidClickClose() {}
};

class DlnaDeviceSearchListCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kNibName = "DlnaDeviceSearchListCell";
    using TableViewCell::TableViewCell;
    // Both parts of the cell are weak, so the cell's view tree has to own them.
    std::weak_ptr<platform::ui::Label> deviceNameLabel;
    std::weak_ptr<platform::ui::View> btmLine;
    void setHideBtmLine(bool hide);
};

class DlnaDeviceSearchListViewController : public CloudBaseController,
                                           public DLNAMediaControllerDelegate,
                                           public platform::ui::TableViewDataSource,
                                           public platform::ui::TableViewDelegate {
public:
    // Six times the window of the floating picker, which allows 10 seconds.
    static constexpr double kSearchSeconds = 60;
    // A static maker that returns the finished screen, unlike the method of the same name in the
    // two other pickers, which is called on an existing object.
    static std::shared_ptr<DlnaDeviceSearchListViewController> initDlnaDataSource(
        HandOffFiles files, std::int64_t index, std::weak_ptr<DlnaDevicesSearchProtocal> delegate);
    DlnaDeviceSearchListViewController();
    ~DlnaDeviceSearchListViewController() override;

    HandOffFiles dataSource;
    std::int64_t curIndex = 0;
    // Weak, so a listener that nobody else owns would vanish at once; ownedDelegate is there to
    // keep such a one alive as long as the screen.
    std::weak_ptr<DlnaDevicesSearchProtocal> delegate;
    // Held for openers that hear picks as a CADlnaDeviceDelegate: the forwarder `delegate` names.
    std::shared_ptr<DlnaDevicesSearchProtocal> ownedDelegate;
    std::vector<std::shared_ptr<DLNAServiceObject>> deviceListArray;
    std::shared_ptr<DLNAMediaController> dlnaMediaCtr;
    bool searching = false;
    bool isSearching() const { return searching; }
    std::shared_ptr<EmptyTipView> emptyTipView;
    std::weak_ptr<platform::ui::TableView> tableView;

    std::shared_ptr<DLNAMediaController> mediaCtr();
    void viewDidLoad() override;
    void searchMediaRenderers();
    void stopSearchMediaRenderers();
    void popBack();
    void showNoDeviceView();
    void hideNoDeviceView();
    void createLeftItems();
    std::shared_ptr<platform::ui::View> createLeftButtonItem();

    void mediaRenderAdded(const std::shared_ptr<DLNAServiceObject>& renderer) override;
    void mediaRenderRemoved(const std::shared_ptr<DLNAServiceObject>& renderer) override;

    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView&,
                                                                                const platform::ui::IndexPath&) override;
    std::optional<double> tableViewHeightForHeaderInSection(platform::ui::TableView&, std::int64_t) override;
    std::shared_ptr<platform::ui::View> tableViewViewForHeaderInSection(platform::ui::TableView&, std::int64_t) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override;

private:
    std::shared_ptr<platform::Timer> searchTimer_;
};

class DlnaDeviceListViewController : public MaskLayerInfoViewController,
                                     public DLNAMediaControllerDelegate,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate {
public:
    static constexpr double kSearchSeconds = 60;
    DlnaDeviceListViewController();
    ~DlnaDeviceListViewController() override;

    void initDlnaDataSource(HandOffFiles files, std::int64_t index);
    // Stores a weak pointer: the caller must keep the listener alive for as long as it wants to
    // hear picks.
    void setDelegate(std::weak_ptr<DlnaDevicesSearchProtocal> value) { delegate = std::move(value); }

    HandOffFiles dataSource;
    std::int64_t curIndex = 0;
    std::weak_ptr<DlnaDevicesSearchProtocal> delegate;
    std::vector<std::shared_ptr<DLNAServiceObject>> deviceArray;
    std::shared_ptr<DLNAMediaController> dlnaMediaCtr;
    bool isSearching = false;
    // Tells a panel closed by a pick from one closed without choosing, for code that asks through
    // isDismissBySelectDevice().
    bool dismissBySelectDevice = false;
    bool isDismissBySelectDevice() const { return dismissBySelectDevice; }
    std::weak_ptr<platform::ui::TableView> tableView;
    std::weak_ptr<platform::ui::Label> searchResultLabel, searchLoadingLabel;
    std::weak_ptr<platform::ui::Button> backButton;

    void viewDidLoad() override;
    void searchMediaRenderers();
    void stopSearchMediaRenderers();
    void updateResultLabel();
    // Overrides the closing step of MaskLayerInfoViewController, so a call through the base class
    // arrives here too.
    void dismissWithAnimate(bool animate) override;
    void closeAction();
    void refresh();

    void mediaRenderAdded(const std::shared_ptr<DLNAServiceObject>& renderer) override;
    void mediaRenderRemoved(const std::shared_ptr<DLNAServiceObject>& renderer) override;

    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView&,
                                                                                const platform::ui::IndexPath&) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override;

private:
    std::shared_ptr<platform::Timer> searchTimer_;
    std::vector<std::shared_ptr<platform::http::AsyncGet>> iconLoads_;
};

// Installs the makers the file browser, the preview and the photo viewer open casting with.
void installDlnaScreens();
