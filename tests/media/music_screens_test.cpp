// The music screens against the emulator on the manual clock: the play list "音乐播放" (its control
// row, now-playing row and song rows, the mode and play buttons, removing and clearing, the folder
// record), the rows' worker and time texts, and the older player panel (stopping on opening, the
// handed list, the mode and step buttons, load errors, leaving on a phone and on a tablet).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "UI/CommonUI/BaseListController/SingleSelectItem.h"
#include "files/browser/FileListWorkerViewController.h"
#include "media/AudioPlayManager.h"
#include "media/music_engine_support.h"
#include "media/screens/MusicPlayController.h"
#include "media/screens/MusicPlayListViewController.h"
#include "platform/device/device.h"
#include "platform/ui/button.h"
#include "platform/ui/driver.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/slider.h"
#include "platform/ui/table_view.h"
#include "storage/FileSystemHelperNotifications.h"
#include "support/media_files.h"
#include "support/window_support.h"
#include "support/work_under_way.h"
#include "transfer/download_support.h"
#include "transfer/engine/GeneralDownloadManager.h"
#include "transfer/engine/NetworkMonitorManager.h"

namespace music_screens_test {

using Files = AudioPlayManager::FileList;

// Shared ground for the tests below: six-second songs from the emulator, a main window with its
// mask window, and a driver that runs the manual clock. The engine, the download queue, the device
// and the network monitor belong to the process and not to the fixture, so SetUp and TearDown
// bring them back to a known state around each test.
class MusicScreensTest : public downloadtest::DownloadFixture {
protected:
    // Runs the clock on by a second, waiting for the work under way to end before each step and after.
    void letWorkEnd() {
        // A fatal assertion leaves just the function it stands in, so after a failure here the
        // calling test is marked failed but goes on with its next line.
        ASSERT_TRUE(testsupport::letWorkEnd([this](double seconds) { advanceAndRun(seconds); }));
    }

    // Four songs, s0.wav to s3.wav, alike in length and different in their last argument (300,
    // 350, 400, 450). The length is what the control row later shows as 00:06.
    std::map<std::string, std::string> files() const override {
        std::map<std::string, std::string> songs;
        for (int i = 0; i < 4; ++i) songs["s" + std::to_string(i) + ".wav"] = testsupport::wavTone(6, 8000, 300 + 50 * i);
        return songs;
    }

    void SetUp() override {
        DownloadFixture::SetUp();
        // Read before a test can switch to the tablet, so that TearDown has the starting profile
        // to put back.
        profile_ = platform::Device::profile();
        testsupport::resetMusicEngine();
        // Work left by the engine's reset ends before a window exists, so it can't reach the
        // screens of this test.
        letWorkEnd();
        navigation_ = testsupport::showMainWindow(window_);
        maskWindow_ = testsupport::hookMaskWindow(window_);
    }

    void TearDown() override {
        // A controller presented by the test, such as the music list behind the add button, goes
        // first; then the stack is popped, so that the screens are leaving before the engine's
        // work is ended.
        if (navigation_->presentedViewController()) navigation_->dismissViewController(false);
        navigation_->popToRootViewController(false);
        letWorkEnd();
        // The engine's clean-up is given both a clock and a way to drain work: each call advances
        // the UI by the time asked and then waits for what that started.
        testsupport::endMusicEngineWork([this](double seconds) {
            ui_.advance(seconds);
            letWorkEnd();
        });
        // The cached songs are in the process's download queue: empty it, or the next suite's files
        // of the same ids read as downloaded.
        GeneralDownloadManager::instance()->removeAll();
        letWorkEnd();
        platform::Device::setProfile(profile_);
        platform::ui::Screen::main().selectDevice("phone");
        NetworkMonitorManager::instance().reset();
        // The windows are let go while the base fixture is still set up, since
        // DownloadFixture::TearDown runs last.
        window_.reset();
        maskWindow_.reset();
        DownloadFixture::TearDown();
    }

    void useTablet() {
        // The device is chosen before the main window is made again, so the new window is laid out
        // for the tablet. `navigation_` then points to the new controller, and screens pushed
        // earlier are not on it; call this before opening a screen.
        platform::ui::Screen::main().selectDevice("tablet");
        navigation_ = testsupport::showMainWindow(window_);
        maskWindow_ = testsupport::hookMaskWindow(window_);
    }

