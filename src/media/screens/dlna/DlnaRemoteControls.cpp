// The remote controls "遥控器": the common screen, music and video with seeking and volume, and the
// photo slide show.
#include <algorithm>
#include <filesystem>

#include "CloudAPI/Classes/CAPreviewTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "DlnaScreens.h"
#include "files/FileSystemManager.h"
#include "platform/device/device.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/nib.h"
#include "platform/ui/slider.h"
#include "storage/FavoritedFileCache.h"
#include "storage/Util.h"
#include "transfer/engine/GeneralDownloadManager.h"

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::ControlEvents;
using platform::ui::ControlState;
using platform::ui::Label;
using platform::ui::Nib;
using platform::ui::View;

namespace {

// The photo slide show moves on at this interval, in seconds. The repeating timer first fires one
// full interval after it starts, so the photo cast when the screen loads keeps its place for about
// ten seconds.
constexpr double kSlideSeconds = 10;

// Why a cast did not reach the screen of the renderer.
constexpr const char* kNoPlayAddress = "未能取得播放地址";
constexpr const char* kRefusedByRenderer = "电视不接受这个文件";
// Given when the playback state becomes 3; the refusal above is given when the load state becomes
// 3.
constexpr const char* kRendererFailed = "电视播放出错";

// The mask keeps a button centred and at a fixed distance from the bottom edge when its parent
// view grows. buildRemote clears it again for the buttons it puts into the strip.
std::shared_ptr<Button> transportButton(const char* image, const char* label, Rect frame) {
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, frame);
    button->setImage(platform::Image::named(image), ControlState::Normal);
    button->setAccessibilityLabel(label);
    button->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin | View::FlexibleTopMargin);
    return button;
}

// Starts at zero time so that a clock is visible before the first position answer; later texts
// come from Util::converToTimeTextForSeconds. The caller sets the autoresizing mask, because the
// left and the right label hold on to different edges.
std::shared_ptr<Label> timeText(Rect frame, platform::TextAlignment alignment) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(platform::Font::system(12));
    label->setTextColor(Color::white());
    label->setTextAlignment(alignment);
    label->setText("00:00:00");
    return label;
}

// The screen owns its buttons through shared pointers, so the handler captures the screen weakly;
// a strong capture would make a cycle and the screen would never be released. The operation is a
// member pointer and is dispatched virtually: stopPlay bound through the base class runs the slide
// show's version on a photo screen.
template <class Screen>
void bindButton(const std::shared_ptr<Button>& button, const std::shared_ptr<Screen>& screen, const char* action,
          ControlEvents events, void (Screen::*operation)()) {
    const std::weak_ptr<Screen> weak = screen;
    button->addTarget(screen, action, events, [weak, operation](auto&&...) {
        if (const auto s = weak.lock()) ((*s).*operation)();
    });
}

