/*
 * Runs the music player screen over the shared audio engine, which does the playing while the
 * screen mirrors its state. Files come from the kept-offline store, from a list handed in
 * beforehand or from a folder request; they are filtered to music, given to the engine and shown
 * in the table. Once the rows are loaded, either a song is started or the one already playing is
 * shown. Buttons call the engine, and engine notifications and time callbacks come back to update
 * the labels, buttons and progress. Indexes are shared between the screen's list and the engine's,
 * so the two must hold the same files in the same order.
 */
#include "media/screens/MusicPlayController.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/widgets/ProgressViews.h"
#include "files/FileSystemManager.h"
#include "files/browser/FileListWorkerViewController.h"
#include "media/screens/MusicLists.h"
#include "platform/device/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/floating_panel.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view.h"
#include "platform/ui/toast_overlay.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(MusicPlayController, "MusicPlayController", "FileBrowserController");
CV_REGISTER_CLASS(MusicPlayController_iPad, "MusicPlayController_iPad", "MusicPlayController");

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::ControlEvents;
using platform::ui::Label;
using platform::ui::View;

namespace {

// Keys of the dictionary handed to the engine's setUserInfo after a folder page has loaded;
// reloadFolder reads the page number back to go on paging from there.
constexpr const char* kPlayerFolderKey = "CURRENTFOLDEID";
constexpr const char* kPlayerSystemFolderKey = "CURRENTSFOLDEID";
constexpr const char* kPlayerPageKey = "ACURRENTPAGENUM";
// Width of the panel, in points, that stays visible at the left edge when slidePanel moves it
// aside.
constexpr double kPlayerStrip = 40;

AudioPlayManager& playerEngine() { return AudioPlayManager::instance(); }

// The player screen that last started or stepped the engine's music: a tablet's player that goes
// away stops only music it started, not the song of the player that replaced it.
std::weak_ptr<const MusicPlayController>& songStarter() {
    // Allocated once and never freed, so it can be used at any point of shutdown. The pointer is
    // weak: being the starter doesn't keep a closed screen alive.
    static auto* const starter = new std::weak_ptr<const MusicPlayController>;   // main thread
    return *starter;
}

// Returns null for a mode it doesn't know; callers then leave the button's current picture in
// place.
const char* playerModeImage(std::int32_t mode) {
    switch (mode) {
    case AudioPlayManager::ModeCircle: return "circleType";
    case AudioPlayManager::ModeSingle: return "singleType";
    case AudioPlayManager::ModeRandom: return "randType";
    default: return nullptr;
    }
}

std::shared_ptr<Label> playerLabel(const Rect& frame, double size, Color color, platform::TextAlignment alignment) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(platform::Font::named("Helvetica", size));
    label->setTextColor(color);
    label->setBackgroundColor(Color::clear());
    label->setTextAlignment(alignment);
    return label;
}

std::shared_ptr<Button> playerButton(const Rect& frame, const char* label, const char* image) {
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, frame);
    button->setAccessibilityLabel(label);
    if (image) button->setImage(platform::Image::named(image));
    return button;
}

// Binds a button tap to a member function of the player. The screen owns its buttons, so the
// handler holds the screen weakly; a strong pointer would form a cycle.
template <class Action>
void playerAction(const std::shared_ptr<Button>& button, const char* name, const std::shared_ptr<MusicPlayController>& owner,
                  Action action) {
    const std::weak_ptr<MusicPlayController> weak = owner;
    button->addAction(name, ControlEvents::TouchUpInside, [weak, action](auto&, auto*) {
        if (const auto self = weak.lock()) ((*self).*action)();
    });
}