    static AudioPlayManager& engine() { return AudioPlayManager::instance(); }
    // `n` may be at most 4, the number of songs that files() provides. The order is s0, s1, s2, so
    // a song's list index equals the digit in its name.
    Files songs(int n) {
        Files list;
        for (int i = 0; i < n; ++i) list.push_back(remoteFile("s" + std::to_string(i) + ".wav"));
        return list;
    }
    // Waits for both conditions in the same look: right after a change of song the engine may
    // still report Playing for the old index, or the new index while it loads.
    bool playing(std::int64_t index) {
        return waitFor([&] {
            return engine().playerStatus() == AudioPlayManager::Playing && engine().currentPlayingItemIndex() == index;
        });
    }
    // The engine playing `list` at `index`, recorded as the music folder's list (the side menu
    // reopens it).
    void playList(const Files& list, std::int64_t index) {
        // The same pair of ids is what the tests hand to openPlayList to get the music folder, the
        // case in which an opening play list leaves the engine's list playing.
        engine().setUserInfo(platform::Dictionary{{"CURRENTFOLDEID", -11}, {"CURRENTSFOLDEID", -20003}});
        engine().initPlayFileList(list);
        engine().playAtIndex(index);
        ASSERT_TRUE(playing(index));
    }

    // Hands the screen its song and list before the push, since the screen starts from them when
    // it appears, then gives it half a second. With the defaults it opens on what the engine is
    // already playing, if anything.
    std::shared_ptr<MusicPlayListViewController> openPlayList(std::int64_t folder, std::int64_t systemFolder,
                                                              std::shared_ptr<CARespFile> file = nullptr,
                                                              Files handed = {}) {
        auto screen = MusicPlayListViewController::initLoadFolderId(folder, systemFolder);
        // Without a file the setter is skipped, so the screen keeps the song it took from the
        // engine when it was built; passing null would overwrite that.
        if (file) screen->setCurrentFile(std::move(file));
        screen->setReceiveArray(std::move(handed));
        navigation_->pushViewController(screen, false);
        ui_.advance(0.5);
        return screen;
    }
    // Gives -1 for a section the table doesn't have, which keeps the table from being asked about
    // it and tells it apart from a section with 0 rows. The empty play list has no sections, so
    // section 0 gives -1 there.
    static std::int64_t rows(MusicPlayListViewController& screen, std::int64_t section) {
        const auto table = screen.dataTableView();
        return table->numberOfSections() > section ? table->numberOfRowsInSection(section) : -1;
    }
    // Texts of the toasts on screen.
    bool showsText(const std::string& text) { return ui_.findByText(text) != nullptr; }
    // Writes the picture under a relative path, for example music_screens_empty.png, and checks
    // just that it could be saved; its content is not compared with anything.
    std::string render(const std::string& name) {
        const std::string path = "music_screens_" + name + ".png";
        EXPECT_TRUE(ui_.saveScreenshot(path));
        return path;
    }

    // useTablet replaces both windows together with `navigation_`, so keep no copy of any of them
    // from before that call.
    std::shared_ptr<platform::ui::Window> window_, maskWindow_;
    std::shared_ptr<platform::ui::NavigationController> navigation_;
    platform::ui::UIDriver ui_;
    platform::DeviceProfile profile_;
};

// --- The play list

TEST_F(MusicScreensTest, EmptyPlayListShowsNoRowsTheAddMusicViewAndADisabledClearEntry) {
    // SetUp has reset the engine and no songs are handed over, so there is nothing to list; even
    // the control row's section is absent.
    const auto screen = openPlayList(-11, -20003);
    EXPECT_EQ(screen->dataTableView()->numberOfSections(), 0);
    const auto empty = screen->musicEmptyView();
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->isHidden());
    const auto add = ui_.findByText("添加音乐");
    ASSERT_TRUE(add);
    EXPECT_FALSE(add->isHidden());
    render("empty");
    ui_.tap("更多");
    ui_.advance(0.5);
    // The mask view is asked through a weak pointer, so the button is locked first; a null result
    // ends the test before it is used.
    const auto clear = screen->rightMaskView->clearAllBtn.lock();
    ASSERT_TRUE(clear);
    EXPECT_FALSE(clear->isEnabled());
    // The add-music button presents the music list in a navigation controller.
    screen->rightMaskView->dismissWithAnimate(false);
    // `add` was found before the menu opened and is held by a shared pointer, so it is still the
    // same button once the mask view has been dismissed.
    ui_.tap(*add);
    ui_.advance(1);
    EXPECT_TRUE(navigation_->presentedViewController());
}