// The layout of every remote control: background, name line, the transport buttons, and for music and
// video the slider, the time labels and the volume buttons.
Nib::Objects buildRemote(const std::shared_ptr<platform::Object>& owner, bool media, double width, double height) {
    // Null when the owner is not a remote control: the views are then still built and returned,
    // but nothing is wired to them.
    const auto screen = std::dynamic_pointer_cast<DlnaCtrViewController>(owner);
    auto root = std::make_shared<View>(Rect(0, 0, width, height));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto back = std::make_shared<platform::ui::ImageView>(root->bounds());
    back->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    back->setImage(platform::Image::named("dlna_remote_bg"));
    back->setContentMode(platform::ui::ContentMode::ScaleAspectFill);   // the backdrop fills any screen in its shape
    back->setClipsToBounds(true);
    root->addSubview(back);
    auto tv = std::make_shared<platform::ui::ImageView>(Rect(width / 2 - 40, 60, 80, 80));
    tv->setImage(platform::Image::named("dlna_TV"));
    tv->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    tv->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    root->addSubview(tv);
    auto name = std::make_shared<Label>(Rect(20, 160, width - 40, 40));
    name->setAutoresizingMask(View::FlexibleWidth);
    name->setTextColor(Color::white());
    name->setFont(platform::Font::system(15));
    name->setTextAlignment(platform::TextAlignment::Center);
    name->setNumberOfLines(2);
    root->addSubview(name);
    // The controls are measured from the bottom. At height 568 the row is 418, so the strip covers
    // 410 to 546, the slider starts at 348 and the time labels at 373. Their flexible top margins
    // keep these distances on a taller screen.
    const double row = height - 150;
    const double mid = width / 2;
    // The buttons sit in a centred strip of fixed width, so that a wider screen keeps their spacing;
    // the four transport buttons are spaced evenly across it, the same gap between each two.
    constexpr double kStrip = 260, kSmall = 44, kPlay = 60, kGap = (kStrip - 3 * kSmall - kPlay) / 3;
    // The gap is (260 - 132 - 60) / 3, about 22.67, so the four buttons start at 0, 66.67, 149.33
    // and 216. The small ones sit 8 lower than the play button, (60 - 44) / 2, which lines up
    // their centres. The height of 136 leaves room for the volume buttons, at 78 to 122.
    auto strip = std::make_shared<View>(Rect(mid - kStrip / 2, row - 8, kStrip, 136));
    strip->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin | View::FlexibleTopMargin);
    root->addSubview(strip);
    auto pre = transportButton("dlna_previous", "上一个", Rect(0, 8, kSmall, kSmall));
    auto play = transportButton("play_n", "播放", Rect(kSmall + kGap, 0, kPlay, kPlay));
    play->setImage(platform::Image::named("play_p"), ControlState::Highlighted);
    auto stop = transportButton("dlna_stop", "停止", Rect(kSmall + kPlay + 2 * kGap, 8, kSmall, kSmall));
    auto next = transportButton("dlna_next", "下一个", Rect(kStrip - kSmall, 8, kSmall, kSmall));
    for (const auto& b : {pre, play, stop, next}) {
        // Inside the strip nothing stretches: the strip moves as a whole, and a flexible margin
        // here could pull the buttons away from their computed places.
        b->setAutoresizingMask(View::AutoresizingNone);
        strip->addSubview(b);
    }
    std::shared_ptr<platform::ui::Slider> slider;
    std::shared_ptr<Label> current, duration;
    std::shared_ptr<Button> up, down;
    // Without media these pointers stay null, and the wiring below must not touch them.
    if (media) {
        slider = std::make_shared<platform::ui::Slider>(Rect(20, row - 70, width - 40, platform::ui::Slider::kHeight));
        slider->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
        slider->setAccessibilityLabel("播放进度");
        current = timeText(Rect(20, row - 45, 100, 20), platform::TextAlignment::Left);
        current->setAutoresizingMask(View::FlexibleRightMargin | View::FlexibleTopMargin);
        duration = timeText(Rect(width - 120, row - 45, 100, 20), platform::TextAlignment::Right);
        duration->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleTopMargin);
        // The two volume buttons are symmetrical in the strip: 60 to 104 for down and 156 to 200
        // for up, which leaves 60 on either side.
        down = transportButton("dlna_volumeDown", "音量减", Rect(60, 78, 44, 44));
        up = transportButton("dlna_volumeUp", "音量加", Rect(156, 78, 44, 44));
        for (const auto& v : std::initializer_list<std::shared_ptr<View>>{slider, current, duration}) root->addSubview(v);
        for (const auto& b : {down, up}) {
            b->setAutoresizingMask(View::AutoresizingNone);
            strip->addSubview(b);
        }
    }
    if (screen) {
        // The screen keeps the name line, the slider and the time labels as weak pointers, so it
        // is the view tree handed over here that has to keep them alive.
        screen->setView(root);
        screen->backImg = back;
        screen->currentPlayingNameLabel = name;
        screen->prePlayBtn = pre;
        screen->playBtn = play;
        screen->stopPlayBtn = stop;
        screen->nextPlayBtn = next;
        bindButton<DlnaCtrViewController>(pre, screen, "prePlay:", ControlEvents::TouchUpInside, &DlnaCtrViewController::prePlay);
        bindButton<DlnaCtrViewController>(play, screen, "playOrPausePlay:", ControlEvents::TouchUpInside,
                                    &DlnaCtrViewController::playOrPausePlay);
        bindButton<DlnaCtrViewController>(stop, screen, "stopPlay:", ControlEvents::TouchUpInside, &DlnaCtrViewController::stopPlay);
        bindButton<DlnaCtrViewController>(next, screen, "nextPlay:", ControlEvents::TouchUpInside, &DlnaCtrViewController::nextPlay);
        // Both conditions count: a media screen built with the plain layout has no slider or
        // volume buttons, and binding them would dereference null pointers.
        if (const auto mediaScreen = std::dynamic_pointer_cast<MediaDlnaCtrViewController>(screen); mediaScreen && media) {
            mediaScreen->progressSlider = slider;
            mediaScreen->currentPlayTimeLabel = current;
            mediaScreen->durationLabel = duration;
            mediaScreen->volumeUpButton = up;
            mediaScreen->volumeDownButton = down;
            bindButton<MediaDlnaCtrViewController>(up, mediaScreen, "volumeUp", ControlEvents::TouchUpInside,
                                             &MediaDlnaCtrViewController::volumeUp);
            bindButton<MediaDlnaCtrViewController>(down, mediaScreen, "volumeDown", ControlEvents::TouchUpInside,
                                             &MediaDlnaCtrViewController::volumeDown);
            const std::weak_ptr<MediaDlnaCtrViewController> weak = mediaScreen;
            // The slider works in three steps: the touch sets the drag flag, each move previews
            // the time in the label, and the release sends one seek. The renderer is not asked to
            // seek while the finger moves.
            slider->addTarget(mediaScreen, "progressSliderDragInside:", ControlEvents::TouchDown, [weak](auto&&...) {
                if (const auto s = weak.lock()) s->progressSliderDragInside();
            });
            slider->addTarget(mediaScreen, "progressSliderMoved:", ControlEvents::ValueChanged, [weak](auto&&...) {
                if (const auto s = weak.lock()) s->progressSliderMoved();
            });
            // A release outside the slider counts as well. Otherwise progressSliderMoving would
            // stay set and position answers would no longer move the slider.
            slider->addTarget(mediaScreen, "progressSliderTouchUpInside:",
                              ControlEvents::TouchUpInside | ControlEvents::TouchUpOutside, [weak](auto&&...) {
                                  if (const auto s = weak.lock()) s->progressSliderTouchUpInside();
                              });
        }
    }
    return Nib::Objects{root};
}