// Compares the pointers, in order, not the file ids: the same song in a newly loaded object counts
// as different, and so does [b, a] against [a, b].
bool playerSameList(const MusicPlayController::FileList& a, const MusicPlayController::FileList& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// The table layout of the folder screens, the background picture behind it, and the panel: a top
// strip with back, title and play-list buttons; name, performer, progress with the two times, and
// the five buttons at the bottom.
platform::ui::Nib::Objects buildPlayerView(const std::shared_ptr<platform::Object>& owner, bool tablet) {
    // The folder layout supplies the table and the other base outlets. If it has no root view, or
    // the owner is not a player screen, it is returned without the player's additions.
    auto objects = platform::ui::Nib::load("BaseFileController", owner);
    const auto root = objects.empty() ? nullptr : std::dynamic_pointer_cast<View>(objects.front());
    const auto screen = std::dynamic_pointer_cast<MusicPlayController>(owner);
    if (!root || !screen) return objects;
    const Rect bounds = root->bounds();
    const double width = bounds.width();
    const double height = bounds.height();
    const Color text = Color::white();
    screen->musicBgImg = std::make_shared<platform::ui::ImageView>();
    screen->musicBgImg->setFrame(bounds);
    screen->musicBgImg->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    screen->musicBgImg->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    screen->musicBgImg->setClipsToBounds(true);
    // Index 0 puts the picture behind the table; the panel is added last and so covers both.
    root->insertSubviewAtIndex(screen->musicBgImg, 0);

    auto panel = std::make_shared<View>(bounds);
    panel->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    panel->setBackgroundColor(Color::rgb(20, 40, 70, 0.55));
    screen->playControlView = panel;

    auto strip = std::make_shared<View>(Rect(0, 0, width, 64));
    strip->setAutoresizingMask(View::FlexibleWidth);
    strip->setBackgroundColor(Color::rgb(0, 0, 0, 0.25));
    screen->navigationBackView = strip;
    auto back = playerButton({4, 20, 44, 44}, "返回", "coverListBack");
    back->setTitleColor(text);
    strip->addSubview(back);
    playerAction(back, "backPopAction:", screen, &MusicPlayController::backPopAction);
    screen->titleView = std::make_shared<View>(Rect(60, 20, width - 120, 44));
    screen->titleView->setAutoresizingMask(View::FlexibleWidth);
    screen->navitionViewTitle = playerLabel(screen->titleView->bounds(), 18, text, platform::TextAlignment::Center);
    screen->navitionViewTitle->setAutoresizingMask(View::FlexibleWidth);
    screen->navitionViewTitle->setText("音乐播放");
    screen->titleView->addSubview(screen->navitionViewTitle);
    strip->addSubview(screen->titleView);
    screen->playListBtn = playerButton({width - 44, 27, 30, 30}, "播放列表", "playList2.png");
    screen->playListBtn->setAutoresizingMask(View::FlexibleLeftMargin);
    strip->addSubview(screen->playListBtn);
    playerAction(screen->playListBtn, "playListClick:", screen, &MusicPlayController::playListClick);
    panel->addSubview(strip);

    // Tablets keep the middle for the background's picture.
    const double top = height * (tablet ? 0.64 : 0.45);
    // On a view 1000 points high the name starts at 640 on a tablet and at 450 elsewhere, with the
    // performer 34 points below it.
    screen->musicNameLabel = playerLabel({20, top, width - 40, 30}, 20, text, platform::TextAlignment::Center);
    screen->musicNameLabel->setAutoresizingMask(View::FlexibleWidth);
    screen->musicNameLabel->setText("无音乐");
    panel->addSubview(screen->musicNameLabel);
    screen->musicAuthorLabel = playerLabel({20, top + 34, width - 40, 22}, 14, Color::rgb(200, 210, 225),
                                           platform::TextAlignment::Center);
    screen->musicAuthorLabel->setAutoresizingMask(View::FlexibleWidth);
    panel->addSubview(screen->musicAuthorLabel);

    auto bottom = std::make_shared<View>(Rect(0, height - 170, width, 170));
    bottom->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    screen->bottomView = bottom;
    screen->musicStartLabel = playerLabel({10, 8, 50, 20}, 12, text, platform::TextAlignment::Left);
    screen->musicStartLabel->setText("00:00");
    bottom->addSubview(screen->musicStartLabel);
    screen->musicEndLabel = playerLabel({width - 60, 8, 50, 20}, 12, text, platform::TextAlignment::Right);
    screen->musicEndLabel->setAutoresizingMask(View::FlexibleLeftMargin);
    screen->musicEndLabel->setText("00:00");
    bottom->addSubview(screen->musicEndLabel);
    screen->playSlider = std::make_shared<FBProgressView>(Rect(64, 16, width - 128, 4));
    screen->playSlider->setAutoresizingMask(View::FlexibleWidth);
    screen->playSlider->hidesUntilStart = false;
    bottom->addSubview(screen->playSlider);
    // A fixed 300-point group, centred: on a width of 320 it starts at 10. Flexible margins on
    // both sides keep it centred when the width changes.
    auto controls = std::make_shared<View>(Rect((width - 300) / 2, 50, 300, 70));
    controls->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    bottom->addSubview(controls);
    screen->cycleModelBtn = playerButton({0, 15, 40, 40}, "播放模式", "circleType");
    screen->preSongBtn = playerButton({70, 15, 40, 40}, "上一首", "moviePlayer_previous");
    screen->playSongBtn = playerButton({120, 5, 60, 60}, "播放", "musicPlay");
    screen->nextSongBtn = playerButton({190, 15, 40, 40}, "下一首", "moviePlayer_next");
    screen->showMusicBtn = playerButton({255, 15, 45, 40}, "全部音乐", nullptr);
    screen->showMusicBtn->setTitle("全部");
    screen->showMusicBtn->setTitleColor(text);
    for (const auto& button : {screen->cycleModelBtn, screen->preSongBtn, screen->playSongBtn, screen->nextSongBtn,
                               screen->showMusicBtn})
        controls->addSubview(button);
    playerAction(screen->cycleModelBtn, "cycleModeClick:", screen, &MusicPlayController::cycleModeClick);
    playerAction(screen->preSongBtn, "preSongClick:", screen, &MusicPlayController::preSongClick);
    playerAction(screen->playSongBtn, "playSongClick:", screen, &MusicPlayController::playSongClick);
    playerAction(screen->nextSongBtn, "nextSongClick:", screen, &MusicPlayController::nextSongClick);
    playerAction(screen->showMusicBtn, "showAllMusic:", screen, &MusicPlayController::showAllMusic);
    auto cast = playerButton({width - 50, 130, 40, 30}, "云播", "moviePlayer_dlna");
    cast->setAutoresizingMask(View::FlexibleLeftMargin);
    bottom->addSubview(cast);
    playerAction(cast, "pushToDlna:", screen, &MusicPlayController::castCurrentSong);
    panel->addSubview(bottom);
    root->addSubview(panel);
    return objects;
}

}  // namespace