TEST_F(MusicScreensTest, HandedSongsJoinTheListAndTheChosenOnePlaysUnderTheControlRow) {
    const auto list = songs(3);
    // Nothing is playing yet, so it is the screen itself that must start s1, the second of the
    // handed songs, and report it at index 1.
    const auto screen = openPlayList(5, 0, list[1], list);
    ASSERT_TRUE(playing(1));
    EXPECT_EQ(screen->fileLists.size(), 3u);
    ui_.advance(1);
    // Section 0: the control row and the now-playing row; section 1: the songs from 1.
    EXPECT_EQ(rows(*screen, 0), 2);
    EXPECT_EQ(rows(*screen, 1), 3);
    const auto table = screen->dataTableView();
    // The cast gives null for a cell of another class, so the assertion after it checks the row's
    // kind as well as its presence.
    const auto first = std::dynamic_pointer_cast<MusicPlayListCell>(table->cellForRowAtIndexPath(IndexPath::forRow(0, 1)));
    const auto second = std::dynamic_pointer_cast<MusicPlayListCell>(table->cellForRowAtIndexPath(IndexPath::forRow(1, 1)));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->indexLabel->text(), "1");
    // The row drops the extension: s0.wav reads s0. The player panel, tested further down, shows
    // the full name.
    EXPECT_EQ(first->fileNameLabel->text(), "s0");
    EXPECT_TRUE(second->indexLabel->isHidden());   // the playing song shows its icon instead
    EXPECT_FALSE(second->playingIconView->isHidden());
    const auto control = std::dynamic_pointer_cast<MusicPlayListControllCell>(table->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_TRUE(control);
    EXPECT_EQ(control->totalDurationLabel->text(), "00:06");
    render("play_list");
    // The folder record names the opener's folder; the engine gets it back when the screen goes.
    const auto& record = engine().userInfo();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->at("CURRENTFOLDEID").toInt(), 5);
    EXPECT_EQ(record->at("CURRENTSFOLDEID").toInt(), 0);
}

TEST_F(MusicScreensTest, ModeTapsCycleWithTheirToastsAndPlayAsksForTheNextSongWhenNeitherPlayingNorPaused) {
    const auto list = songs(3);
    playList(list, 0);
    const auto screen = openPlayList(-11, -20003);
    // A known starting mode makes the toast order predictable: each toast names the mode just
    // entered, so the first tap from ModeSingle announces the list loop and the third returns to
    // ModeSingle.
    engine().setCurMode(AudioPlayManager::ModeSingle);
    for (const char* toast : {"列表循环", "随机播放", "单曲循环"}) {
        ui_.tap("播放模式");
        // The three texts differ, so an earlier toast that is still on screen can't satisfy a
        // later check.
        EXPECT_TRUE(showsText(toast)) << toast;
        ui_.advance(1.5);
    }
    EXPECT_EQ(engine().curMode(), AudioPlayManager::ModeSingle);
    // Stopped: the play button asks for the next song (index 0 -> 1).
    engine().setCurMode(AudioPlayManager::ModeCircle);
    engine().stop();
    // The engine was stopped directly and not through the screen, so the table is reloaded to have
    // the control row read the new state before its button is tapped by name.
    screen->dataTableView()->reloadData();
    ui_.tap("播放");
    EXPECT_TRUE(playing(1));
    // Playing: it pauses; paused: it plays again.
    ui_.advance(0.5);
    // Type 4 is the play button's action for both directions: the same call pauses or resumes
    // depending on the engine's state at that moment.
    screen->didClickControlType(4);
    EXPECT_EQ(engine().playerStatus(), AudioPlayManager::Paused);
    screen->didClickControlType(4);
    EXPECT_TRUE(playing(1));
}

TEST_F(MusicScreensTest, AFailedSongShowsItsToast) {
    playList(songs(2), 0);
    // The screen must be open before the failure happens, because the toast answers the engine's
    // change of state. The navigation controller keeps the screen alive, so the returned pointer
    // isn't needed.
    openPlayList(-11, -20003);
    ASSERT_TRUE(playing(0));
    // The platform's player gives up on the stream.
    engine().player()->playerItem()->scriptFailure(platform::Error{platform::kAVFoundationErrorDomain, -11800});
    // First the engine reports Failed, then a short step of the clock lets the toast appear;
    // looking at once could come too early.
    ASSERT_TRUE(waitFor([] { return engine().playerStatus() == AudioPlayManager::Failed; }));
    ui_.advance(0.2);
    EXPECT_TRUE(showsText("加载音乐失败"));
}