// The name has to match the layout string the screen's constructor hands to CloudBaseController.
// The size is the one the frames are computed for; the autoresizing masks adapt them to the real
// view.
CV_REGISTER_NIB("DlnaCtrViewController", [](const auto& owner) { return buildRemote(owner, false, 320, 568); });
CV_REGISTER_NIB("DlnaCtrViewController_iPad", [](const auto& owner) { return buildRemote(owner, false, 540, 620); });
// Music, video and photos have one layout for phones and tablets, since their constructors pass
// the same name on both.
CV_REGISTER_NIB("MediaDlnaCtrViewController", [](const auto& owner) { return buildRemote(owner, true, 320, 568); });
CV_REGISTER_NIB("PhotoDlnaCtrViewController", [](const auto& owner) { return buildRemote(owner, false, 320, 568); });

}  // namespace

// ---------------------------------------------------------------------------------------------

DlnaCtrViewController::DlnaCtrViewController(HandOffFiles files, std::int64_t index,
                                             std::shared_ptr<DLNAMediaController> controller, std::string layout)
    : CloudBaseController(layout.empty() ? (platform::Device::isTablet() ? "DlnaCtrViewController_iPad"
                                                                         : "DlnaCtrViewController")
                                         : layout),
      dataSource(std::move(files)),
      curIndex(index),
      mediaCtr(std::move(controller)) {
    // The renderer current at this moment is the one whose removal ends the control. If there is
    // none, rendererUUID stays empty and mediaRenderRemoved ignores removals.
    if (mediaCtr)
        if (const auto current = mediaCtr->getCurrentMediaRender()) rendererUUID = current->uuid;
}

// The subclass part is already destroyed here, so a call to the virtual stopPlay would not reach
// an override. The choice between slide show and renderer is therefore made with photoShow_, and
// the controller is called directly.
DlnaCtrViewController::~DlnaCtrViewController() {
    if (taskGetDownloadUrl) CloudAPI::cancelTask(taskGetDownloadUrl);
    if (mediaCtr) {
        // Music and video stop the renderer, unless another screen has cast to it since; photos only
        // their slide show, which is gone with the screen.
        if (!photoShow_) mediaCtr->stopIfCasting();
        // A screen shown again meanwhile (the picker under a phone's remote) keeps following it.
        if (mediaCtr->delegate.expired()) mediaCtr->delegate.reset();
    }
}

std::string DlnaCtrViewController::xibName() const {
    return platform::Device::isTablet() ? "DlnaCtrViewController_iPad" : "DlnaCtrViewController";
}

// Relies on shared_from_this, so the screen must already be owned by a shared_ptr: it can't be
// used in the constructor or the destructor.
std::shared_ptr<DlnaCtrViewController> DlnaCtrViewController::ctrSelf() {
    return std::dynamic_pointer_cast<DlnaCtrViewController>(shared_from_this());
}

void DlnaCtrViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    setTitle("遥控器");
    if (!dataSource.empty()) {
        // Casting begins as soon as the view loads, without a press. The button keeps its play
        // picture until a state report says that the renderer plays.
        startPlayWithIndex(curIndex);
        changePlayingImg(false);
    }
}

void DlnaCtrViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    const auto self = ctrSelf();
    // The aliasing pointer shares ownership with the screen but points at its delegate base. The
    // controller's delegate is a weak pointer, so registering does not keep the screen alive.
    if (mediaCtr) mediaCtr->delegate = std::shared_ptr<DLNAMediaControllerDelegate>(self, self.get());
    // On a phone an existing left item is kept, which also stops a second appearance from building
    // the button again; on a tablet the button is set at each appearance.
    if (platform::Device::isTablet() || navigationItem()->leftBarButtonItems().empty()) {
        const std::weak_ptr<DlnaCtrViewController> weak = self;
        auto close = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 40, 44));
        close->setImage(platform::Image::named("clickd.png"), ControlState::Normal);
        close->setAccessibilityLabel("关闭");
        close->addAction("dismiss", ControlEvents::TouchUpInside, [weak](auto&&...) {
            const auto s = weak.lock();
            if (!s) return;
            // Pushed over another screen (the share sheet on a phone), the close button takes the
            // place of the back button: it goes back there; a presented remote is dismissed.
            const auto navigation = s->navigationController();
            if (navigation && navigation->viewControllers().size() > 1 && navigation->topViewController() == s)
                navigation->popViewController(true);
            else
                Util::dismissViewController(s, true);
        });
        navigationItem()->setLeftBarButtonItem(std::make_shared<platform::ui::BarButtonItem>(close));
    }
    Util::setOS7ViewCtrNoneFullScreenIsEdgeTopIpadUiImgIphoneUiImg(self, false, Util::defaultNavigationBarImage(),
                                                                    Util::defaultNavigationBarImage());
}

void DlnaCtrViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillDisappear", [&](bool a) { CloudBaseController::viewWillDisappear(a); }, animated);
    // Another screen may have registered itself in the meantime, so the delegate is cleared only
    // if it is still this one. The control path stays open: viewDidDisappear can still stop the
    // renderer through mediaCtr.
    if (mediaCtr && mediaCtr->delegate.lock().get() == static_cast<DLNAMediaControllerDelegate*>(this))
        mediaCtr->delegate.reset();
}

void DlnaCtrViewController::viewDidDisappear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewDidDisappear", [&](bool a) { CloudBaseController::viewDidDisappear(a); }, animated);
    // A remote that leaves after another screen cast to the renderer leaves that cast playing.
    if (photoShow_ || !mediaCtr || mediaCtr->isCasting()) stopPlay();
}

// Casts one file, looking for its source in order: the cached copy, the file of a download task in
// state 1, then an address from the cloud, which arrives later through processDownloadURL. The
// index is clamped: with 5 files, 9 becomes 4 and -1 becomes 0. An empty list does nothing.
void DlnaCtrViewController::startPlayWithIndex(std::int64_t index) {
    if (dataSource.empty()) return;
    if (index < 0) index = 0;
    curIndex = std::min<std::int64_t>(index, static_cast<std::int64_t>(dataSource.size()) - 1);
    respFile = dataSource[static_cast<std::size_t>(curIndex)];
    // Cleared before the name line is written, so that the failure of the file before is not
    // carried over to this one.
    castFailure.clear();
    showCastingName();
    std::string path = FavoritedFileCache::currentCache().cachePathForFileId(respFile->fileId).value_or("");
    // With an error code the file check does not throw; a path that can't be examined simply
    // counts as no file.
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        path.clear();
        const auto task = GeneralDownloadManager::instance()->GetDownloadTaskByFileId(respFile->fileId);
        if (task && task->state() == 1) path = task->getFilePath().value_or("");
    }
    // Checked again because the path may now come from the download task, whose file has not been
    // looked at yet.
    if (!path.empty() && std::filesystem::is_regular_file(path, ec)) {
        const auto url = mediaCtr ? mediaCtr->mediaUrlWithDocument(path) : std::nullopt;
        if (mediaCtr) mediaCtr->playMediaWithUrl(url.value_or(""), respFile->fileName, respFile->fileSize);
    } else {
        getMediaDlnaPlayUrl();
    }
    // Runs last because it reads the new curIndex. It would also enable buttons again after the
    // renderer is lost, which is why prePlay and nextPlay turn back first in that case.
    setBtnEnable();
}

// Cancels the request still pending, so that quick presses on 下一个 leave one request whose answer
// counts. The answer comes back through getFileDownloadUrlResponse.
void DlnaCtrViewController::getMediaDlnaPlayUrl() {
    if (!respFile) return;
    if (taskGetDownloadUrl) CloudAPI::cancelTask(taskGetDownloadUrl);
    const CAReqGetFileDownLoadUrl request(*respFile);
    // The request holds its delegate: a forwarder, so that a pending request never keeps the screen.
    struct Forwarder : CADelegateGetFileDownloadUrl {
        std::weak_ptr<DlnaCtrViewController> screen;
        void getFileDownloadUrlResponse(CloudAPITask& task, const std::optional<std::string>& url,
                                        const CloudAPIError& error) override {
            if (const auto s = screen.lock()) s->getFileDownloadUrlResponse(task, url, error);
        }
    };
    auto forwarder = std::make_shared<Forwarder>();
    forwarder->screen = ctrSelf();
    taskGetDownloadUrl = CloudAPI::instance().getFileDownloadUrl(request, forwarder);
}

