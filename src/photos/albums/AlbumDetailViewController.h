// One cloud album: its photos by shoot day, those without shoot time in "未知时间" first, each kind
// paged on its own (8 and 30 a page); the rows about photos uploaded into the album; the viewer on a
// tapped photo; the top-right menu (add photos, select, settings); and in multi-select the
// operations save, set shoot time, set cover, move and remove. The album management screens
// install the add-photo menu, the settings and the move screen through AlbumDetailHooks.
// Main thread only, except where a method says it moves itself there.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "CloudAPI/Classes/CloudAPIError.h"
#include "photos/albums/AlbumDetailListWorker.h"
#include "photos/service/AddPhotosToAlbumManager.h"
#include "photos/timeline/DateImageListWorkerViewController.h"
#include "viewers/CloudPhotoBrowserVariants.h"
#include "viewers/ViewerAlbumScreens.h"

class AlbumDetailViewController;
class BrowserPhoto;
class CARespAlbumInfo;
class CARespPhotoFile;
class CloudPhotosManager;
class PhotoAlbumManager;
class PhotoSetDateMaskViewController;

// What the album management screens plug in; unset: the entry opens nothing.
struct AlbumDetailHooks {
    using PhotoList = std::vector<std::shared_ptr<CARespPhotoFile>>;
    // (photos with shoot time, photos without, error) of the source album after a move.
    using MoveCallback = std::function<void(PhotoList, PhotoList, std::optional<CloudAPIError>)>;
    using ScreenHook = std::function<void(const std::shared_ptr<AlbumDetailViewController>&)>;
    using MoveScreenMaker = std::function<std::shared_ptr<platform::ui::ViewController>(
        std::int64_t fromAlbumId, std::vector<std::shared_ptr<CARespFile>> files, MoveCallback callback)>;

    // Shows or hides the add-photo menu for the screen.
    static ScreenHook showAddPhotoMenu;
    // Opens the album's settings from the screen.
    static ScreenHook openSettings;
    // The screen that moves the photos to an album the user chooses.
    static MoveScreenMaker makeMoveScreen;
};