TEST_F(MusicScreensTest, RemovingFollowsThePlayingSongAndTheLastRemovalStopsAndShowsTheEmptyView) {
    const auto list = songs(3);
    playList(list, 1);
    const auto screen = openPlayList(-11, -20003);
    // No song was handed over, so the screen must have taken the engine's current one. The removal
    // below acts on this file.
    ASSERT_EQ(screen->currentFile->fileId, list[1]->fileId);
    // The now-playing row's delete asks first; in mode 1 the song that moves into the removed one's
    // place plays.
    screen->didClickControlType(6);
    ui_.advance(0.5);
    EXPECT_TRUE(ui_.findByText("确定删除?"));
    ui_.tap("删除");
    ui_.advance(0.5);
    EXPECT_EQ(screen->fileLists.size(), 2u);
    // The id is checked before the index. Removing s1 from s0, s1, s2 leaves s0, s2, so s2 moves
    // to index 1, the very index s1 had; playing(1) alone could be satisfied by the removed song.
    EXPECT_TRUE(waitFor([&] { return engine().currentPlayingItem() && engine().currentPlayingItem()->fileId == list[2]->fileId; }));
    ASSERT_TRUE(playing(1));
    // The playing song at the end: nothing restarts.
    screen->currentFile = list[2];
    // In the list s0, s2 this is the last entry, so no later song moves into its place as it did
    // above.
    screen->removeFile(list[2]);
    letWorkEnd();
    // A restart would begin by loading a song, so the absence of Loading after the work has ended
    // is what is checked, rather than one exact state.
    EXPECT_NE(engine().playerStatus(), AudioPlayManager::Loading);
    EXPECT_EQ(screen->fileLists.size(), 1u);
    // The only song: the engine stops and the empty view offers adding music.
    screen->removeFile(list[0]);
    // There is no clock step between the removal and these checks: the stop and the empty view
    // must come from removeFile itself.
    EXPECT_EQ(engine().playerStatus(), AudioPlayManager::Stopped);
    EXPECT_FALSE(screen->musicEmptyView()->isHidden());
    EXPECT_EQ(screen->dataTableView()->numberOfSections(), 0);
    EXPECT_TRUE(ui_.findByText("添加音乐"));
}

TEST_F(MusicScreensTest, TheMusicFolderKeepsThePlayingListAndAnyOtherFolderStopsItAndRecordsItself) {
    const auto list = songs(2);
    playList(list, 1);
    // Folder 42 differs from the -11 passed to the constructor below, so the check can tell which
    // of the two the screen took.
    engine().setUserInfo(platform::Dictionary{{"CURRENTFOLDEID", 42}, {"CURRENTSFOLDEID", -20003}});
    {
        // The controller is built but not pushed, so what follows is the work of its constructor
        // alone.
        MusicPlayListViewController kept(-11, -20003);
        EXPECT_EQ(engine().playerStatus(), AudioPlayManager::Playing);
        // The id comes from the engine's record and not from the argument.
        EXPECT_EQ(kept.currentFolderId, 42);
        EXPECT_EQ(kept.currentFile->fileId, list[1]->fileId);
    }
    // Folder 7 is not the music folder, so the constructor stops the engine and replaces the 42 in
    // its record right away.
    MusicPlayListViewController other(7, 0);
    EXPECT_EQ(engine().playerStatus(), AudioPlayManager::Stopped);
    EXPECT_EQ(engine().userInfo()->at("CURRENTFOLDEID").toInt(), 7);
}

// --- The rows

class RowsDelegate : public MusicPlayListWorkerDelegate {
public:
    // While `playing` is null this still returns an optional that has a value, namely a null
    // pointer. The worker is thus told "no playing file" by the pointer, not by an empty optional.
    std::optional<std::shared_ptr<CARespFile>> listWorkerGetCurrentPlayFile() override { return playing; }
    void didSingleSelectFile(const std::shared_ptr<CARespFile>& file, const std::optional<IndexPath>& at) override {
        // Files are collected in order, while the index path is overwritten, so `openedAt`
        // describes the latest opening.
        opened.push_back(file);
        openedAt = at;
    }
    void didCancelSingleSelect() override { ++cancelled; }
    std::shared_ptr<CARespFile> playing;
    std::vector<std::shared_ptr<CARespFile>> opened;
    std::optional<IndexPath> openedAt;
    int cancelled = 0;
};

// Makes a new object at each call. Keep the pointers when comparing, since the worker recognises
// the open row by the file object.
std::shared_ptr<CARespFile> rowSong(std::int64_t id) {
    auto file = std::make_shared<CARespFile>();
    file->fileId = id;
    file->fileName = "song" + std::to_string(id) + ".mp3";
    return file;
}