void DlnaCtrViewController::getFileDownloadUrlResponse(CloudAPITask& task, const std::optional<std::string>& downloadUrl,
                                                       const CloudAPIError&) {
    // Kept for its address only and never dereferenced: the task may be gone by the time the
    // queued block runs.
    const CloudAPITask* answering = &task;
    const std::weak_ptr<DlnaCtrViewController> weak = ctrSelf();
    platform::DispatchQueue::main()->async([weak, answering, url = downloadUrl.value_or("")] {
        const auto self = weak.lock();
        // An answer counts only if it belongs to the request now held. If the user has moved on to
        // another file, the late address is dropped instead of replacing the newer cast.
        if (!self || !self->taskGetDownloadUrl || self->taskGetDownloadUrl.get() != answering) return;
        self->taskGetDownloadUrl.reset();
        self->processDownloadURL(url);
    });
}

void DlnaCtrViewController::processDownloadURL(const std::string& url) {
    if (mediaCtr && respFile) mediaCtr->playMediaWithUrl(url, respFile->fileName, respFile->fileSize);
}

void DlnaCtrViewController::showCastingName() {
    if (!respFile) return;
    if (const auto label = currentPlayingNameLabel.lock()) label->setText("正在电视播放:" + respFile->fileName);
}

// castFailure remembers that the name line shows a failure, so that a later good state knows it
// has to write the casting name back. After the renderer is lost the line stays as it is.
void DlnaCtrViewController::showCastFailure(const std::string& reason) {
    if (!respFile || lostRenderer) return;
    castFailure = reason;
    if (const auto label = currentPlayingNameLabel.lock())
        label->setText("无法在电视播放:" + respFile->fileName + "（" + reason + "）");
}

// Load state 3 is a refusal and 2 a successful load. A success rewrites the name line only if a
// failure stood there.
void DlnaCtrViewController::mediaPlayerLoadStateDidChange(int state) {
    if (state == 3) showCastFailure(kRefusedByRenderer);
    else if (state == 2 && !castFailure.empty()) {
        castFailure.clear();
        showCastingName();
    }
}

// With 3 files, index 0 disables 上一个, index 1 leaves both enabled and index 2 disables 下一个. With
// fewer than two files neither has anywhere to go.
void DlnaCtrViewController::setBtnEnable() {
    const auto count = static_cast<std::int64_t>(dataSource.size());
    if (!prePlayBtn || !nextPlayBtn) return;
    if (count < 2) {
        prePlayBtn->setEnabled(false);
        nextPlayBtn->setEnabled(false);
        return;
    }
    prePlayBtn->setEnabled(curIndex != 0);
    nextPlayBtn->setEnabled(curIndex != count - 1);
}

// The button shows what a press will do, not what is going on: while playing it carries the pause
// picture and the spoken label 暂停.
void DlnaCtrViewController::changePlayingImg(bool playing) {
    if (!playBtn) return;
    playBtn->setImage(platform::Image::named(playing ? "pause_n" : "play_n"), ControlState::Normal);
    playBtn->setImage(platform::Image::named(playing ? "pause_p" : "play_p"), ControlState::Highlighted);
    playBtn->setAccessibilityLabel(playing ? "暂停" : "播放");
}

void DlnaCtrViewController::prePlay() {
    if (curIndex <= 0 || lostRenderer) return;
    startPlayWithIndex(curIndex - 1);
    // Back to 0 until the new file reports a state; meanwhile the music and video remote drops
    // position answers, which may still be about the file before.
    playState = 0;
    changePlayingImg(false);
}

void DlnaCtrViewController::nextPlay() {
    // An index of -1 is what the photo screen's stopPlay leaves behind; from there this button
    // does not move on.
    if (curIndex < 0 || curIndex >= static_cast<std::int64_t>(dataSource.size()) - 1 || lostRenderer) return;
    startPlayWithIndex(curIndex + 1);
    playState = 0;
    changePlayingImg(false);
}

// State 0 goes through the whole start again, including the search for a source; 2 resumes and 1
// pauses what the renderer already has. playState is not changed here but when the renderer
// reports its new state.
void DlnaCtrViewController::playOrPausePlay() {
    if (lostRenderer || !mediaCtr) return;
    if (playState == 0) startPlayWithIndex(curIndex);
    else if (playState == 2) mediaCtr->play();
    else if (playState == 1) mediaCtr->pause();
}

