/*
 * Runs the music play list screen: it holds the songs in fileLists, hands them to the shared
 * AudioPlayManager and draws them through a MusicPlayListWorker. Taps come in through the worker's
 * delegate calls and become engine calls; song and state changes come back as notifications, times
 * as delegate calls, and both update currentFile or the rows. Positions are exchanged with the
 * engine as plain indexes, so fileLists must keep the engine's order, which is why the lists
 * returned by addMusic and removeMusic replace it. Changes to fileLists reach the table through
 * reloadData.
 */
#include "media/screens/MusicPlayListViewController.h"

#include <algorithm>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/BaseListController/BaseListWorkerAdapter.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "UI/CommonUI/alerts/CloudActionSheet.h"
#include "account/UserManagerNotifications.h"
#include "files/browser/FileListWorkerViewController.h"
#include "media/screens/MusicLists.h"
#include "platform/device/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/toast_overlay.h"
#include "shell/base/CustomBarNavationController.h"

CV_REGISTER_CLASS(MusicPlayListViewController, "MusicPlayListViewController", "CloudListWorkerViewController");

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::View;

namespace {

// Keys of the folder record kept as the engine's user info. The constructor reads back what
// playListFolderRecord wrote, so both sides must use the same strings.
constexpr const char* kPlayListFolderKey = "CURRENTFOLDEID";
constexpr const char* kPlayListSystemFolderKey = "CURRENTSFOLDEID";
// The operation code that onClickOper compares with; other codes are ignored there.
constexpr std::uint64_t kPlayListOperDelete = 3;
const Color kPlayListBlue = Color::rgb(59, 143, 229);

AudioPlayManager& playListEngine() { return AudioPlayManager::instance(); }

platform::Dictionary playListFolderRecord(std::int64_t folderId, std::int64_t systemFolderId) {
    platform::Dictionary record;
    record.set(kPlayListFolderKey, folderId);
    record.set(kPlayListSystemFolderKey, systemFolderId);
    return record;
}

// Matches by fileId, not by pointer, since the same song may be held in different objects. Null
// entries are skipped, the first of any duplicates wins, and -1 means absent.
std::int64_t playListPositionOf(const MusicPlayListViewController::FileList& list, const CARespFile& file) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] && list[i]->fileId == file.fileId) return static_cast<std::int64_t>(i);
    return -1;
}

// Work runs at once when already on the main thread, otherwise on a later turn of the main loop,
// so callers must not count on it being done when this returns.
void playListOnMain(std::function<void()> work) {
    if (platform::RunLoop::isMainThread())
        work();
    else
        platform::RunLoop::main().post(std::move(work));
}

// The table and the scroll-to-top button.
platform::ui::Nib::Objects buildPlayListView(const std::shared_ptr<platform::Object>& owner) {
    // The sizes are a design frame that the masks stretch. The button ends at x 310 and y 484, so
    // it stays 10 points from the right edge and 20 from the bottom at any size, because only its
    // left and top margins flex.
    auto root = std::make_shared<View>(Rect(0, 0, 320, 504));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->setBackgroundColor(Color::rgb(248, 248, 248));
    auto top = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(270, 444, 40, 40));
    top->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleTopMargin);
    top->setImage(platform::Image::named("goto_top"));
    top->setAccessibilityLabel("回到顶部");
    top->setHidden(true);
    root->addSubview(top);
    // With another kind of owner the view is still built, but the button stays hidden and has no
    // action. The action holds the screen weakly, so the button does not keep its own screen
    // alive.
    if (const auto screen = std::dynamic_pointer_cast<MusicPlayListViewController>(owner)) {
        screen->gotoTopButton = top;
        const std::weak_ptr<MusicPlayListViewController> weak = screen;
        top->addAction("gotoTop:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, auto*) {
            if (const auto self = weak.lock()) self->gotoTop();
        });
    }
    return {root};
}

}  // namespace

// Registered under the same name that the constructor passes to the base class.
CV_REGISTER_NIB("MusicPlayListViewController", buildPlayListView);

