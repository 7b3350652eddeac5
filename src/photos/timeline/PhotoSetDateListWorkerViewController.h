// A photo grid for choosing photos and giving them a shoot time: every photo in one run of strips
// of four without a day header (taps outside selection do nothing), and in selection mode the
// operation that opens the shoot-time panel, whose date is sent for the selected photos with the
// answer only logged. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "photos/timeline/DateImageListWorker.h"
#include "photos/timeline/DateImageListWorkerViewController.h"
#include "viewers/ViewerAlbumScreens.h"

class PhotoSetDateMaskViewController;

class PhotoSetDateListWorker : public DateImageListWorker {
public:
    ItemWorkerMap constructItemWorkerMap() override;
    std::shared_ptr<ListWorkerData> constructItemDataList() override;
    // One group under today's date holding every record in source order, whatever its own date.
    void rankSetDateFiles(const SourceList& list);
};

class PhotoSetDateListWorkerViewController : public DateImageListWorkerViewController,
                                             public PhotoSetDateMaskViewDelegate {
public:
    // The type of the operation that opens the shoot-time panel.
    static constexpr std::int64_t kSetDateOperType = 11;

    using DateImageListWorkerViewController::DateImageListWorkerViewController;
    static std::shared_ptr<PhotoSetDateListWorkerViewController> initLoadFolderId(std::int64_t folderId,
                                                                                 std::int64_t systemFolderId);

    // The base wraps this worker with the grid selectable and takes the operation bar.
    std::shared_ptr<DateImageListWorker> createDateImageListWorker() override;
    std::vector<std::shared_ptr<FileOper>> getMutilSelectOperList() override;
    void didSelecteOper(const std::shared_ptr<FileOper>& oper) override;
    // Opens the panel, or closes it when it shows.
    void showSetDateView();
    // Sends the selected photos' ids with the date; the answer is only logged.
    void setPhotoDate(platform::Date date) override;

    std::shared_ptr<PhotoSetDateMaskViewController> photoSetDateView;
    std::shared_ptr<PhotoSetDateListWorker> assetListWorker;
};