// The registered names must match the nib names the two constructors pass on, since that is how
// each variant gets its layout.
CV_REGISTER_NIB("MusicPlayController",
                [](const std::shared_ptr<platform::Object>& owner) { return buildPlayerView(owner, false); });
CV_REGISTER_NIB("MusicPlayController_iPad",
                [](const std::shared_ptr<platform::Object>& owner) { return buildPlayerView(owner, true); });

MusicPlayController::MusicPlayController(std::int64_t folderId, std::int64_t systemFolderId)
    : MusicPlayController("MusicPlayController", folderId, systemFolderId) {}

// The comma expression stops the engine before the base constructor runs, so merely creating a
// player screen ends the music in progress. The index starts at -1, meaning no song is shown yet.
MusicPlayController::MusicPlayController(std::string nibName, std::int64_t folderId, std::int64_t systemFolderId)
    : FileBrowserController((playerEngine().stop(), std::move(nibName)), folderId, systemFolderId) {
    currentIndex = -1;
}

std::shared_ptr<MusicPlayController> MusicPlayController::initLoadFolderId(std::int64_t folderId,
                                                                           std::int64_t systemFolderId) {
    return std::make_shared<MusicPlayController>(folderId, systemFolderId);
}

// Needs the screen to be owned by a shared_ptr already, so neither this nor the methods relying on
// it may be used in a constructor.
std::shared_ptr<MusicPlayController> MusicPlayController::selfPlayer() {
    return std::static_pointer_cast<MusicPlayController>(shared_from_this());
}

// The comparison comes before the move, which empties the argument. A list equal to the engine's
// leaves the engine alone; a different one stops it, because its indexes would no longer fit. The
// list is used at the next unforced reloadFolder.
void MusicPlayController::setReceiveArray(FileList files) {
    if (!playerSameList(files, playerEngine().fileList())) playerEngine().stop();
    receiveArray = std::move(files);
}

// Media type 2 asks for music, both for the whole-space list and when no system folder is set;
// other system folders ask with 0. Their results still pass through the music filter in
// folderDidChangeNotification.
std::int64_t MusicPlayController::getMediaType() {
    return currentSFolderId == 0 || currentSFolderId == kAllMusicSystemFolderId ? 2 : 0;
}

