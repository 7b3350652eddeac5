// The year overview of the personal photo timeline: one section per year with photos, three rows of
// four months each, a month with photos showing its cover. A tap on a covered month opens the month
// calendar at that month; back pops the screen, close returns to the stack's root. It loads on
// every appearance: the first time the covers come from the service, later from its cache.
// Main thread only; answers are moved there.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/CloudListWorkerViewController.h"
#include "photos/calendar/PersonPhotoProtocol.h"
#include "photos/timeline/AlbumYearListWorker.h"

class CARespPhotoCoverFile;
class CloudAPIError;
class NavigationRightTopProtocol;

namespace platform::ui {
class Button;
}

class AlbumSortYearListViewController : public CloudListWorkerViewController,
                                        public AlbumYearListWorkerDelegate,
                                        public SubPersonPhotoProtocol {
public:
    static constexpr double kScrollDelay = 0.1;

    AlbumSortYearListViewController();

    void viewWillAppear(bool animated) override;
    bool canRefreshHeader() override { return false; }
    bool canLoadMore() override { return false; }

    void requestData();
    void updateViewData();
    void queryYearStrucAndCoverList();
    void processTimeStrutureResponse(const std::vector<std::shared_ptr<CloudPhotoYearDate>>& years,
                                     std::int64_t errorCode, bool refresh);
    void processAllYearCoverListResponse(const std::vector<std::shared_ptr<CARespPhotoCoverFile>>& covers,
                                         const std::vector<std::shared_ptr<CloudPhotoYearDate>>& years,
                                         std::int64_t errorCode, bool refresh);
    std::shared_ptr<ListWorker> CreateListWorker() override;
    std::shared_ptr<BaseListWorkerAdapter> createListWorkerAdapter() override;
    void reloadData() override;
    void scrollToCurrentYear();
    void didSelectedMonthCover(const std::shared_ptr<MonthCoverData>& cover) override;

    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> createLeftItems();
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> createRightItems() override;
    std::shared_ptr<platform::ui::Button> createTopToolButtonWithImageName(const std::string& imageName,
                                                                          const std::string& clickBgImageName,
                                                                          void (AlbumSortYearListViewController::*action)());
    void back();
    void close();

    std::shared_ptr<AlbumYearListWorker> albumYearListWorker;
    bool isFirstLoaded = false;
    std::weak_ptr<NavigationRightTopProtocol> navigationRightTopDelegate;
};
