// The day timeline: every cloud photo of the user by shooting day, drawn at once from the time
// structure as placeholders, with the photo pages of the days on screen loaded whenever scrolling
// stops. A tap on a photo opens the viewer over the loaded photos, a tap on a day header the month
// calendar; in multi-select the photos can be saved, added to an album or deleted (200 at most).
// Main thread only; service answers are moved there.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "photos/calendar/PersonPhotoProtocol.h"
#include "photos/timeline/AlbumListWorker.h"
#include "photos/timeline/DateImageListWorkerViewController.h"

struct AlbumUpdateDataInfo;
class NavigationRightTopProtocol;

class AlbumSortDayListWorkerViewController : public AlbumStateViewController,
                                             public AlbumListWorkerDelegate,
                                             public SubPersonPhotoProtocol {
public:
    static constexpr std::size_t kBatchLimit = 200;

    using AlbumStateViewController::AlbumStateViewController;
    static std::shared_ptr<AlbumSortDayListWorkerViewController> initLoadFolderId(std::int64_t folderId,
                                                                                 std::int64_t systemFolderId);

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // List building.
    std::shared_ptr<DateImageListWorker> createDateImageListWorker() override;
    std::shared_ptr<ListWorker> CreateListWorker() override;
    void updateSearchBar(const std::shared_ptr<platform::ui::SearchBar>&) override {}
    void reloadData() override;

    // Loading the days and the visible photos.
    void reloadFolder(bool force) override;
    void refreshTableViewDataSource() override;
    void requestData(bool force, bool loadMore, std::int64_t pageNum, std::int64_t pageSize) override;
    void moreloadTableViewDataSource() override;
    void updateImageUrlPreload(bool resetSource, bool updateSource);
    void getCurrentDisplaySectionsResultBlock(const std::function<void(const std::vector<AlbumUpdateDataInfo>&)>& block);
    void processHandleGetPhotoListForDate(platform::Date date, const std::vector<ObjectPtr>& photoList,
                                          std::int64_t errorCode);
    void scrollToDateAndLoad(bool animated);
    void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndScrollingAnimation(platform::ui::ScrollView& scrollView) override;

    // Multi-select.
    void rightMaskSelectType(std::int64_t type) override;
    void cancelMutilSelect() override;
    std::vector<std::shared_ptr<FileOper>> getMutilSelectOperList() override;
    void didSelecteOper(const std::shared_ptr<FileOper>& oper) override;
    void addPhotoToAlbum();
    void deleteFiles() override;
    void confirmToDeletePhotos(const std::vector<std::shared_ptr<CARespFile>>& files);

    // AlbumListWorkerDelegate.
    void didSelectedPhotoFile(const std::shared_ptr<CARespFile>& file,
                              const std::vector<std::shared_ptr<CARespFile>>& all) override;
    void didSelectedDateHead(const std::string& text) override;

    std::shared_ptr<AlbumListWorker> assetListWorker;
    std::weak_ptr<NavigationRightTopProtocol> navigationRightTopDelegate;
    std::function<void(bool)> selectionStateBlock;

private:
    std::shared_ptr<MultiSelectBaseIconListWorker> dayIconListWorker_;
};