// Two ways in. Opened with kMusicSystemFolderId while the engine has a folder record, the screen
// rejoins the session in progress: it takes over the recorded ids and the engine's current song.
// Any other opening stops playback and records the new folder. The engine's list is picked up in
// both cases. Nothing here may call self(), because shared_from_this does not work until
// construction has finished.
MusicPlayListViewController::MusicPlayListViewController(std::int64_t folderId, std::int64_t systemFolderId)
    : CloudListWorkerViewController("MusicPlayListViewController") {
    auto& engine = playListEngine();
    fileLists = engine.fileList();
    if (systemFolderId == kMusicSystemFolderId && engine.userInfo()) {
        const auto& record = *engine.userInfo();
        // A key missing from the record leaves the id that was passed in.
        if (const auto* found = record.find(kPlayListFolderKey)) folderId = found->toInt();
        if (const auto* found = record.find(kPlayListSystemFolderKey)) systemFolderId = found->toInt();
        currentFile = engine.currentPlayingItem();
    } else {
        engine.stop();
        engine.setUserInfo(playListFolderRecord(folderId, systemFolderId));
    }
    currentFolderId = folderId;
    currentSFolderId = systemFolderId;
    setTitle("音乐播放");
}

std::shared_ptr<MusicPlayListViewController> MusicPlayListViewController::initLoadFolderId(std::int64_t folderId,
                                                                                           std::int64_t systemFolderId) {
    return std::make_shared<MusicPlayListViewController>(folderId, systemFolderId);
}

// Writes the folder ids back to the engine, which outlives the screen, so that a later opening
// with kMusicSystemFolderId finds them in the constructor.
MusicPlayListViewController::~MusicPlayListViewController() {
    observers_.clear();
    playListEngine().setUserInfo(playListFolderRecord(currentFolderId, currentSFolderId));
}

std::shared_ptr<MusicPlayListViewController> MusicPlayListViewController::self() {
    return std::static_pointer_cast<MusicPlayListViewController>(shared_from_this());
}

// Makes the worker once and returns the same one afterwards, since playListWorker is also used
// directly for time updates and redraws. The worker refers back through a weak pointer, so the two
// do not keep each other alive.
std::shared_ptr<ListWorker> MusicPlayListViewController::CreateListWorker() {
    if (!playListWorker) {
        playListWorker = std::make_shared<MusicPlayListWorker>();
        playListWorker->lwDelegate = std::static_pointer_cast<MusicPlayListWorkerDelegate>(self());
    }
    return playListWorker;
}

std::shared_ptr<BaseListWorkerAdapter> MusicPlayListViewController::createListWorkerAdapter() {
    return std::make_shared<AUListWorkerAdapter>();
}

void MusicPlayListViewController::viewDidLoad() {
    callSuper(typeid(CloudListWorkerViewController), "viewDidLoad", [&] { CloudListWorkerViewController::viewDidLoad(); });
    view()->setBackgroundColor(Color::rgb(248, 248, 248));
    setTitle("音乐播放");
    if (const auto table = dataTableView()) table->setBackgroundColor(Color::clear());
    // Called for its effect: it builds the empty view, hidden, now that there is a view to add it
    // to.
    musicEmptyView();
    // The right bar: a negative space, then the menu button.
    const double space = platform::Device::systemVersionAtLeast("7.0") ? -16 : -4;
    auto menu = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 40, 40));
    menu->setImage(platform::Image::named("disk_switchover"));
    menu->setImage(platform::Image::named("disk_switchover"), platform::ui::ControlState::Disabled);
    menu->setImage(platform::Image::named("disk_switchover_click"), platform::ui::ControlState::Highlighted);
    menu->setAccessibilityLabel("更多");
    const std::weak_ptr<MusicPlayListViewController> weak = self();
    menu->addAction("showRightMaskView", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, auto*) {
        if (const auto screen = weak.lock()) screen->showRightMaskView();
    });
    navigationItem()->setRightBarButtonItems(
        {platform::ui::BarButtonItem::fixedSpace(space), std::make_shared<platform::ui::BarButtonItem>(menu)});
    // Songs already known, from the engine or from receiveArray, are played and drawn at once.
    // Otherwise reloadDataSource looks for a source or shows the empty view.
    if (!fileLists.empty() || !receiveArray.empty()) {
        initToPlayMusic();
        reloadData();
    } else {
        reloadDataSource(false);
    }
}

void MusicPlayListViewController::viewWillAppear(bool animated) {
    // Must be read before the base call, which replaces the items.
    const auto items = navigationItem()->rightBarButtonItems();
    callSuper(typeid(CloudListWorkerViewController), "viewWillAppear", [&](bool a) { CloudListWorkerViewController::viewWillAppear(a); }, animated);
    // The list framework's appearance resets the right items; this screen keeps its own.
    navigationItem()->setRightBarButtonItems(items);
    hideWaitProgress();
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(false);
    // Time reports are taken from here until viewWillDisappear calls stopReturnAction with this
    // screen.
    playListEngine().setDelegate(std::static_pointer_cast<audioPlayTimeDelegate>(self()));
}

void MusicPlayListViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(CloudListWorkerViewController), "viewWillDisappear", [&](bool a) { CloudListWorkerViewController::viewWillDisappear(a); }, animated);
    playListEngine().stopReturnAction(this);
}

void MusicPlayListViewController::addNotification() {
    const std::weak_ptr<MusicPlayListViewController> weak = self();
    auto& center = platform::NotificationCenter::defaultCenter();
    // Wraps a member function as a notification handler. The note is captured by value because the
    // work may run after the notification call has returned, and the screen is looked up only when
    // the work runs, so a screen gone by then is skipped.
    const auto on = [weak](void (MusicPlayListViewController::*handler)(const platform::Notification&)) {
        return [weak, handler](const platform::Notification& note) {
            playListOnMain([weak, handler, note] {
                if (const auto screen = weak.lock()) ((*screen).*handler)(note);
            });
        };
    };
    observers_.push_back(center.observe(APMAudioItemStateChangedNotification, nullptr,
                                        on(&MusicPlayListViewController::audioItemStateChanged)));
    observers_.push_back(center.observe(APMAudioPlayingIndexChangedNotification, nullptr, [weak](const auto& note) {
        // Always a turn later, whatever the thread.
        platform::RunLoop::main().post([weak, note] {
            if (const auto screen = weak.lock()) screen->audioPlayingIndexChanged(note);
        });
    }));
    observers_.push_back(
        center.observe(UMUserLoginDidFinishedNotification, nullptr, on(&MusicPlayListViewController::loginFinished)));
}

void MusicPlayListViewController::removeNotification() { observers_.clear(); }

// --- Playing

void MusicPlayListViewController::initToPlayMusic() {
    auto& engine = playListEngine();
    engine.initPlayFileList(fileLists);
    if (!receiveArray.empty()) {
        fileLists = engine.addMusic(receiveArray);
        playMusicFile(currentFile);
        return;
    }
    const auto status = engine.playerStatus();
    if (status != AudioPlayManager::Playing && status != AudioPlayManager::Paused) playMusicFile(currentFile);
}

// Makes the file current and plays it by its position. With ids 11, 12 and 13 in the list, file 12
// plays index 1, while file 99 is not found and falls back to index 0. A null file changes
// nothing, and an empty list plays nothing though the file still becomes current.
void MusicPlayListViewController::playMusicFile(const FilePtr& file) {
    if (!file) return;
    currentFile = file;
    std::int64_t position = playListPositionOf(fileLists, *file);
    if (position < 0) {
        if (fileLists.empty()) return;
        position = 0;
    }
    playMusicWith(position);
}

// Ignores positions outside the list, including the -1 of a failed search. It leaves currentFile
// alone; that follows from the engine's notifications.
void MusicPlayListViewController::playMusicWith(std::int64_t position) {
    if (position < 0 || position >= static_cast<std::int64_t>(fileLists.size())) return;
    playListEngine().playAtIndex(position);
}

// Fills the list when the screen has no songs: kept offline files for the downloaded folder, else
// the received songs, else the empty view. Without a signed-in user it does nothing, and
// loginFinished tries again after sign-in. The flag argument is not used.
void MusicPlayListViewController::reloadDataSource(bool) {
    if (!APIUtil::getUserInfo() || reloading) return;
    reloading = true;
    auto& engine = playListEngine();
    if (currentSFolderId == kDownloadedSystemFolderId) {
        fileLists = musicKeptOfflineFiles();
        engine.initPlayFileList(fileLists);
        reloadData();
    } else if (!receiveArray.empty()) {
        fileLists = receiveArray;
        engine.initPlayFileList(fileLists);
        reloadData();
    } else {
        hideWaitProgress();
        if (const auto empty = musicEmptyView()) empty->setHidden(false);
    }
}

// --- Drawing

