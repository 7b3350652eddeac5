// The media-type lists of the whole cloud space on the list framework: the list worker that keeps
// the search row on top, the add-music worker (file rows only), the music list of the cloud tab,
// the add-music screen the play list presents, and the video list of the cloud tab. The lists page
// by media type, recursively, 30 a page; a further page after a short one asks everything loaded
// plus one page again in one request. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "files/browser/CloudFileListWorker.h"
#include "files/screens/DocumentListViewController.h"

class CARespFile;

// The music among the finished kept-offline files of this device.
std::vector<std::shared_ptr<CARespFile>> musicKeptOfflineFiles();

// The cloud file rows, with the search row as a section of its own on top.
class MediaFileListWorker : public CloudFileListWorker {
public:
    using CloudFileListWorker::CloudFileListWorker;
    static std::shared_ptr<MediaFileListWorker> initWithDelegate(const std::shared_ptr<CloudFileListWorkerDelegate>& delegate,
                                                                 std::int64_t folderId, std::int64_t systemFolderId);
    std::shared_ptr<ListWorkerData> constructItemDataList() override;
};

// One section of file rows without the operations toggle; no search row, no operations row.
class AddMusicFileListWorker : public CloudFileListWorker {
public:
    using CloudFileListWorker::CloudFileListWorker;
    std::shared_ptr<ListWorkerData> constructItemDataList() override;
};

// The media list of the whole space for one system folder: the paging, the selection operations,
// the right menu and the tab-bar hand-shake are the document list's.
class MusicListViewController : public DocumentListViewController {
public:
    static constexpr std::int64_t kMusicSystemFolderId = -20003;
    using DocumentListViewController::DocumentListViewController;
    static std::shared_ptr<MusicListViewController> initLoadFolder(std::shared_ptr<CARespFile> folder,
                                                                   std::int64_t systemFolderId);
    void viewDidLoad() override;
    std::shared_ptr<CloudFileListWorker> createCloudFileListWorker() override;
};

class AddMusicViewController : public MusicListViewController {
public:
    using FinishedBlock =
        std::function<void(const std::shared_ptr<CARespFile>&, const std::vector<std::shared_ptr<CARespFile>>&)>;
    using MusicListViewController::MusicListViewController;
    static std::shared_ptr<AddMusicViewController> initLoadFolder(std::shared_ptr<CARespFile> folder,
                                                                  std::int64_t systemFolderId);

    void viewWillAppear(bool animated) override;
    std::shared_ptr<CloudFileListWorker> createCloudFileListWorker() override;
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> createRightItems() override { return {}; }
    std::shared_ptr<platform::ui::BarButtonItem> createTransferEntranceItem() override { return nullptr; }
    std::shared_ptr<platform::ui::View> getRightTopView() override { return nullptr; }
    // No search bar here.
    void reloadData() override;
    void updateSearchBar(const std::shared_ptr<platform::ui::SearchBar>&) override {}
    void showRightMaskView() override {}
    // Hands the file and the loaded music to the block, then closes.
    void openPreviewWithFile(const std::shared_ptr<CARespFile>& file) override;
    void cancel();
    void setFinishedAddMusicBlock(FinishedBlock block) { finishedAddMusicBlock = std::move(block); }

    FinishedBlock finishedAddMusicBlock;
};

class VideoPlayViewController : public DocumentListViewController {
public:
    static constexpr std::int64_t kVideoSystemFolderId = -20002;
    using DocumentListViewController::DocumentListViewController;
    static std::shared_ptr<VideoPlayViewController> initLoadFolder(std::shared_ptr<CARespFile> folder,
                                                                   std::int64_t systemFolderId);
    std::shared_ptr<CloudFileListWorker> createCloudFileListWorker() override;
};