// Leaves playState alone; mediaPlayerPlaybackStateDidChange updates it, and the button's picture,
// when the stop is reported.
void DlnaCtrViewController::stopPlay() {
    if (mediaCtr) mediaCtr->stop();
}

void DlnaCtrViewController::mediaPlayerPlaybackStateDidChange(int state) {
    // Answers still on their way from a renderer that went say nothing of what plays now: nothing.
    if (lostRenderer) return;
    // A stop heard after another screen cast to the renderer is that cast's: it is left alone.
    if (state == 0 && playState != 0 && mediaCtr && mediaCtr->isCasting()) mediaCtr->stop();
    // Stored after the check above, which needs the previous state: it acts only on the change
    // from something else to 0, so a repeated report of 0 does not send another stop.
    playState = state;
    changePlayingImg(state == 1);
    if (state == 3) showCastFailure(kRendererFailed);
    else if ((state == 1 || state == 2) && !castFailure.empty()) {
        castFailure.clear();
        showCastingName();
    }
}

void DlnaCtrViewController::mediaRenderRemoved(const std::shared_ptr<DLNAServiceObject>& renderer) {
    // Only the renderer cast to ends the control; another one going away changes nothing.
    if (!renderer || rendererUUID.empty() || renderer->uuid != rendererUUID || lostRenderer) return;
    // Set before the controller is stopped below, so that state reports caused by that stop are
    // ignored. It also keeps a second removal from showing the alert again.
    lostRenderer = true;
    auto alert = std::make_shared<platform::ui::AlertView>("提示", "当前设备已被移除", "确定");
    alert->show();
    if (prePlayBtn) prePlayBtn->setEnabled(false);
    if (nextPlayBtn) nextPlayBtn->setEnabled(false);
    // Nothing plays any more: the poll ends and the play button says so.
    if (mediaCtr && mediaCtr->isCasting()) mediaCtr->stop();
    playState = 0;
    changePlayingImg(false);
    // Called last, once playState is 0 and the play picture is back, so that a subclass can
    // disable its own controls on a settled screen.
    deviceRemoved();
}

// ---------------------------------------------------------------------------------------------

void MediaDlnaCtrViewController::viewDidLoad() {
    callSuper(typeid(DlnaCtrViewController), "viewDidLoad", [&] { DlnaCtrViewController::viewDidLoad(); });
    // Stays untouchable until a position answer brings a duration above 0; before that, any slider
    // value times 0 would seek to the start.
    if (const auto slider = progressSlider.lock()) slider->setUserInteractionEnabled(false);
    canSetMaxVolume = 100;
    canSetMinVolume = 0;
}

void MediaDlnaCtrViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(DlnaCtrViewController), "viewWillDisappear", [&](bool a) { DlnaCtrViewController::viewWillDisappear(a); }, animated);
    // Hands the last known position to whoever set clockBlock. This happens before
    // viewDidDisappear stops the cast, while the position is still there; showStopped sets it to
    // 0, so a stopped cast reports nothing.
    if (currentPlayTime != 0 && clockBlock && playState != 0) clockBlock(currentPlayTime);
}

void MediaDlnaCtrViewController::getMediaDlnaPlayUrl() {
    if (!respFile) return;
    // Files of media type 3 ask the video play service for an address; the others take the
    // download address of the base class.
    if (FileSystemManager::instance().getFileMediaType(*respFile) != 3) return DlnaCtrViewController::getMediaDlnaPlayUrl();
    VideoPlayRequest request;
    request.fileId = respFile->fileId;
    request.definiton = 3;
    request.procotolType = 3;
    const std::weak_ptr<MediaDlnaCtrViewController> weak =
        std::static_pointer_cast<MediaDlnaCtrViewController>(ctrSelf());
    auto block = std::make_shared<CAVideoPlayBlock>();
    getVideoPlayUrlTask = block->videoPlayApi(request, [weak, block](std::shared_ptr<PlayUrlResult> result,
                                                                     const CloudAPIError& error) {
        // The answer is handled on the main queue, where the screen may be touched, and through a
        // weak pointer, so that a screen closed in the meantime is left alone.
        platform::DispatchQueue::main()->async([weak, result, ok = error.isSuccess()] {
            const auto self = weak.lock();
            if (!self) return;
            // Nothing is sent without an address; the name line says why nothing plays.
            if (ok && result) self->processDownloadURL(result->url);
            else self->showCastFailure(kNoPlayAddress);
        });
    });
}