// The generator is seeded once, on the first call, and then shared by all player screens. Two
// calls in a row may return the same picture.
std::string MusicPlayController::backgroundImageName() const {
    static std::minstd_rand random{std::random_device{}()};
    return std::string("musicPlay_bg") + (random() % 2 == 0 ? "1" : "2") + ".jpg";
}

// --- Display

void MusicPlayController::resetDisplay() {
    // The engine is stopped even when the view isn't loaded; the labels and buttons below exist
    // only once it is, hence the early return after it.
    playerEngine().stop();
    if (!isViewLoaded()) return;
    musicStartLabel->setText("00:00");
    musicEndLabel->setText("00:00");
    musicAuthorLabel->setText("");
    playSlider->setProgress(0);
    musicNameLabel->setText("无音乐");
    showPlayButton(false);
    if (const char* image = playerModeImage(playerEngine().curMode()))
        cycleModelBtn->setImage(platform::Image::named(image));
}

void MusicPlayController::showPlayButton(bool playing) {
    playSongBtn->setImage(platform::Image::named(playing ? "musicPause" : "musicPlay"));
    playSongBtn->setAccessibilityLabel(playing ? "暂停" : "播放");
}

// Minutes and seconds each stay below 60, so the text fits the buffer: 185 gives "03:05". Zero and
// negative values give "00:00".
std::string MusicPlayController::timeText(std::int64_t seconds) {
    if (seconds <= 0) return "00:00";
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>((seconds / 60) % 60), static_cast<int>(seconds % 60));
    return text;
}

// Updates the display alone and never starts or moves the engine, so it can be called for a song
// that is already playing. An index outside the list, or a view not yet loaded, changes nothing,
// currentIndex included.
void MusicPlayController::showPosition(std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(fileLists.size()) || !isViewLoaded()) return;
    const auto& file = fileLists[static_cast<std::size_t>(index)];
    musicStartLabel->setText("00:00");
    musicEndLabel->setText("00:00");
    playSlider->setProgress(0);
    currentIndex = index;
    musicNameLabel->setText(file->fileName);
    std::string performer;
    // A file without media attributes, or without a performer text in them, shows an empty
    // performer line, which also clears the previous song's.
    if (file->mediaAttr)
        if (const auto* general = file->mediaAttr->at("general").asDictionary())
            performer = general->at("Performer").asText().value_or("");
    musicAuthorLabel->setText(performer);
    // The ends of the list disable their button: with five songs, index 0 turns off the previous
    // button and index 4 the next one.
    preSongBtn->setEnabled(index != 0);
    nextSongBtn->setEnabled(static_cast<std::int64_t>(fileLists.size()) != index + 1);
    // With no answer from the engine the play button keeps its picture, instead of being forced to
    // either state.
    if (const auto playing = playerEngine().playsOrWill()) showPlayButton(*playing);
    playSongBtn->setEnabled(true);
}

// The index is checked against the screen's list but used by the engine on its own, so the engine
// must have been given the same list first, as startSong does. The screen is recorded as starter
// so that a tablet knows on leaving whether the music is its own.
void MusicPlayController::playAtIndex(std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(fileLists.size())) return;
    songStarter() = selfPlayer();
    playerEngine().playAtIndex(index);
    showPosition(index);
}

// The engine receives the list even when it is empty, but then nothing is played.
void MusicPlayController::startSong() {
    playerEngine().initPlayFileList(fileLists);
    if (fileLists.empty()) return;
    std::int64_t index = 0;
    // Matches by file id because a reload may bring new objects for the same files. If the current
    // id is 7 and the list holds 3, 7, 9, playback starts at index 1; without a match it starts at
    // 0.
    if (currentFile)
        for (std::size_t i = 0; i < fileLists.size(); ++i)
            if (fileLists[i]->fileId == currentFile->fileId) {
                index = static_cast<std::int64_t>(i);
                break;
            }
    playAtIndex(index);
}

// --- Loading

