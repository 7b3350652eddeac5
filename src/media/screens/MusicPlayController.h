// The older full-screen music player: a folder list screen that shows no rows, only the player
// panel (name, performer, times, progress, mode, previous, play or pause, next, all music, casting)
// over a background picture. It loads one folder's music (or takes the list handed to it), gives
// it to the music engine and starts the chosen song. Opening it stops the music playing; leaving
// keeps the music on a phone and stops it on a tablet. MusicPlayController_iPad is the tablet
// detail pane's form. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/browser/FileBrowserController.h"
#include "media/AudioPlayManager.h"

class FBProgressView;

namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

class MusicPlayController : public FileBrowserController, public audioPlayTimeDelegate {
public:
    static constexpr std::int64_t kAllMusicSystemFolderId = -20003;
    static constexpr std::int64_t kKeptOfflineSystemFolderId = -30000;

    MusicPlayController(std::int64_t folderId, std::int64_t systemFolderId);
    static std::shared_ptr<MusicPlayController> initLoadFolderId(std::int64_t folderId, std::int64_t systemFolderId);

    void setCurrentFile(FilePtr file) { currentFile = std::move(file); }
    // A list that is not the engine's stops the engine.
    void setReceiveArray(FileList files);

    std::string nibFileName() override { return "MusicPlayController"; }
    std::string cellIdentifierAndNibName() override { return "MusicPlayCell"; }
    std::int64_t getMediaType() override;
    bool loadListRecursive() override { return currentSFolderId == kAllMusicSystemFolderId; }
    double getFirstCellHeight() override { return 44; }
    BarItems toolbarNormalItems() override { return {}; }
    void setFooterControlView() override {}
    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t) override { return 0; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void reloadFolder(bool force) override;
    void folderDidChangeNotification(const Note& note) override;
    void doneLoadingTableViewData(std::uint64_t count) override;

    // Stops the engine and clears the panel.
    void resetDisplay();
    void startSong();
    void playAtIndex(std::int64_t index);
    void showPosition(std::int64_t index);

    void cycleModeClick();
    void preSongClick();
    void playSongClick();
    void nextSongClick();
    void showAllMusic();
    // The renderer picker for the current song in a floating panel; its choice opens the remote
    // control (the base's answer to the picker).
    void castCurrentSong();
    void playListClick();
    void backPopAction();
    // Moves the panel aside (a 40-point strip stays) or back.
    void slidePanel(bool aside);

    void retTotalTime(double seconds) override;
    void retCurrentTime(double seconds) override;
    // "mm:ss", minutes modulo 60; "00:00" for 0.
    static std::string timeText(std::int64_t seconds);

    FilePtr currentFile;
    FileList receiveArray;
    std::int64_t currentIndex = -1;
    std::int64_t musicTotalTime = 0;
    bool panelAside = false;

    std::shared_ptr<platform::ui::Button> cycleModelBtn, preSongBtn, playSongBtn, nextSongBtn, showMusicBtn, playListBtn;
    std::shared_ptr<platform::ui::Label> musicNameLabel, musicAuthorLabel, musicStartLabel, musicEndLabel,
        navitionViewTitle;
    std::shared_ptr<FBProgressView> playSlider;
    std::shared_ptr<platform::ui::View> playControlView, navigationBackView, titleView, bottomView;
    std::shared_ptr<platform::ui::ImageView> musicBgImg;
    std::weak_ptr<platform::ui::NavigationController> myNavigation;

protected:
    MusicPlayController(std::string nibName, std::int64_t folderId, std::int64_t systemFolderId);
    virtual std::string backgroundImageName() const;

private:
    void observeEngine(bool on);
    // The play button shows, and is named by, what a tap does: "暂停" while playing, else "播放".
    void showPlayButton(bool playing);
    std::shared_ptr<MusicPlayController> selfPlayer();
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> engineObservers_;
};

class MusicPlayController_iPad : public MusicPlayController {
public:
    MusicPlayController_iPad(std::int64_t folderId, std::int64_t systemFolderId);
    static std::shared_ptr<MusicPlayController_iPad> initLoadFolderId(std::int64_t folderId, std::int64_t systemFolderId);
    std::string nibFileName() override { return "MusicPlayController_iPad"; }
    std::string cellIdentifierAndNibName() override { return "MusicPlayCell_iPad"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

protected:
    std::string backgroundImageName() const override { return "login_bg_iPad"; }
};