// Uses the start position once. With currentTime at 95 the first call seeks to 95 seconds and
// clears it; later calls find 0 and do nothing, so resuming after a pause does not jump back.
void MediaDlnaCtrViewController::seekToStartPosition() {
    if (currentTime != 0 && mediaCtr) {
        mediaCtr->seekToTime(currentTime);
        currentTime = 0;
    }
}

void MediaDlnaCtrViewController::mediaPlayerLoadStateDidChange(int state) {
    DlnaCtrViewController::mediaPlayerLoadStateDidChange(state);
    if (state != 2 || lostRenderer) return;
    if (playBtn) playBtn->setEnabled(true);
    // A loaded file counts as playing at once, without waiting for a playback report. From here on
    // position answers are accepted and the next press pauses.
    playState = 1;
    changePlayingImg(true);
    seekToStartPosition();
}

void MediaDlnaCtrViewController::mediaPlayerPlaybackStateDidChange(int state) {
    if (lostRenderer) return;
    // The base runs first, because it stores playState and changes the button. The seek is tried
    // here as well as after loading; whichever report comes first uses up the start position.
    DlnaCtrViewController::mediaPlayerPlaybackStateDidChange(state);
    if (state == 1) seekToStartPosition();
    // Stopped by 停止 or at the end of the file: no position any more.
    if (state == 0) showStopped();
}

void MediaDlnaCtrViewController::showStopped() {
    currentPlayTime = 0;
    // A drag cut short by the stop must not leave the flag set, or the slider would stay still
    // during the next cast.
    progressSliderMoving = false;
    if (const auto slider = progressSlider.lock()) {
        slider->setValue(0);
        slider->setUserInteractionEnabled(false);
    }
    if (const auto label = currentPlayTimeLabel.lock()) label->setText(Util::converToTimeTextForSeconds(0));
}

void MediaDlnaCtrViewController::mediaPositionInfoReceived(const DLNAPositionInfo& info) {
    // An answer to a poll sent before the stop says nothing of the stopped cast.
    if (playState == 0 || lostRenderer) return;
    currentDuration = info.duration;
    currentPlayTime = info.position;
    const auto slider = progressSlider.lock();
    if (slider && !lostRenderer) slider->setUserInteractionEnabled(currentDuration > 0);
    // While a finger holds the slider, position and duration are still stored, but the slider and
    // labels are left to the drag.
    if (progressSliderMoving) return;
    // The slider runs from 0 to 1: 30 seconds of 120 give 0.25. The check on the duration also
    // avoids a division by zero when the renderer reports none.
    if (slider && currentDuration > 0) slider->setValue(currentPlayTime / currentDuration);
    if (const auto label = currentPlayTimeLabel.lock()) label->setText(Util::converToTimeTextForSeconds(currentPlayTime));
    if (const auto label = durationLabel.lock()) label->setText(Util::converToTimeTextForSeconds(currentDuration));
}

void MediaDlnaCtrViewController::progressSliderDragInside() { progressSliderMoving = true; }

// Previews the target without seeking: at 0.5 of a 3600-second file the label shows the time for
// 1800 seconds.
void MediaDlnaCtrViewController::progressSliderMoved() {
    const auto slider = progressSlider.lock();
    if (const auto label = currentPlayTimeLabel.lock(); label && slider)
        label->setText(Util::converToTimeTextForSeconds(slider->value() * currentDuration));
}

void MediaDlnaCtrViewController::progressSliderTouchUpInside() {
    // Clearing the flag lets the next position answer move the slider again, so it ends up where
    // the renderer really is, whether or not the seek worked.
    progressSliderMoving = false;
    if (const auto slider = progressSlider.lock(); slider && mediaCtr) mediaCtr->seekToTime(slider->value() * currentDuration);
}

// tempVolume is the volume asked for and currentDeviceVolume the last one known from the renderer.
// Stepping the first lets quick presses add up, 20 to 21 to 22, without waiting for answers. At
// 100 a further step stays at 100.
void MediaDlnaCtrViewController::volumeUp() {
    tempVolume = std::min(tempVolume + 1, canSetMaxVolume);
    if (mediaCtr) mediaCtr->setVolume(tempVolume);
}

void MediaDlnaCtrViewController::volumeDown() {
    tempVolume = std::max(tempVolume - 1, canSetMinVolume);
    if (mediaCtr) mediaCtr->setVolume(tempVolume);
}

// A success makes the requested volume the known one. A failure takes the request back: with 20
// known and 21 refused, the next press starts from 20 again.
void MediaDlnaCtrViewController::mediaSetVolumeResultReceived(bool ok) {
    if (ok) currentDeviceVolume = tempVolume;
    else tempVolume = currentDeviceVolume;
}