void MusicPlayController::reloadFolder(bool force) {
    // Kept-offline songs are read from the device without a folder request, even on a forced
    // reload. The cell update is posted to the main loop, so it happens after this call has
    // returned, and is skipped if the screen has gone by then.
    if (currentSFolderId == kKeptOfflineSystemFolderId) {
        fileLists = musicKeptOfflineFiles();
        allFileList = fileLists;
        const std::weak_ptr<MusicPlayController> weak = selfPlayer();
        platform::RunLoop::main().post([weak] {
            if (const auto self = weak.lock()) self->upDateCells(self->fileLists);
        });
        return;
    }
    // A list handed in through setReceiveArray replaces the request unless the reload is forced.
    if (!force && !receiveArray.empty()) {
        fileLists = receiveArray;
        allFileList = fileLists;
        if (currentSFolderId == kAllMusicSystemFolderId && playerEngine().userInfo())
            if (const auto* page = playerEngine().userInfo()->find(kPlayerPageKey)) {
                // Both page counters take the engine's stored page, so the list counts as loaded
                // up to there. The handed-in list is dropped once taken over, so the next reload
                // goes to the folder request.
                currentPageNum = reqPageNum = page->toInt();
                receiveArray.clear();
            }
        upDateCells(fileLists);
        return;
    }
    // The loading text appears only while there is no current song, so that a reload doesn't hide
    // the name of the one playing. The label is null until the view is loaded.
    if (!currentFile && musicNameLabel) musicNameLabel->setText("加载中...");
    FileBrowserController::reloadFolder(force);
}

void MusicPlayController::folderDidChangeNotification(const Note& note) {
    const std::int64_t folderId = note.userInfo.at(FSMObjectKey).toInt();
    const std::int64_t systemFolderId = note.userInfo.at(FSMSystemFolderIdKey).toInt();
    // The notification reaches every interested screen, so a reply counts only while this screen
    // is reloading and when both folder ids match its own.
    if (!reloading || folderId != currentFolderId || systemFolderId != currentSFolderId) return;
    curListTask.reset();
    FileList list;
    if (const auto* array = note.userInfo.at(FSMFileListKey).asArray())
        for (const auto& item : *array)
            if (auto file = item.asObject<CARespFile>()) list.push_back(std::move(file));
    auto& engine = playerEngine();
    auto& facade = FileSystemManager::instance();
    if (!list.empty()) {
        // A counter behind the requested page means a further page arrived: with 1 loaded and 2
        // requested, the songs are appended and the counter becomes 2. Otherwise the reply
        // replaces the whole list.
        if (currentPageNum < reqPageNum) {
            fileLists.insert(fileLists.end(), list.begin(), list.end());
            ++currentPageNum;
        } else {
            fileLists = list;
        }
        // Filtering comes before the list reaches the engine, so that the engine and the table
        // share the same indexes.
        fileLists = facade.filterFileList(fileLists, 2);
        allFileList = fileLists;
        if (currentPageNum > 0)
            engine.setUserInfo(platform::Dictionary{{kPlayerFolderKey, currentFolderId},
                                                    {kPlayerSystemFolderKey, currentSFolderId},
                                                    {kPlayerPageKey, currentPageNum}});
        engine.initPlayFileList(allFileList);
    } else if (reqPageNum <= 1) {
        // An empty reply clears the list only for the first page; for a later page it means there
        // is nothing more to add, and the loaded songs stay.
        if (musicNameLabel) musicNameLabel->setText("无音乐");
        fileLists.clear();
        allFileList.clear();
    }
    upDateCells(fileLists);
    foldTipLabel()->setText(engine.userInfoLoadFromCache() ? "原播放列表不存在" : "播放列表不存在");
    // Error texts are shown only over an empty list; songs already loaded hide a failure. Codes 0
    // and 4000 keep the missing-list text set just above, 2004 shows that loading goes on, and the
    // rest count as a network failure.
    const auto error = note.userInfo.at(FSMErrorKey).asObject<FSMErrorObject>();
    if (!error || !allFileList.empty()) return;
    const std::int64_t code = error->error.code;
    if (code == 0 || code == 4000) return;
    if (code == 2004) {
        foldTipLabel()->setText("正在加载...");
        if (musicNameLabel) musicNameLabel->setText("加载中...");
    } else {
        foldTipLabel()->setText("网络异常");
        if (musicNameLabel) musicNameLabel->setText("加载失败...");
    }
}

// A negative engine position means nothing is playing, so a song is started here. Otherwise the
// display joins the running song without restarting it.
void MusicPlayController::doneLoadingTableViewData(std::uint64_t count) {
    FileBrowserController::doneLoadingTableViewData(count);
    const std::int64_t position = playerEngine().currentPlayingItemIndex();
    if (position < 0)
        startSong();
    else
        showPosition(position);
}