std::shared_ptr<EmptyTipView> MusicPlayListViewController::musicEmptyView() {
    if (emptyTipView_) return emptyTipView_;
    emptyTipView_ = EmptyTipView::initWithTipStr(getEmptyTipStr());
    if (!emptyTipView_) return nullptr;
    Rect frame = emptyTipView_->frame();
    // Makes room for the button inside the frame, since touches outside a view's bounds do not
    // reach its subviews. A tip of 200 by 100 becomes 130 high, with the button at x 50 and y 100.
    frame.size.height += 30;
    emptyTipView_->setFrame(frame);
    auto add = std::make_shared<Button>(platform::ui::ButtonType::Custom,
                                        Rect((frame.width() - 100) / 2, frame.height() - 30, 100, 30));
    add->setTitle("添加音乐");
    add->titleLabel()->setFont(platform::Font::system(10));
    add->setTitleColor(kPlayListBlue);
    add->layer()->setBorderWidth(0.5);
    add->layer()->setBorderColor(kPlayListBlue);
    add->layer()->setCornerRadius(5);
    add->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    const std::weak_ptr<MusicPlayListViewController> weak = self();
    add->addAction("addMusic", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, auto*) {
        if (const auto screen = weak.lock()) screen->addMusic();
    });
    emptyTipView_->addSubview(add);
    emptyTipView_->setCenter(view()->center());
    emptyTipView_->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin | View::FlexibleTopMargin |
                                       View::FlexibleBottomMargin);
    emptyTipView_->setHidden(true);
    view()->addSubview(emptyTipView_);
    return emptyTipView_;
}

// Call this after every change to fileLists. It copies the songs to dataListSource and passes them
// to the worker before the base class reloads, so that the rows are built from the new list.
void MusicPlayListViewController::reloadData() {
    dataListSource.assign(fileLists.begin(), fileLists.end());
    if (const auto empty = musicEmptyView()) empty->setHidden(!dataListSource.empty());
    if (playListWorker) playListWorker->updateSourceList(dataListSource);
    CloudListWorkerViewController::reloadData();
}

// Redraws only the control row, the first row of the first section, in place. This is cheap enough
// for each time report, where a full table reload would redraw every visible row. Nothing happens
// if the table has no cell for that row, as when it is scrolled off.
void MusicPlayListViewController::updatePlayingInfo() {
    const auto table = dataTableView();
    if (!table || !playListWorker) return;
    const auto at = IndexPath::forRow(0, 0);
    if (const auto cell = table->cellForRowAtIndexPath(at)) playListWorker->updateItemItemView(at, cell);
}

void MusicPlayListViewController::scrollViewDidScroll(platform::ui::ScrollView& scrollView) {
    CloudListWorkerViewController::scrollViewDidScroll(scrollView);
    // On tablets the button stays hidden, as it was built.
    if (platform::Device::isTablet()) return;
    const double offset = scrollView.contentOffset().y;
    // A negative offset comes from pulling past the top and leaves the button as it is. Beyond
    // that it shows from two table heights down: with a height of 504, from offset 1008.
    if (offset < 0) return;
    if (const auto button = gotoTopButton.lock()) button->setHidden(offset < 2 * scrollView.bounds().height());
}

void MusicPlayListViewController::gotoTop() {
    if (const auto table = dataTableView()) table->setContentOffset({0, 0}, true);
}

// --- Row events

void MusicPlayListViewController::didSelectMusicFileItemData(const std::shared_ptr<MusicPlayListNormalItemWorkerData>& data) {
    if (!data || !data->musicFile) return;
    if (currentFile && currentFile->fileId == data->musicFile->fileId &&
        playListEngine().playerStatus() == AudioPlayManager::Playing)
        return;
    playMusicFile(data->musicFile);
}