void MediaDlnaCtrViewController::mediaGetVolumeReceived(int volume) {
    // A report equal to the known volume leaves tempVolume alone, so a step still waiting for its
    // result is kept: with 20 known and 21 requested, a report of 20 does not undo the 21.
    if (volume != currentDeviceVolume) {
        currentDeviceVolume = volume;
        tempVolume = volume;
    }
    updateVolumeButtons();
}

void MediaDlnaCtrViewController::updateVolumeButtons() {
    // deviceRemoved has disabled these buttons; a late volume answer must not enable them again.
    if (lostRenderer) return;
    if (volumeDownButton) volumeDownButton->setEnabled(currentDeviceVolume >= canSetMinVolume);
    if (volumeUpButton) volumeUpButton->setEnabled(currentDeviceVolume <= canSetMaxVolume);
}

// The result is only logged. The slider needs no correction here, as it follows the position
// answers.
void MediaDlnaCtrViewController::mediaSeekResultReceived(bool ok) {
    std::fprintf(stderr, "DLNA seek %s\n", ok ? "done" : "failed");
}

// Some buttons may be missing, so each is checked. showStopped then resets the clock and locks the
// slider, which no further position answer will unlock.
void MediaDlnaCtrViewController::deviceRemoved() {
    for (const auto& button : {playBtn, prePlayBtn, nextPlayBtn, volumeUpButton, volumeDownButton})
        if (button) button->setEnabled(false);
    showStopped();
}

// ---------------------------------------------------------------------------------------------

void PhotoDlnaCtrViewController::viewDidLoad() {
    callSuper(typeid(DlnaCtrViewController), "viewDidLoad", [&] { DlnaCtrViewController::viewDidLoad(); });
    // The base has already cast the first photo; the timer takes care of the ones after it.
    startTimer();
}

// Stopping the old timer first means that repeated calls never leave two running, which would
// change photos too often. The weak capture keeps the scheduled timer from holding the screen.
void PhotoDlnaCtrViewController::startTimer() {
    stopTimer();
    const std::weak_ptr<PhotoDlnaCtrViewController> weak = std::static_pointer_cast<PhotoDlnaCtrViewController>(ctrSelf());
    timer = platform::RunLoop::main().scheduleTimer(kSlideSeconds, true, [weak](platform::Timer&) {
        if (const auto s = weak.lock()) s->executePlayPhoto();
    });
}

// May be called with no timer set, so callers need not check. The timer is invalidated before the
// pointer is dropped, so that it does not go on firing.
void PhotoDlnaCtrViewController::stopTimer() {
    if (timer) timer->invalidate();
    timer.reset();
}

void PhotoDlnaCtrViewController::executePlayPhoto() {
    const auto count = static_cast<std::int64_t>(dataSource.size());
    // Wraps round at the end: with 3 photos the order is 0, 1, 2, 0. After a stop curIndex is -1,
    // and the show begins again at 0.
    const std::int64_t next = curIndex < 0 || curIndex + 1 >= count ? 0 : curIndex + 1;
    startPlayWithIndex(next);
}

// Pauses and resumes the timer, not the renderer, which is sent nothing here. State 1 becomes 2
// and the photo stays; any other state becomes 1, and the next photo follows one full interval
// later.
void PhotoDlnaCtrViewController::playOrPausePlay() {
    if (lostRenderer) return;
    stopTimer();
    if (playState != 1) {
        startTimer();
        playState = 1;
    } else {
        playState = 2;
    }
}

// Ends the slide show without a command to the renderer. The index of -1 makes the next run begin
// with the first photo.
void PhotoDlnaCtrViewController::stopPlay() {
    stopTimer();
    curIndex = -1;
    playState = 0;
}

void PhotoDlnaCtrViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(DlnaCtrViewController), "viewWillDisappear", [&](bool a) { DlnaCtrViewController::viewWillDisappear(a); }, animated);
    // Stopped as soon as the screen starts to leave, so that no further photo is cast during the
    // transition. curIndex is kept until viewDidDisappear calls stopPlay.
    stopTimer();
}

void PhotoDlnaCtrViewController::mediaPlayerLoadStateDidChange(int state) {
    DlnaCtrViewController::mediaPlayerLoadStateDidChange(state);
    if (state != 2 || dataSource.empty()) return;
    if (playBtn) playBtn->setEnabled(true);
    if (stopPlayBtn) stopPlayBtn->setEnabled(true);
    playState = 1;
}

// The timer has to stop first: another slide would call startPlayWithIndex, which casts to the
// lost renderer and may enable the previous and next buttons again.
void PhotoDlnaCtrViewController::deviceRemoved() {
    stopTimer();
    for (const auto& button : {playBtn, stopPlayBtn, prePlayBtn, nextPlayBtn})
        if (button) button->setEnabled(false);
}