// --- Engine

void MusicPlayController::observeEngine(bool on) {
    // Cleared in both cases, so switching on twice doesn't leave two handlers for one
    // notification.
    engineObservers_.clear();
    if (!on) return;
    const std::weak_ptr<MusicPlayController> weak = selfPlayer();
    auto& center = platform::NotificationCenter::defaultCenter();
    engineObservers_.push_back(center.observe(APMAudioItemStateChangedNotification, nullptr, [weak](const auto& note) {
        // The note is copied and handled on the main loop, where views may be touched. The screen
        // is locked again there because it may have gone away in between.
        platform::RunLoop::main().post([weak, note] {
            const auto self = weak.lock();
            if (!self) return;
            const std::int64_t state = note.userInfo.at(APMAudioStateKey).toInt(-1);
            // currentFile follows the engine: set when a song starts loading and dropped when it
            // stops or ends. This happens before the check below because casting and startSong
            // rely on it even when no button can be updated.
            if (state == AudioPlayManager::Loading)
                self->currentFile = note.userInfo.at(APMAudioItem).template asObject<CARespFile>();
            else if (state == AudioPlayManager::Stopped || state == AudioPlayManager::Ended)
                self->currentFile.reset();
            if (self->fileLists.empty() || !self->playSongBtn) return;
            // A loading song already shows the pause picture, in step with playSongClick, which
            // pauses it.
            if (state == AudioPlayManager::Loading || state == AudioPlayManager::Playing)
                self->showPlayButton(true);
            else if (state == AudioPlayManager::Paused)
                self->showPlayButton(false);
        });
    }));
    engineObservers_.push_back(center.observe(APMAudioPlayingIndexChangedNotification, nullptr, [weak](const auto& note) {
        platform::RunLoop::main().post([weak, note] {
            const auto self = weak.lock();
            if (!self) return;
            // A missing index reads as -1 and is dropped by the range check, as is an index beyond
            // this screen's list.
            const std::int64_t index = note.userInfo.at(APMAudioCurIndex).toInt(-1);
            if (index < 0 || index >= static_cast<std::int64_t>(self->fileLists.size())) return;
            self->showPosition(index);
            if (self->myTableView) self->myTableView->reloadData();
        });
    }));
}

// Keeps whole seconds, since the value is both the end label and the divisor for the progress:
// 200.7 becomes 200.
void MusicPlayController::retTotalTime(double seconds) {
    musicTotalTime = static_cast<std::int64_t>(seconds);
    if (musicEndLabel) musicEndLabel->setText(timeText(musicTotalTime));
}

void MusicPlayController::retCurrentTime(double seconds) {
    if (musicStartLabel) musicStartLabel->setText(timeText(static_cast<std::int64_t>(seconds)));
    // Until a total is known the bar stays at 0, which also avoids dividing by zero. With a total
    // of 200, second 50 gives 0.25.
    if (playSlider)
        playSlider->setProgress(musicTotalTime == 0 ? 0.0f : static_cast<float>(seconds / static_cast<double>(musicTotalTime)));
}

// --- Buttons

void MusicPlayController::cycleModeClick() {
    // Steps from single to circle to random and back to single. For an unknown mode neither the
    // picture nor the engine changes.
    auto& engine = playerEngine();
    std::int32_t mode = engine.curMode();
    const char* image = nullptr;
    switch (mode) {
    case AudioPlayManager::ModeSingle: mode = AudioPlayManager::ModeCircle, image = "circleType.png"; break;
    case AudioPlayManager::ModeCircle: mode = AudioPlayManager::ModeRandom, image = "randType.png"; break;
    case AudioPlayManager::ModeRandom: mode = AudioPlayManager::ModeSingle, image = "singleType.png"; break;
    default: return;
    }
    if (cycleModelBtn) cycleModelBtn->setImage(platform::Image::named(image));
    engine.setCurMode(mode);
}

// Changes the background and passes the step to the engine. The labels aren't touched here: they
// follow when the engine's index notification reaches showPosition.
void MusicPlayController::preSongClick() {
    if (musicBgImg) musicBgImg->setImage(platform::Image::named(backgroundImageName()));
    songStarter() = selfPlayer();
    playerEngine().prePlay();
}