class AlbumDetailViewController : public AlbumStateViewController,
                                  public AlbumDetailListWorkerProtocol,
                                  public AlbumDetailSholdReloadProtocol,
                                  public PhotoSetDateMaskViewDelegate {
public:
    static constexpr std::int64_t kNoTimePageSize = 8;
    static constexpr std::size_t kBatchLimit = 200;

    AlbumDetailViewController();
    ~AlbumDetailViewController() override;
    static std::shared_ptr<AlbumDetailViewController> initWithAlbumInfo(std::shared_ptr<CARespAlbumInfo> album);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void reloadDataWhenViewAppear();
    void updateWherViewAppear();

    // List set-up.
    std::shared_ptr<DateImageListWorker> createDateImageListWorker() override;
    std::shared_ptr<ListWorker> CreateListWorker() override;
    // A rebuilt grid keeps the selection.
    void userCurrListWorker() override;
    void updateSearchBar(const std::shared_ptr<platform::ui::SearchBar>&) override {}
    virtual void onSelectCallback(std::int64_t) {}

    // Loading.
    void reloadFolder(bool force) override;
    void refreshTableViewDataSource() override;
    void moreloadTableViewDataSource() override;
    void getUnknownTimeAlbumPhotoList(bool force, std::function<void()> callback);
    void getMoreUnknownTimeAlbumPhotoList();
    void getAlbumPhotoList(bool force);
    void getMoreAlbumPhotoList();
    void handleHaveTimePhotoList(const std::vector<std::shared_ptr<CARespPhotoFile>>& haveTime,
                                 const std::vector<std::shared_ptr<CARespPhotoFile>>& noTime,
                                 const std::optional<CloudAPIError>& error, bool loadMore);
    void processLoadAlbumPhotoResponse(const std::vector<std::shared_ptr<CARespFile>>& list,
                                       const std::optional<CloudAPIError>& error, bool loadMore);
    // Rebuilds the grid from the lists without loading; any thread (moves itself to the main thread).
    void justRelaodWithNoTimePhotoList(std::vector<std::shared_ptr<CARespPhotoFile>> noTime,
                                       std::vector<std::shared_ptr<CARespPhotoFile>> haveTime);
    // The footer follows the photos with shoot time only.
    void doneLoadingFileList(std::int64_t count) override;
    std::int64_t getDataListCount() const { return static_cast<std::int64_t>(haveTimePhotoList.size()); }
    virtual std::shared_ptr<PhotoAlbumManager> currentPhotoAlbumManager();
    virtual std::shared_ptr<CloudPhotosManager> currentCloudPhotoManager();
    void updateAlbumInfo();

    // Taps.
    void didSelectedPhotoFile(const std::shared_ptr<CARespFile>& file) override;
    virtual void browsePhotos(std::vector<std::shared_ptr<BrowserPhoto>> photos, std::uint64_t initialIndex);
    void setShouldReload(bool reload) override { reloadWhenAppear = reload; }
    void didSelectedMoreBtn(const ObjectPtr&) override { getMoreUnknownTimeAlbumPhotoList(); }

    // Upload rows.
    virtual void queryAddToPhotosFailInfo();
    virtual void queryAddToPhotosSuccessInfo();
    void didClickRetryUpload(platform::ui::Control* sender) override;
    void didClickCloseUpload(platform::ui::Control* sender) override;
    void didClickRefreshUpload(platform::ui::Control* sender) override;
    void didClickCloseUploadSuccess(platform::ui::Control* sender) override;

    // Menus.
    void showRightMaskView() override;
    void rightMaskSelectType(std::int64_t type) override;
    void showAddAlbumPhotoRightMaskView();

    // Empty state.
    std::string stateEmptyTip() override { return "您的相册中没有照片哦，快来添加吧！"; }
    std::string stateEmptyBtnTitle() override { return "添加照片"; }
    void stateEmtpyBtnCallback() override { showAddAlbumPhotoRightMaskView(); }

    // Multi-select operations.
    std::vector<std::shared_ptr<FileOper>> getMutilSelectOperList() override;
    // Runs through the interceptors as "AlbumDetailViewController::didSelecteOper".
    void didSelecteOper(const std::shared_ptr<FileOper>& oper) override;
    void showSetDateView();
    void setPhotoDate(platform::Date date) override;

    std::shared_ptr<CARespAlbumInfo> albumInfo;
    std::shared_ptr<AlbumDetailListWorker> albumDetailListWorker;
    std::vector<std::shared_ptr<CARespPhotoFile>> haveTimePhotoList;
    std::vector<std::shared_ptr<CARespPhotoFile>> noTimePhotoList;
    std::int64_t currentAlbumPage = 1;
    std::int64_t noTimePhotoPageNum = 1;
    bool noTimePhotoLoading = false;
    bool isFirstReload = false;
    bool reloadWhenAppear = false;
    std::shared_ptr<PhotoSetDateMaskViewController> photoSetDateView;

protected:
    void addNotification() override;
    void removeNotification() override;

private:
    std::int64_t albumId() const;
    std::shared_ptr<AlbumDetailViewController> self();
    // The operations behind didSelecteOper.
    void runOper(const FileOper& oper);
    void removeSelectedPhotos();
    void moveSelectedPhotos();
    void setSelectedPhotoAsCover();
    // The answers of the add-to-album records: the upload rows updated on the main thread and the
    // table redrawn, while the screen lives.
    AddPhotosToAlbumManager::AlbumFailsBlock failRowsAnswer();
    AddPhotosToAlbumManager::SuccessBlock arrivedRowAnswer();
    void redrawUploadRows();
    static void toast(const std::string& message);

    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> albumObservers_;
};