TEST_F(MusicScreensTest, RowsFollowTheListThePlayingFileAndTheOpenOperationsRow) {
    auto delegate = std::make_shared<RowsDelegate>();
    auto worker = std::make_shared<MusicPlayListWorker>();
    worker->lwDelegate = delegate;
    worker->updateSourceList({});
    EXPECT_EQ(worker->getSectionCount(), 0);   // no control row without songs
    const std::vector<std::shared_ptr<CARespFile>> list{rowSong(1), rowSong(2), rowSong(3)};
    worker->updateSourceList({list.begin(), list.end()});
    EXPECT_EQ(worker->getCountInSection(0), 1);   // no playing file: the control row alone
    std::vector<std::int64_t> numbers;
    for (std::int64_t row = 0; row < worker->getCountInSection(1); ++row)
        numbers.push_back(std::dynamic_pointer_cast<MusicPlayListNormalItemWorkerData>(
                              worker->getItem(IndexPath::forRow(row, 1)))->index);
    // The shown numbers start at 1 although the table's rows start at 0.
    EXPECT_EQ(numbers, (std::vector<std::int64_t>{1, 2, 3}));
    worker->updateCurrentPlayFile(list[0], 0, 0);   // the next position report adds the now-playing row
    EXPECT_EQ(worker->getCountInSection(0), 2);
    worker->updateCurrentPlayFile(list[1], 0, 0);   // and then renames it
    EXPECT_EQ(worker->getCountInSection(0), 2);

    // Opening another song's operations row closes the first; closing removes it.
    const auto rowData = [&](std::int64_t row) {
        // Null when the row holds an operations row instead of a song, so ask for a row only after
        // working out where the songs are at that moment.
        return std::dynamic_pointer_cast<MusicPlayListNormalItemWorkerData>(worker->getItem(IndexPath::forRow(row, 1)));
    };
    const auto first = rowData(0);
    // `first` keeps the row's data object itself, which lets its flag be read later, when its
    // operations row is gone and the positions have changed.
    worker->onSingleSelectData(first);
    EXPECT_EQ(worker->getCountInSection(1), 4);
    EXPECT_TRUE(std::dynamic_pointer_cast<SingleSelectItemWorkerData>(worker->getItem(IndexPath::forRow(1, 1))));
    ASSERT_TRUE(delegate->openedAt);
    // The delegate gets the position of the song's row (0), not that of the operations row
    // inserted beneath it (1).
    EXPECT_EQ(*delegate->openedAt, IndexPath::forRow(0, 1));
    // With the operations row open the section reads song 1, operations, song 2, song 3, so row 3
    // is the third song. After the switch it reads song 1, song 2, song 3, operations: still four
    // rows, with the operations row now at 3.
    const auto third = rowData(3);
    worker->onSingleSelectData(third);
    EXPECT_FALSE(first->isSingleSelect);
    EXPECT_EQ(worker->getCountInSection(1), 4);
    EXPECT_TRUE(std::dynamic_pointer_cast<SingleSelectItemWorkerData>(worker->getItem(IndexPath::forRow(3, 1))));
    // A rebuild keeps the open row of the same file object.
    worker->updateSourceList({list.begin(), list.end()});
    EXPECT_EQ(worker->getCountInSection(1), 4);
    worker->onCancelSingleSelect();
    EXPECT_EQ(worker->getCountInSection(1), 3);
    // Opening another song's row closed the first one without a cancel being reported; the
    // explicit cancel is the one counted here.
    EXPECT_EQ(delegate->cancelled, 1);
    // Two openings by hand, two entries: the rebuild kept the row open without telling the
    // delegate again.
    EXPECT_EQ(delegate->opened, (std::vector<std::shared_ptr<CARespFile>>{list[0], list[2]}));
}

TEST_F(MusicScreensTest, TimeTextsOfTheRowsAndThePanel) {
    // Fractions are cut and not rounded: 59.9 gives 00:59. 3725 seconds are 1 hour, 2 minutes and
    // 5 seconds, which the rows write as 01:02:05 and the panel, showing minutes and seconds
    // within the hour, as 02:05.
    const struct {
        double seconds;
        const char* rows;
        const char* panel;
    } cases[] = {{0, "00:00", "00:00"},        {59.9, "00:59", "00:59"},       {3600, "01:00:00", "00:00"},
                 {3725, "01:02:05", "02:05"}, {3725.5, "01:02:05", "02:05"}};
    for (const auto& c : cases) {
        // converTime takes the fraction and cuts it itself, while timeText takes whole seconds, so
        // the cast on the next line has already cut it.
        EXPECT_EQ(MusicPlayListControllItemWorker::converTime(c.seconds), c.rows) << c.seconds;
        EXPECT_EQ(MusicPlayController::timeText(static_cast<std::int64_t>(c.seconds)), c.panel) << c.seconds;
    }
}

