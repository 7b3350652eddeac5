// The timeline screens' tests on a phone browser fixture in the time zone of the parameter (TZ and
// the platform's default zone), from an empty time structure, with a container that records where
// the screens ask to go.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/browser/browser_test_support.h"
#include "photos/calendar/PersonPhotoProtocol.h"
#include "photos/service/CloudPhotosManager.h"
#include "photos/service/PhotoServiceCenter.h"
#include "photos/service/TimeStructureManager.h"
#include "platform/foundation/date.h"
#include "support/time_zone_fixture.h"

namespace zonedtimeline {

class RecordingPhotoContainer : public PersonPhotoProtocol {
public:
    void toAlbumSortDayListCtrlWith(platform::Date date) override { days.push_back(date); }
    void toAlbumSortMonthListCtrlWith(platform::Date date) override { months.push_back(date); }
    void toAlbumSortYearListCtrlWith(platform::Date date) override { years.push_back(date); }
    std::vector<platform::Date> days, months, years;
};

class ZonedTimelineTest : public browsertest::BrowserTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        zone_.emplace(GetParam());
        ASSERT_TRUE(zone_->isSet());
        BrowserTest::SetUp();
        PhotoServiceCenter::instance().cloudPhotosManager()->timeStructureMgr()->reset();
    }
    void TearDown() override {
        navigation->popToRootViewController(false);
        ui.advance(2);
        BrowserTest::TearDown();
        zone_.reset();
    }
    // The hour of that day in the zone under test.
    static platform::Date local(int y, int m, int d, int hour = 12) {
        return *platform::Calendar().date({y, m, d, hour, 0, 0, 0});
    }
    // Advances the clock in small steps until the condition holds, for at most 60 s of real time.
    bool settleUntil(const std::function<bool()>& pred) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            ui.advance(0.05);
            if (pred()) return true;
        }
        return false;
    }
    // The time structure loaded, as the day timeline does before the month view opens.
    void loadTimeStructure() {
        const auto answered = std::make_shared<std::atomic<bool>>(false);
        PhotoServiceCenter::instance().cloudPhotosManager()->queryTimeStrutureListType(
            0, [answered](CloudPhotosManager::TimeStructureLists, std::optional<CloudAPIError>) { *answered = true; });
        ASSERT_TRUE(settleUntil([&] { return answered->load(); }));
    }

    std::shared_ptr<RecordingPhotoContainer> container = std::make_shared<RecordingPhotoContainer>();

private:
    std::optional<testsupport::ScopedTimeZone> zone_;
};

}  // namespace zonedtimeline
