// The photos page's "未知时间" segment: the cloud photos without a shoot time as one headerless grid
// in pages of 30, the viewer of undated photos on a tap, upload from the top-right menu, and in
// multi-select saving, adding to an album, setting the shoot time and deleting. Built on the album
// screen with everything of one album switched off. Main thread only, except where a method says it
// moves itself there.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "photos/albums/AlbumDetailViewController.h"

class NavigationRightTopProtocol;

class UnknownPhotoViewController : public AlbumDetailViewController {
public:
    UnknownPhotoViewController();
    ~UnknownPhotoViewController() override;

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    std::shared_ptr<DateImageListWorker> createDateImageListWorker() override;
    std::shared_ptr<CloudPhotosManager> currentCloudPhotoManager() override;

    // Loading.
    void reloadUnknownWhenViewAppear();
    void reloadFolder(bool refresh) override;
    void refreshTableViewDataSource() override;
    void moreloadTableViewDataSource() override;
    void processLoadPhotoResponse(const std::vector<std::shared_ptr<CARespFile>>& list,
                                  const std::optional<CloudAPIError>& error, bool loadMore);
    // Always later on the main queue, even from the main thread.
    void justReloadWithNoTimePhotoList(std::vector<std::shared_ptr<CARespPhotoFile>> list);
    void doneLoadingFileList(std::int64_t count) override;
    std::int64_t getDataListCount(std::int64_t count) const { return count; }
    std::int64_t currentPageNumber() const { return currentAlbumPage; }

    // Empty state: the grid base's own.
    std::string stateEmptyTip() override { return "您的Aurin云中没有照片哦，快来备份吧！"; }
    std::string stateEmptyBtnTitle() override { return "备份照片"; }
    void stateEmtpyBtnCallback() override;

    // Menus.
    void showRightMaskView() override;
    void rightMaskSelectType(std::int64_t type) override;
    void cameraUploadAction() override;
    void imageUploadAction() override;

    // Multi-select.
    void cancelMutilSelect() override;
    std::vector<std::shared_ptr<FileOper>> getMutilSelectOperList() override;
    // Runs through the interceptors as "UnknownPhotoViewController::didSelecteOper".
    void didSelecteOper(const std::shared_ptr<FileOper>& oper) override;
    void deleteFiles() override;
    void addPhotoToAlbum();
    void setPhotoDate(platform::Date date) override;

    // Viewing.
    void browsePhotos(std::vector<std::shared_ptr<BrowserPhoto>> photos, std::uint64_t initialIndex) override;

    // The album's upload rows never show here.
    void didClickCloseUploadSuccess(platform::ui::Control*) override {}

    std::weak_ptr<NavigationRightTopProtocol> navigationRightTopDelegate;
    std::function<void(bool)> selectionStateBlock;

protected:
    void addNotification() override;

private:
    std::shared_ptr<UnknownPhotoViewController> unknownSelf();
    void runUnknownOper(const FileOper& oper);
    static void unknownToast(const std::string& message);
};