TEST_F(MusicScreensTest, TheSliderSeeksByTheTotalTimeAndNotAtAllWithoutOne) {
    // A song has to be playing because releasing the slider seeks in the engine's own player; the
    // worker and its cell below belong to no screen.
    playList(songs(1), 0);
    auto worker = std::make_shared<MusicPlayListControllItemWorker>();
    const auto cell = std::dynamic_pointer_cast<MusicPlayListControllCell>(worker->newItemView(IndexPath::forRow(0, 0)));
    ASSERT_TRUE(cell);
    auto data = std::make_shared<MusicPlayListControlItemWorkerData>();
    data->currentTime = 1;
    data->totalTime = 0;
    worker->updateItem(cell, data);
    EXPECT_EQ(cell->currentTimeLabel->text(), "00:01");
    // A drag by hand: the value is set, then the move and the release are reported by direct
    // calls. The release is what may seek.
    cell->progressSlider->setValue(0.5);
    cell->sliderValueChanged();
    cell->sliderTouchUpInside();
    EXPECT_EQ(cell->currentTimeLabel->text(), "00:01");   // no total: the label stays
    EXPECT_LT(engine().player()->currentTime(), 2.0);     // and nothing seeks
    // The release must end the moving state even though there was nothing to seek to, or later
    // position reports would stay ignored.
    EXPECT_FALSE(worker->movingProgress);
    // While the slider moves, position reports leave the slider and the label alone.
    data->totalTime = 6;
    // The slider is still at 0.5, and half of 6 seconds is 3. The new total was written to the
    // data object after updateItem, so the cell works from that shared object and not from a copy.
    cell->sliderValueChanged();
    EXPECT_EQ(cell->currentTimeLabel->text(), "00:03");
    // A report that got through would show 00:05; the label stays at 00:03 until the release.
    data->currentTime = 5;
    worker->updateItem(cell, data);
    EXPECT_EQ(cell->currentTimeLabel->text(), "00:03");
    cell->sliderTouchUpInside();
    // The target is 3 seconds; the bound of 2.9 allows for a player position slightly short of it.
    EXPECT_TRUE(waitFor([&] { return engine().player()->currentTime() >= 2.9; }));
}

// --- The player panel

TEST_F(MusicScreensTest, ThePanelStopsMusicAtOnceAndPlaysTheChosenSongOfTheHandedListWithoutARequest) {
    const auto list = songs(3);
    playList(list, 0);
    auto player = MusicPlayController::initLoadFolderId(5, 0);
    EXPECT_EQ(engine().playerStatus(), AudioPlayManager::Stopped);   // before its list loads
    // Cleared after the panel was built and before it is pushed, so the count below covers what
    // opening it asks for.
    emulator().clearRequests();
    // Song and list may be set in either order, as the tests here do both, but both must be set
    // before the push, when the panel starts playing.
    player->setCurrentFile(list[2]);
    player->setReceiveArray(list);
    navigation_->pushViewController(player, false);
    ASSERT_TRUE(playing(2));
    // The two listing requests are added up, so a single one of either kind fails the check.
    EXPECT_EQ(emulator().requestCount("/listMediaFiles.action") + emulator().requestCount("/listFiles.action"), 0);
    EXPECT_EQ(player->musicNameLabel->text(), "s2.wav");
    render("panel");
    navigation_->popViewController(false);
    letWorkEnd();
    EXPECT_EQ(engine().playerStatus(), AudioPlayManager::Playing);   // a phone keeps the music

    // A chosen song that the list lacks: the first one plays.
    auto other = MusicPlayController::initLoadFolderId(5, 0);
    // A copy of s0 in which just the id is changed. Since the list has no 999, the panel falls
    // back to index 0; the engine was at index 2 before, so this can't be a leftover.
    auto stranger = std::make_shared<CARespFile>(*list[0]);
    stranger->fileId = 999;
    other->setCurrentFile(stranger);
    other->setReceiveArray(list);
    navigation_->pushViewController(other, false);
    EXPECT_TRUE(playing(0));
}

TEST_F(MusicScreensTest, ThePanelCastsTheCurrentSongThroughThePickerAndItsRemoteControl) {
    const auto list = songs(2);
    // A reference, so the two assignments below change the installed hand-offs themselves, while
    // `saved` is a copy of how they were.
    auto& handOffs = FileListHandOffs::installed();
    const auto saved = handOffs;
    std::vector<std::vector<std::shared_ptr<CARespFile>>> picked;
    std::vector<platform::Dictionary> chosen;
    const auto picker = std::make_shared<platform::ui::ViewController>();
    const auto remote = std::make_shared<platform::ui::ViewController>();
    handOffs.dlnaDevicePicker = [&](std::vector<std::shared_ptr<CARespFile>> files, std::int64_t index,
                                    std::weak_ptr<CADlnaDeviceDelegate>) {
        // The picker receives a list made of the current song alone, so its index is 0 although
        // the song stands at 1 in the panel's list. EXPECT is used because a fatal assertion can't
        // stand in a lambda that returns a value.
        EXPECT_EQ(index, 0);
        picked.push_back(files);
        return picker;
    };
    handOffs.dlnaControlScreen = [&](const platform::Dictionary& selection, bool photos) {
        EXPECT_FALSE(photos);
        chosen.push_back(selection);
        return remote;
    };
    auto player = MusicPlayController::initLoadFolderId(5, 0);
    player->setReceiveArray(list);
    player->setCurrentFile(list[1]);
    navigation_->pushViewController(player, false);
    ASSERT_TRUE(playing(1));
    ui_.tap("云播");
    ui_.advance(0.5);
    ASSERT_EQ(picked.size(), 1u);
    ASSERT_EQ(picked[0].size(), 1u);
    EXPECT_EQ(picked[0][0]->fileId, list[1]->fileId);
    ASSERT_TRUE(player->floatingController);
    // The picker here is a plain controller that can't choose a device, so the choice is reported
    // to the panel directly, as its delegate would be told.
    player->DlnaDeviceSelectedRes(platform::Dictionary{{"DLNACURINDEX", 0}});
    ui_.advance(0.5);
    EXPECT_EQ(chosen.size(), 1u);
    EXPECT_EQ(navigation_->topViewController(), remote);
    EXPECT_EQ(engine().playerStatus(), AudioPlayManager::Playing);   // casting leaves the local music alone
    handOffs = saved;
}

