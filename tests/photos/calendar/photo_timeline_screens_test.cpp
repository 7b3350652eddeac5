// The photos page on screen: its tip bar follows the automatic backup setting live. Run in UTC+8
// and in a zone west of UTC.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "backup/PhotoAutoBackupService.h"
#include "files/browser/browser_test_support.h"
#include "photos/calendar/AlbumSortMonthListViewController.h"
#include "photos/calendar/CalendarExtension.h"
#include "photos/service/CloudPhotoDate.h"
#include "photos/service/CloudPhotosManager.h"
#include "photos/service/PhotoServiceCenter.h"
#include "photos/timeline/AlbumSortDayListWorkerViewController.h"
#include "photos/timeline/PhotoListViewController.h"
#include "platform/foundation/date.h"
#include "platform/ui/collection_view.h"
#include "server/emulator.h"

namespace {

constexpr const char* kScreensCoverPath = "/photo/listPhotoCover.action";

class RecordingContainer : public PersonPhotoProtocol {
public:
    void toAlbumSortDayListCtrlWith(platform::Date date) override { days.push_back(date); }
    void toAlbumSortMonthListCtrlWith(platform::Date date) override { months.push_back(date); }
    void toAlbumSortYearListCtrlWith(platform::Date date) override { years.push_back(date); }
    std::vector<platform::Date> days, months, years;
};

class PhotoTimelineScreensTest : public browsertest::BrowserTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        savedTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
        ::setenv("TZ", GetParam(), 1);
        ::tzset();
        ASSERT_TRUE(platform::setDefaultTimeZone(GetParam()));
        BrowserTest::SetUp();
        // Each test starts from an empty time structure.
        PhotoServiceCenter::instance().cloudPhotosManager()->timeStructureMgr()->reset();
    }
    // The time structure loaded, as the day timeline does before the month view opens.
    void loadTimeStructure() {
        bool answered = false;
        PhotoServiceCenter::instance().cloudPhotosManager()->queryTimeStrutureListType(
            0, [&](CloudPhotosManager::TimeStructureLists, std::optional<CloudAPIError>) { answered = true; });
        ASSERT_TRUE(settleUntil([&] { return answered; }));
    }
    void TearDown() override {
        navigation->popToRootViewController(false);
        ui.advance(2);
        BrowserTest::TearDown();
        platform::setDefaultTimeZone("");
        if (savedTz_)
            ::setenv("TZ", savedTz_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    static platform::Date local(int y, int m, int d, int hour = 12) {
        return *platform::Calendar().date({y, m, d, hour, 0, 0, 0});
    }
    void addPhotos(int count, platform::Date shot) {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(server().addPhoto(browsertest::kLogin, "s" + std::to_string(shot.secondsSince1970) + "_" +
                                                                   std::to_string(i) + ".jpg",
                                          1600000000, static_cast<std::int64_t>(shot.secondsSince1970) + i));
    }
    bool settleUntil(const std::function<bool()>& pred) {
        for (int i = 0; i < 300; ++i) {
            ui.advance(0.05);
            if (pred()) return true;
        }
        return false;
    }
    // Month cover requests (time type 1) logged so far.
    int monthCoverRequests() {
        int count = 0;
        for (const auto& request : server().requestLog()) {
            if (request.path != kScreensCoverPath) continue;
            for (const auto& [key, value] : request.params) count += key == "timeType" && value == "1";
        }
        return count;
    }

    std::shared_ptr<RecordingContainer> container = std::make_shared<RecordingContainer>();

private:
    std::optional<std::string> savedTz_;
};

TEST_P(PhotoTimelineScreensTest, TheTipBarFollowsTheAutomaticBackupSettingLive) {
    auto& backup = PhotoAutoBackupService::instance();
    const bool was = backup.enableAutoBackupProperty().value();
    auto page = std::make_shared<PhotoListViewController>();
    navigation->pushViewController(page, false);
    ui.advance(0);
    backup.enableAutoBackupProperty().set(false);
    EXPECT_EQ(page->autoBackupTipView->frame().height(), 30);
    backup.enableAutoBackupProperty().set(true);
    EXPECT_EQ(page->autoBackupTipView->frame().height(), 0);
    backup.enableAutoBackupProperty().set(was);
}

INSTANTIATE_TEST_SUITE_P(Zones, PhotoTimelineScreensTest, ::testing::Values("Asia/Shanghai", "America/Phoenix"),
                         [](const auto& info) { return std::string(info.param[1] == 's' ? "East" : "West"); });

}  // namespace