void MusicPlayController::nextSongClick() {
    if (musicBgImg) musicBgImg->setImage(platform::Image::named(backgroundImageName()));
    songStarter() = selfPlayer();
    playerEngine().nextPlay();
}

void MusicPlayController::playSongClick() {
    if (fileLists.empty()) return;
    // A song still loading is paused as a playing one is: it then stands paused once loaded.
    const auto playing = playerEngine().playsOrWill();
    // The engine may have no answer, and the tap is then ignored.
    if (!playing) return;
    auto& engine = playerEngine();
    if (*playing) {
        engine.pause();
        showPlayButton(false);
    } else {
        // Resuming makes this screen the starter, so a tablet will stop the music when the screen
        // goes away; pausing leaves the starter as it was.
        songStarter() = selfPlayer();
        engine.play();
        showPlayButton(true);
    }
}

// Switches the screen to the whole-space music list. currentFile is cleared so that the loading
// text can appear and the new list starts at its first song, and the stored user info goes because
// it describes the folder being left.
void MusicPlayController::showAllMusic() {
    progressInd()->startAnimating();
    reqPageNum = 0;
    currentFile.reset();
    playerEngine().setUserInfo(std::nullopt);
    currentFolderId = kRootFolderId;
    currentSFolderId = kAllMusicSystemFolderId;
    parentFolderId = kAllMusicSystemFolderId;
    // Must come before the reload: it writes the no-music text, which reloadFolder then replaces
    // with the loading one.
    resetDisplay();
    // Without this flag folderDidChangeNotification would ignore the reply. The forced reload
    // below also passes over a list handed in earlier.
    reloading = true;
    reloadFolder(true);
    if (showMusicBtn) showMusicBtn->setHidden(true);
    platform::ui::ToastOverlay::makeToast(Util::mainWindow(), "切换至全部音乐", 2.0, "bottom");
}

void MusicPlayController::playListClick() { slidePanel(!panelAside); }

// Does nothing without a current song or an installed device picker. The floating panel is kept in
// a member, so it outlives this call.
void MusicPlayController::castCurrentSong() {
    const auto& maker = FileListHandOffs::installed().dlnaDevicePicker;
    if (!currentFile || !maker) return;
    auto picker = maker({currentFile}, 0, std::static_pointer_cast<CADlnaDeviceDelegate>(selfPlayer()));
    if (!picker) return;
    floatingController = std::make_shared<platform::ui::FloatingPanelController>();
    if (const auto root = Util::rootViewController()) floatingController->showInView(root->view(), picker, true);
}

// A tablet never slides its panel. Elsewhere a panel 320 wide moves to x = -280 when put aside,
// uncovering the table and leaving 40 points to bring it back.
void MusicPlayController::slidePanel(bool aside) {
    if (!playControlView || platform::Device::isTablet()) return;
    panelAside = aside;
    Rect frame = playControlView->frame();
    frame.origin.x = aside ? -(frame.width() - kPlayerStrip) : 0;
    const auto panel = playControlView;
    platform::ui::View::animate(0.4, [panel, frame] { panel->setFrame(frame); });
}

void MusicPlayController::backPopAction() {
    if (const auto navigation = navigationController()) navigation->popViewController(true);
}

// --- Life cycle

void MusicPlayController::viewDidLoad() {
    callSuper(typeid(FileBrowserController), "viewDidLoad", [&] { FileBrowserController::viewDidLoad(); });
    const std::weak_ptr<MusicPlayController> weak = selfPlayer();
    // One recognizer for each direction: left puts the panel aside, right brings it back. Checking
    // panelAside first makes a repeated swipe in the same direction do nothing.
    for (const auto direction : {platform::ui::SwipeGestureRecognizer::Left, platform::ui::SwipeGestureRecognizer::Right}) {
        auto swipe = std::make_shared<platform::ui::SwipeGestureRecognizer>();
        swipe->setDirection(direction);
        swipe->addAction([weak, direction](platform::ui::GestureRecognizer&) {
            const auto self = weak.lock();
            if (!self || platform::Device::isTablet()) return;
            if (direction == platform::ui::SwipeGestureRecognizer::Left && !self->panelAside) self->slidePanel(true);
            if (direction == platform::ui::SwipeGestureRecognizer::Right && self->panelAside) self->slidePanel(false);
        });
        if (playControlView) playControlView->addGestureRecognizer(swipe);
    }
    setTitle("音乐播放");
    if (playSlider) {
        playSlider->setBackgroundColor(Color::black());
        playSlider->color = Color::rgb(72, 85, 102);
    }
    view()->setBackgroundColor(Color::rgb(30, 70, 130));
    if (myTableView) myTableView->setHidden(true);
}