TEST_F(MusicScreensTest, ThePanelCyclesModesAndLimitsStepsToTheList) {
    const auto list = songs(3);
    auto player = MusicPlayController::initLoadFolderId(5, 0);
    player->setReceiveArray(list);
    player->setCurrentFile(list[0]);
    navigation_->pushViewController(player, false);
    ASSERT_TRUE(playing(0));
    engine().setCurMode(AudioPlayManager::ModeCircle);
    std::vector<std::int32_t> modes;
    for (int i = 0; i < 3; ++i) {
        ui_.tap("播放模式");
        modes.push_back(engine().curMode());
    }
    // From ModeCircle (1) the taps lead to ModeRandom (2), ModeSingle (0) and back to 1, the same
    // order as the play list's button.
    EXPECT_EQ(modes, (std::vector<std::int32_t>{2, 0, 1}));
    for (const auto mode : {AudioPlayManager::ModeSingle, AudioPlayManager::ModeCircle, AudioPlayManager::ModeRandom}) {
        engine().setCurMode(mode);
        // The position is handed to the panel directly, without changing the song. With three
        // songs 0 is the first and 2 the last, and the buttons don't wrap round even in the circle
        // and random modes.
        player->showPosition(0);
        EXPECT_FALSE(player->preSongBtn->isEnabled()) << mode;
        EXPECT_TRUE(player->nextSongBtn->isEnabled()) << mode;
        player->showPosition(2);
        EXPECT_TRUE(player->preSongBtn->isEnabled()) << mode;
        EXPECT_FALSE(player->nextSongBtn->isEnabled()) << mode;
    }
}

TEST_F(MusicScreensTest, ThePanelNamesLoadErrorsOfAnEmptyList) {
    auto player = MusicPlayController::initLoadFolderId(-11, -20003);
    navigation_->pushViewController(player, false);
    // The panel has no handed list and loads one itself. That load must be over first, or its real
    // answer could arrive among the made-up ones below and change the texts.
    ASSERT_TRUE(waitFor([&] { return !player->reloading && !player->fileLists.empty(); }));
    // Delivers the end of a load as the panel would be notified of it, with no files and the given
    // error code. The folder ids repeat those the panel was opened with.
    const auto answer = [&](std::int64_t code) {
        // Puts the panel back into a running load before each answer, since the previous one has
        // ended it.
        player->reloading = true;
        platform::Notification note;
        note.name = FSMFolderDidChangeNotification;
        note.userInfo.set(FSMObjectKey, -11);
        note.userInfo.set(FSMSystemFolderIdKey, -20003);
        note.userInfo.set(FSMFileListKey, platform::Array{});
        note.userInfo.set(FSMErrorKey, platform::Value(std::make_shared<FSMErrorObject>(CloudAPIError::errorWithCode(code))));
        // Called directly instead of being posted, so no other listener sees the made-up answer
        // and the texts can be read at once.
        player->folderDidChangeNotification(note);
    };
    answer(2004);
    // Code 2004 leaves the panel saying that it is still loading; code 5 below is shown as a
    // failure of the network.
    EXPECT_EQ(player->foldTipLabel()->text(), "正在加载...");
    EXPECT_EQ(player->musicNameLabel->text(), "加载中...");
    answer(5);
    EXPECT_EQ(player->foldTipLabel()->text(), "网络异常");
    EXPECT_EQ(player->musicNameLabel->text(), "加载失败...");
}