// Codes 1 to 4 come from the control row's buttons; 5 shares the current song and 6 asks to delete
// it.
void MusicPlayListViewController::didClickControlType(std::int64_t type) {
    auto& engine = playListEngine();
    switch (type) {
    case 1: engine.prePlay(); break;
    case 2: engine.nextPlay(); break;
    case 3: {
        std::string toast;
        // Each tap moves one step round the cycle of single, list loop and random, and the toast
        // names the mode just entered.
        switch (engine.curMode()) {
        case AudioPlayManager::ModeSingle: engine.setCurMode(AudioPlayManager::ModeCircle), toast = "列表循环"; break;
        case AudioPlayManager::ModeCircle: engine.setCurMode(AudioPlayManager::ModeRandom), toast = "随机播放"; break;
        case AudioPlayManager::ModeRandom: engine.setCurMode(AudioPlayManager::ModeSingle), toast = "单曲循环"; break;
        default: break;
        }
        platform::ui::ToastOverlay::makeToast(view(), toast, 1.0, "bottom");
        updatePlayingInfo();
        break;
    }
    case 4: {
        if (fileLists.empty()) return;
        // A song still loading is paused as a playing one is: it then stands paused once loaded.
        const auto playing = engine.playsOrWill();
        // The answer is optional: empty is different from false. With no answer there is nothing
        // to pause or resume, so nextPlay picks a song; a false answer resumes the one at hand.
        if (!playing) {
            engine.nextPlay();
            return;
        }
        if (*playing)
            engine.pause();
        else
            engine.play();
        if (const auto table = dataTableView()) table->reloadData();
        break;
    }
    case 5:
        // Sharing goes through an installed hook and does nothing if the hook, the current song,
        // the navigation controller or the returned screen is missing.
        if (const auto& share = FileListHandOffs::installed().shareScreen; share && currentFile)
            if (const auto navigation = navigationController())
                if (auto screen = share(currentFile, fileLists)) navigation->pushViewController(std::move(screen), true);
        break;
    case 6: confirmRemoveFile(currentFile); break;
    default: break;
    }
}

void MusicPlayListViewController::didSingleSelectFile(const FilePtr& file, const std::optional<IndexPath>& indexPath) {
    singleSelectFile = file;
    const auto table = dataTableView();
    if (!table) return;
    // The reload must come first: the operations row sits directly under the chosen song, at row +
    // 1, and has to exist before the table can scroll to it.
    table->reloadData();
    if (indexPath)
        table->scrollToRowAtIndexPath(IndexPath::forRow(indexPath->row + 1, indexPath->section),
                                      platform::ui::TableView::ScrollPosition::None, true);
}

void MusicPlayListViewController::didCancelSingleSelect() {
    singleSelectFile.reset();
    if (const auto table = dataTableView()) table->reloadData();
}

void MusicPlayListViewController::onClickOper(std::uint64_t type) {
    // Deletes the song whose operations row is open, which need not be the one playing.
    if (type == kPlayListOperDelete) confirmRemoveFile(singleSelectFile);
}

// --- Editing the list

void MusicPlayListViewController::confirmRemoveFile(const FilePtr& file) {
    if (!file) return;
    const std::weak_ptr<MusicPlayListViewController> weak = self();
    // The file is captured itself, so the song removed is the one asked about even if another
    // becomes current while the sheet is open.
    CloudActionSheet::showActionSheetWithNoteTitle("确定删除?", {}, "删除", [weak, file](std::int64_t choice) {
        if (const auto screen = weak.lock(); screen && choice == 0) screen->removeFile(file);
    });
}

// Removes the song and, if it was the one playing, moves on. The position is taken before the
// removal because the next song slides into it: with A, B, C and B playing at 1, the list becomes
// A, C and index 1 is now C. In random mode the position is not needed, as nextPlay chooses.
void MusicPlayListViewController::removeFile(const FilePtr& file) {
    if (!file) return;
    auto& engine = playListEngine();
    const bool random = engine.curMode() == AudioPlayManager::ModeRandom;
    const std::int64_t position = random ? -1 : playListPositionOf(fileLists, *file);
    // The engine's answer to the playing state comes before the removal changes it.
    const bool wasPlaying = engine.playerStatus() == AudioPlayManager::Playing;
    fileLists = engine.removeMusic({file});
    if (fileLists.empty()) {
        engine.stop();
    } else if (currentFile && currentFile->fileId == file->fileId && wasPlaying) {
        if (random)
            engine.nextPlay();
        else
            playMusicWith(position);
    }
    reloadData();
}

// receiveArray is emptied too, otherwise initToPlayMusic or reloadDataSource could bring the
// cleared songs back.
void MusicPlayListViewController::clearAllMusic() {
    playListEngine().clearAllMusic();
    fileLists.clear();
    receiveArray.clear();
    reloadData();
}

