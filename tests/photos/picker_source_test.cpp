// The cloud photo picker source against the emulator: pages accumulated per stream, the other
// stream untouched, the whole time range, refused photo types and a replaced request.
#include "photo_service_wait.h"
#include "timeline_fixture.h"

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "photos/service/SelectCloudPhotosManager.h"

namespace timelinetest {
namespace {

struct PickerAnswer {
    std::optional<SelectCloudPhotosManager::PhotoList> haveTime;
    std::optional<SelectCloudPhotosManager::PhotoList> noTime;
    std::optional<SelectCloudPhotosManager::PhotoList> page;
    std::int64_t code = 0;
};

std::size_t sizeOf(const std::optional<SelectCloudPhotosManager::PhotoList>& list) { return list ? list->size() : 0; }

class PickerSourceTest : public TimelineTest {
protected:
    void SetUp() override {
        TimelineTest::SetUp();
        picker_ = SelectCloudPhotosManager::create();
    }
    void TearDown() override {
        emulator().holdAnswers(kListPath, false);
        emulator().releaseHeldRequests();
        settle();
        picker_.reset();
        TimelineTest::TearDown();
    }
    SelectCloudPhotosManager::ResultBlock collectInto(const std::shared_ptr<Arrivals<PickerAnswer>>& into) {
        return [into](auto haveTime, auto noTime, auto page, const CloudAPIError& error) {
            into->put({std::move(haveTime), std::move(noTime), std::move(page), error.code});
        };
    }
    PickerAnswer query(std::int64_t pageNum, std::int64_t type) {
        auto heard = std::make_shared<Arrivals<PickerAnswer>>();
        picker_->queryMoreCloudPhotosWithPageNum(pageNum, 30, type, collectInto(heard));
        EXPECT_TRUE(heard->waitFor(1));
        return heard->size() ? heard->items()[0] : PickerAnswer{};
    }

    std::shared_ptr<SelectCloudPhotosManager> picker_;
};

TEST_F(PickerSourceTest, PagesAccumulatePerStreamOverTheWholeTimeRange) {
    addPhotos(60, at(2020, 6, 1, 12));
    for (int i = 0; i < 3; ++i) addPhoto("loose" + std::to_string(i) + ".jpg", std::nullopt);
    clock().setWallTime(at(2022, 3, 4, 5, 6, 7).secondsSince1970);

    auto heard = std::make_shared<Arrivals<PickerAnswer>>();
    picker_->queryCloudPhotosWithPageSize(30, 0, collectInto(heard));
    ASSERT_TRUE(heard->waitFor(1));
    EXPECT_EQ(sizeOf(heard->items()[0].haveTime), 30u);
    EXPECT_EQ(sizeOf(heard->items()[0].page), 30u);

    PickerAnswer second = query(2, 0);
    EXPECT_EQ(second.code, 0);
    ASSERT_EQ(sizeOf(second.haveTime), 60u);
    EXPECT_FALSE(second.noTime);
    EXPECT_NE((*second.haveTime)[0]->fileId, (*second.haveTime)[30]->fileId);

    PickerAnswer loose = query(1, 1);
    EXPECT_EQ(sizeOf(loose.noTime), 3u);
    EXPECT_EQ(sizeOf(loose.haveTime), 60u);

    // Page 1 starts the stream afresh.
    EXPECT_EQ(sizeOf(query(1, 0).haveTime), 30u);

    const auto requests = emulator().requestLog();
    ASSERT_EQ(requests.size(), 4u);
    for (const auto& request : requests) {
        EXPECT_EQ(request.path, kListPath);
        EXPECT_EQ(request.param("beginDate"), "1970-01-01 08:00:00");   // 00:00:00 UTC in the zone
        EXPECT_EQ(request.param("endDate"), "2022-03-04 05:06:07");
    }
    EXPECT_EQ(requests[2].param("phType"), "1");
}

TEST_F(PickerSourceTest, OtherPhotoTypeAnswersAtOnceWithoutRequest) {
    bool called = false;
    std::int64_t code = 0;
    picker_->getCloudPhotosWithPageNum(1, 30, 2, [&](auto, auto, auto page, const CloudAPIError& error) {
        called = true;
        code = error.code;
        EXPECT_FALSE(page);
    });
    EXPECT_TRUE(called);
    EXPECT_EQ(code, 9999);
    settle();
    EXPECT_EQ(emulator().requestCount(kListPath), 0);
}

TEST_F(PickerSourceTest, FailedPageLeavesListsAndRetryAppends) {
    addPhotos(40, at(2020, 6, 1, 12));
    EXPECT_EQ(sizeOf(query(1, 0).haveTime), 30u);
    emulator().failNextRequests(kListPath, 1, "InternalError", 500);
    PickerAnswer failed = query(2, 0);
    EXPECT_NE(failed.code, 0);
    EXPECT_EQ(sizeOf(failed.haveTime), 30u);
    EXPECT_FALSE(failed.page);
    EXPECT_EQ(sizeOf(query(2, 0).haveTime), 40u);
}

TEST_F(PickerSourceTest, NewRequestOfAStreamCancelsTheRunningOne) {
    addPhotos(5, at(2020, 6, 1, 12));
    emulator().holdAnswers(kListPath, true);
    auto first = std::make_shared<Arrivals<PickerAnswer>>();
    picker_->queryCloudPhotosWithPageSize(30, 0, collectInto(first));
    ASSERT_TRUE(untilPosted([&] { return emulator().heldRequests(kListPath).size() == 1; }));
    auto second = std::make_shared<Arrivals<PickerAnswer>>();
    picker_->queryCloudPhotosWithPageSize(30, 0, collectInto(second));
    ASSERT_TRUE(first->waitFor(1));
    EXPECT_EQ(first->items()[0].code, CloudAPIError::kUserCancelled);
    emulator().holdAnswers(kListPath, false);
    emulator().releaseHeldRequests();
    ASSERT_TRUE(second->waitFor(1));
    EXPECT_EQ(sizeOf(second->items()[0].haveTime), 5u);
}

}  // namespace
}  // namespace timelinetest