// The play button of the phone's play list and of the tablet's panel, while the song's address is
// still asked: it reads 暂停, and its tap holds the song, which stands paused at its start once
// loaded with the button reading 播放; that tap plays the song again.
TEST_F(MusicScreensTest, APauseTappedWhileTheSongLoadsHoldsOnBothPlayers) {
    constexpr const char* kAddress = "/getFileDownloadUrl.action";
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "tablet panel" : "phone play list");
        if (tablet) useTablet();
        const auto list = songs(3);
        // Set before the screen opens, so that the very first request for the song's address is
        // already held back.
        emulator().holdAnswers(kAddress, true);
        // A failed check lets the held answer go before the test ends.
        struct LetGo {
            emu::Emulator& emulator;
            ~LetGo() {
                // Holding ends before the release, so a request that follows the released ones is
                // answered too. This also runs before TearDown, whose wait for the work to end
                // would otherwise meet an unanswered request. After a successful turn it merely
                // repeats what was done above.
                emulator.holdAnswers(kAddress, false);
                emulator.releaseHeldRequests();
            }
        } letGo{emulator()};
        if (tablet) {
            auto player = MusicPlayController_iPad::initLoadFolderId(5, 0);
            player->setReceiveArray(list);
            player->setCurrentFile(list[1]);
            navigation_->pushViewController(player, false);
        } else {
            openPlayList(-11, -20003, list[1], list);
        }
        // A held request proves that the song is still waiting for its address, so the tap below
        // falls in the loading phase and not in playback.
        ASSERT_TRUE(waitFor([&] { return !emulator().heldRequests(kAddress).empty(); }));
        ui_.advance(0.5);
        ASSERT_TRUE(ui_.findByLabel("暂停"));
        ui_.tap("暂停");
        ui_.advance(0.5);
        EXPECT_TRUE(ui_.findByLabel("播放"));
        emulator().holdAnswers(kAddress, false);
        emulator().releaseHeldRequests();
        ASSERT_TRUE(waitFor([&] { return engine().playerStatus() == AudioPlayManager::Paused; }));
        // Paused is checked again after the remaining work has ended, because a late start of
        // playback would show only then.
        letWorkEnd();
        EXPECT_EQ(engine().playerStatus(), AudioPlayManager::Paused);
        // The song was held before it began: it has not played for a moment and been stopped
        // afterwards.
        EXPECT_EQ(engine().player()->currentTime(), 0);
        EXPECT_TRUE(ui_.findByLabel("播放"));
        EXPECT_FALSE(ui_.findByLabel("暂停"));
        ui_.tap("播放");
        EXPECT_TRUE(playing(1));
        // The second turn runs without a new SetUp, so the screen, the engine and the queue are
        // cleared here by hand.
        navigation_->popToRootViewController(false);
        letWorkEnd();
        engine().stop();
        GeneralDownloadManager::instance()->removeAll();   // the next player streams the song too
        letWorkEnd();
    }
}

TEST_F(MusicScreensTest, LeavingTheTabletPanelStopsTheMusic) {
    useTablet();
    const auto list = songs(2);
    auto player = MusicPlayController_iPad::initLoadFolderId(5, 0);
    player->setReceiveArray(list);
    player->setCurrentFile(list[1]);
    navigation_->pushViewController(player, false);
    ASSERT_TRUE(playing(1));
    render("panel_tablet");
    // The same step that leaves the music playing on a phone, as the phone panel's test above
    // checks.
    navigation_->popViewController(false);
    letWorkEnd();
    EXPECT_EQ(engine().playerStatus(), AudioPlayManager::Stopped);
}

TEST_F(MusicScreensTest, ATabletPanelThatReplacesAnotherKeepsItsSongItsHeaderAndThePlayTime) {
    useTablet();
    const auto list = songs(3);
    const auto panel = [&](std::size_t index) {
        auto player = MusicPlayController_iPad::initLoadFolderId(5, 0);
        player->setReceiveArray(list);
        player->setCurrentFile(list[index]);
        return player;
    };
    const auto first = panel(0);
    navigation_->pushViewController(first, false);
    ASSERT_TRUE(playing(0));
    // Another song picked: its panel becomes the column's only screen, as the detail column does it.
    const auto second = panel(2);
    // The old panel leaves while the new one arrives. Since a leaving tablet panel stops the
    // music, the first must notice that it has been replaced, or it would stop s2 and clear the
    // delegate and the hidden bar of its successor.
    navigation_->setViewControllers({second}, false);
    letWorkEnd();
    EXPECT_TRUE(playing(2));
    EXPECT_TRUE(navigation_->isNavigationBarHidden());
    // The cast takes the panel to its delegate base, so both sides of the comparison are pointers
    // to the same part of the object.
    EXPECT_EQ(engine().delegate().get(), static_cast<audioPlayTimeDelegate*>(second.get()));
    // The panel that leaves last stops the music it started and gives the bar and the play time back.
    navigation_->setViewControllers({std::make_shared<platform::ui::ViewController>()}, false);
    letWorkEnd();
    EXPECT_EQ(engine().playerStatus(), AudioPlayManager::Stopped);
    EXPECT_FALSE(engine().delegate());
    EXPECT_FALSE(navigation_->isNavigationBarHidden());
}

}  // namespace music_screens_test