// The menu is created once and kept. Calling this while it is showing closes it, so the same
// button opens and closes the menu.
void MusicPlayListViewController::showRightMaskView() {
    if (!rightMaskView) {
        rightMaskView = std::make_shared<MusicPlayRightMaskView>();
        const std::weak_ptr<MusicPlayListViewController> weak = self();
        rightMaskView->rightActionBlock = [weak](std::int64_t tag) {
            const auto screen = weak.lock();
            if (!screen || tag != 1) return;
            CloudActionSheet::showActionSheetWithNoteTitle("确定清空列表?", {"确定"}, "", [weak](std::int64_t choice) {
                if (const auto again = weak.lock(); again && choice == 0) again->clearAllMusic();
            });
        };
    }
    if (rightMaskView->isViewLoaded() && rightMaskView->view()->superview()) {
        rightMaskView->dismissWithAnimate(true);
        return;
    }
    // Asks for the view first so that it is loaded and clearAllBtn exists before the next line
    // uses it. The button is enabled afresh on each opening, according to whether there are songs
    // to clear.
    rightMaskView->view();
    if (const auto clear = rightMaskView->clearAllBtn.lock()) clear->setEnabled(!fileLists.empty());
    rightMaskView->pushMaskWindowWithTransition(MaskLayerInfoViewController::EdgeRight);
}

void MusicPlayListViewController::addMusic() {
    auto folder = std::make_shared<CARespFile>();
    folder->fileId = kRootFolderId;
    folder->fileName = "音乐";
    auto adder = AddMusicViewController::initLoadFolder(folder, kMusicSystemFolderId);
    const std::weak_ptr<MusicPlayListViewController> weak = self();
    // The chosen file and the list must be stored before initToPlayMusic, which reads both: it
    // adds the list to the engine and starts the file. reloadData then draws the merged list.
    adder->setFinishedAddMusicBlock([weak](const FilePtr& file, const FileList& list) {
        const auto screen = weak.lock();
        if (!screen) return;
        screen->currentFile = file;
        screen->receiveArray = list;
        screen->initToPlayMusic();
        screen->reloadData();
    });
    const auto navigation = CustomBarNavationController::load(self());
    if (!navigation) return;
    navigation->setViewControllers({adder}, false);
    presentViewController(navigation, true);
}

// --- Engine reports

void MusicPlayListViewController::retTotalTime(double seconds) { musicTotalTime = static_cast<std::int64_t>(seconds); }

// Reports are dropped until a total is known. The rest runs on a later main-loop turn and reads
// the song and total then, not at the time of the report. The worker's data is updated before the
// redraw that shows it.
void MusicPlayListViewController::retCurrentTime(double seconds) {
    if (musicTotalTime == 0) return;
    const std::weak_ptr<MusicPlayListViewController> weak = self();
    platform::RunLoop::main().post([weak, seconds] {
        const auto screen = weak.lock();
        if (!screen || !screen->playListWorker) return;
        screen->playListWorker->updateCurrentPlayFile(screen->currentFile, seconds,
                                                      static_cast<double>(screen->musicTotalTime));
        screen->updatePlayingInfo();
    });
}

// Turns the engine's index into a song of fileLists; a missing or out-of-range index is ignored.
// The zero total makes the worker read the times from the engine's player instead of keeping those
// of the previous song.
void MusicPlayListViewController::audioPlayingIndexChanged(const platform::Notification& note) {
    const auto* found = note.userInfo.find(APMAudioCurIndex);
    if (!found) return;
    const std::int64_t index = found->toInt();
    if (index < 0 || index >= static_cast<std::int64_t>(fileLists.size())) return;
    currentFile = fileLists[static_cast<std::size_t>(index)];
    if (playListWorker) playListWorker->updateCurrentPlayFile(currentFile, 0, 0);
    if (const auto table = dataTableView()) table->reloadData();
}

// A song that is loading, playing or paused becomes current, and the full reload moves the playing
// icon to its row. A failure only shows a toast and leaves currentFile as it was; other states are
// ignored.
void MusicPlayListViewController::audioItemStateChanged(const platform::Notification& note) {
    const auto file = note.userInfo.at(APMAudioItem).asObject<CARespFile>();
    if (!file) return;
    const auto* state = note.userInfo.find(APMAudioStateKey);
    const std::int64_t value = state ? state->toInt() : -1;
    if (value == AudioPlayManager::Loading || value == AudioPlayManager::Playing || value == AudioPlayManager::Paused) {
        currentFile = file;
        if (const auto table = dataTableView()) table->reloadData();
    } else if (value == AudioPlayManager::Failed) {
        platform::ui::ToastOverlay::makeToast(view(), "加载音乐失败", 2.0, "bottom");
    }
}

void MusicPlayListViewController::loginFinished(const platform::Notification& note) {
    // The sign-in posts the user record as the object.
    if (note.object && fileLists.empty()) reloadDataSource(false);
}