void MusicPlayController::viewWillAppear(bool animated) {
    callSuper(typeid(FileBrowserController), "viewWillAppear", [&](bool a) { FileBrowserController::viewWillAppear(a); }, animated);
    if (titleView) titleView->superview()->bringSubviewToFront(titleView.get());
    if (playControlView) view()->bringSubviewToFront(playControlView.get());
    // The navigation controller is remembered because viewWillDisappear has to show its bar again,
    // when this screen may no longer be able to reach it.
    if (const auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true);
        myNavigation = navigation;
    }
    if (showMusicBtn) showMusicBtn->setHidden(currentSFolderId == kAllMusicSystemFolderId);
    if (playControlView) {
        playControlView->layer()->setShadowColor(Color::black());
        playControlView->layer()->setShadowOpacity(1);
        playControlView->layer()->setShadowOffset({0, 0});
    }
    // From here on the engine's time callbacks arrive in retTotalTime and retCurrentTime. Set on
    // each appearance, since another player screen may have taken the place.
    playerEngine().setDelegate(std::static_pointer_cast<audioPlayTimeDelegate>(selfPlayer()));
    if (musicBgImg) musicBgImg->setImage(platform::Image::named(backgroundImageName()));
    showToolView(false);
    observeEngine(true);
    // The mode belongs to the shared engine and may have changed while this screen was away, so
    // the picture is read from it again.
    if (const char* image = playerModeImage(playerEngine().curMode()); image && cycleModelBtn)
        cycleModelBtn->setImage(platform::Image::named(image));
}

void MusicPlayController::viewWillDisappear(bool animated) {
    callSuper(typeid(FileBrowserController), "viewWillDisappear", [&](bool a) { FileBrowserController::viewWillDisappear(a); }, animated);
    // Undoes the registration made in viewWillAppear, so a hidden screen no longer follows the
    // engine.
    observeEngine(false);
    auto& engine = playerEngine();
    engine.stopReturnAction(this);
    if (const auto navigation = myNavigation.lock()) navigation->setNavigationBarHidden(false);
    myNavigation.reset();
    // On a tablet the music ends with the screen that started it; if another player has started a
    // song since, that one goes on. On other devices leaving the screen doesn't stop the music
    // here.
    if (platform::Device::isTablet() && songStarter().lock().get() == this) engine.stop();
}

// --- Tablet

MusicPlayController_iPad::MusicPlayController_iPad(std::int64_t folderId, std::int64_t systemFolderId)
    : MusicPlayController("MusicPlayController_iPad", folderId, systemFolderId) {}

std::shared_ptr<MusicPlayController_iPad> MusicPlayController_iPad::initLoadFolderId(std::int64_t folderId,
                                                                                     std::int64_t systemFolderId) {
    return std::make_shared<MusicPlayController_iPad>(folderId, systemFolderId);
}

// The row height and separators are set before the base method runs, the backgrounds after it,
// because the base paints the view blue and would undo the clear colour.
void MusicPlayController_iPad::viewDidLoad() {
    if (myTableView) {
        myTableView->setRowHeight(60);
        myTableView->setSeparatorStyle(platform::ui::TableView::SeparatorStyle::None);
    }
    callSuper(typeid(MusicPlayController), "viewDidLoad", [&] { MusicPlayController::viewDidLoad(); });
    view()->setBackgroundColor(Color::clear());
    if (bgImageView) {
        bgImageView->setImage({});
        bgImageView->setBackgroundColor(Color::clear());
    }
}

void MusicPlayController_iPad::viewWillAppear(bool animated) {
    callSuper(typeid(MusicPlayController), "viewWillAppear", [&](bool a) { MusicPlayController::viewWillAppear(a); }, animated);
    // The strip is created with a dark tint by the shared layout; clearing it lets the background
    // picture show through on tablets.
    if (navigationBackView) navigationBackView->setBackgroundColor(Color::clear());
}
