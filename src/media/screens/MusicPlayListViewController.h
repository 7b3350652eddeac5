// The phone screen "音乐播放": the music engine's play list under the player panel row. It loads
// nothing from the network: it shows the engine's list, extended with files handed to it (by the
// opener or by the add-music screen), plays, pauses, steps, cycles the mode, shares and removes
// songs, and clears the list from its right-hand menu. The engine's folder record remembers which
// folder's list plays, so the side menu reopens it. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "UI/CommonUI/BaseListController/CloudListWorkerViewController.h"
#include "media/AudioPlayManager.h"
#include "media/screens/MusicPlayListRows.h"

class CARespFile;
class EmptyTipView;

namespace platform::ui {
class Button;
}

class MusicPlayListViewController : public CloudListWorkerViewController,
                                    public audioPlayTimeDelegate,
                                    public MusicPlayListWorkerDelegate {
public:
    using FilePtr = std::shared_ptr<CARespFile>;
    using FileList = std::vector<FilePtr>;
    static constexpr std::int64_t kMusicSystemFolderId = -20003;
    static constexpr std::int64_t kDownloadedSystemFolderId = -30000;
    static constexpr std::int64_t kRootFolderId = -11;

    // Takes the engine's list; the music folder with a folder record reopens the playing list,
    // any other folder stops the engine and records itself.
    MusicPlayListViewController(std::int64_t folderId, std::int64_t systemFolderId);
    static std::shared_ptr<MusicPlayListViewController> initLoadFolderId(std::int64_t folderId,
                                                                         std::int64_t systemFolderId);
    // Gives the folder record back to the engine.
    ~MusicPlayListViewController() override;

    void setCurrentFile(FilePtr file) { currentFile = std::move(file); }
    void setReceiveArray(FileList files) { receiveArray = std::move(files); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::shared_ptr<ListWorker> CreateListWorker() override;
    std::shared_ptr<BaseListWorkerAdapter> createListWorkerAdapter() override;
    bool canRefreshHeader() override { return false; }
    bool canLoadMore() override { return false; }
    void addNotification() override;
    void removeNotification() override;
    void reloadData() override;
    void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;

    // The engine takes the screen's list, merged with what was handed in, and the chosen file plays.
    void initToPlayMusic();
    void playMusicFile(const FilePtr& file);
    void playMusicWith(std::int64_t position);
    // Only once per appearance, with a signed-in user: kept-offline music, else the list handed in,
    // else the empty view.
    void reloadDataSource(bool force);
    void removeFile(const FilePtr& file);
    void confirmRemoveFile(const FilePtr& file);
    void clearAllMusic();
    void showRightMaskView() override;
    void addMusic();
    void gotoTop();
    // Redraws the control row in place when it is on screen.
    void updatePlayingInfo();
    std::shared_ptr<EmptyTipView> musicEmptyView();

    // MusicPlayListWorkerDelegate
    void didSelectMusicFileItemData(const std::shared_ptr<MusicPlayListNormalItemWorkerData>& data) override;
    void didClickControlType(std::int64_t type) override;
    std::optional<FilePtr> listWorkerGetCurrentPlayFile() override { return currentFile; }
    void didSingleSelectFile(const FilePtr& file, const std::optional<IndexPath>& indexPath) override;
    void didCancelSingleSelect() override;
    void onClickOper(std::uint64_t type) override;
    // audioPlayTimeDelegate
    void retTotalTime(double seconds) override;
    void retCurrentTime(double seconds) override;

    void audioItemStateChanged(const platform::Notification& note);
    void audioPlayingIndexChanged(const platform::Notification& note);
    void loginFinished(const platform::Notification& note);

    FilePtr currentFile;
    FileList receiveArray;
    FileList fileLists;
    std::int64_t currentFolderId = 0;
    std::int64_t currentSFolderId = 0;
    std::int64_t musicTotalTime = 0;
    std::shared_ptr<MusicPlayListWorker> playListWorker;
    FilePtr singleSelectFile;
    std::shared_ptr<MusicPlayRightMaskView> rightMaskView;
    std::shared_ptr<EmptyTipView> emptyTipView_;
    std::weak_ptr<platform::ui::Button> gotoTopButton;

private:
    std::shared_ptr<MusicPlayListViewController> self();
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
};
