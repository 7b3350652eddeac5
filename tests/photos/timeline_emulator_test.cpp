// What the emulator's photo timeline serves: photos with a shoot time by the day they were taken
// in the client's zone (type 0), photos without one apart (type 1), and neither of them mixed up.
#include "timeline_fixture.h"

#include <gmock/gmock.h>

#include <set>

#include "CloudAPI/Classes/CAPhotoTasks.h"

namespace timelinetest {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

class TimelineEmulatorTest : public TimelineTest {
protected:
    std::set<std::int64_t> listed(std::int64_t type, platform::Date begin, platform::Date end, std::int64_t* code = nullptr) {
        Arrivals<std::pair<std::set<std::int64_t>, std::int64_t>> heard;
        CAGetListPhotoFileBlcok().getPhotoFileList(
            {.beginDate = begin, .endDate = end, .phType = type, .pageNum = 1, .pageSize = 100},
            [&](std::shared_ptr<CARespGetPhotoFileList> reply, const CloudAPIError& error) {
                std::set<std::int64_t> ids;
                if (reply)
                    for (const auto& photo : reply->photoFileArray) ids.insert(photo->fileId);
                heard.put({ids, error.code});
            });
        EXPECT_TRUE(heard.waitFor(1));
        if (heard.size() == 0) return {};
        if (code) *code = heard.items()[0].second;
        return heard.items()[0].first;
    }
    std::vector<std::string> coverKeys(std::int64_t timeType, platform::Date begin, platform::Date end) {
        Arrivals<std::vector<std::string>> heard;
        CAGetListPhotoCoverBlock().getListPhotoCover(
            {.beginDate = begin, .endDate = end, .timeType = timeType},
            [&](std::shared_ptr<CARespGetListPhotoCover> reply, const CloudAPIError&) {
                std::vector<std::string> keys;
                if (reply)
                    for (const auto& cover : reply->coverFileArray) keys.push_back(std::to_string(cover->coverId));
                heard.put(keys);
            });
        EXPECT_TRUE(heard.waitFor(1));
        return heard.size() ? heard.items()[0] : std::vector<std::string>{};
    }
};

TEST_F(TimelineEmulatorTest, PhotoTypesSeparatePhotosWithAndWithoutShootTimeInTheClientsZone) {
    const auto late = addPhoto("late.jpg", at(2016, 5, 3, 23, 30));   // 15:30 UTC: still the 3rd here
    const auto early = addPhoto("early.jpg", at(2016, 5, 4, 0, 10));  // 16:10 UTC on the 3rd
    const auto other = addPhoto("other.jpg", at(2016, 6, 1, 8));
    const auto loose = addPhoto("loose.jpg", std::nullopt);
    const platform::Date begin = at(2016, 5, 3, 0), end = at(2016, 5, 3, 23, 59, 59);

    EXPECT_THAT(listed(0, begin, end), ElementsAre(late));
    EXPECT_THAT(listed(0, at(2016, 5, 1, 0), at(2016, 6, 30, 0)), UnorderedElementsAreArray({late, early, other}));
    const auto withoutShootTime = listed(1, at(1970, 1, 1, 8), at(2023, 1, 1, 0));
    EXPECT_TRUE(withoutShootTime.contains(loose));
    for (const auto id : {late, early, other}) EXPECT_FALSE(withoutShootTime.contains(id));
    std::int64_t code = 0;
    listed(3, begin, end, &code);
    EXPECT_NE(code, 0);   // no such kind of photo

    EXPECT_THAT(coverKeys(2, at(1970, 1, 1, 8), at(2023, 1, 1, 0)), ElementsAre("201606", "201605"));
    EXPECT_THAT(coverKeys(1, at(2016, 5, 1, 0), at(2016, 5, 31, 0)), ElementsAre("20160504", "20160503"));
}

TEST_F(TimelineEmulatorTest, AMalformedAnswerLeavesTheTimeStructureAsItWas) {
    addPhoto("kept.jpg", at(2016, 5, 3, 9));
    const auto query = [&] {
        Arrivals<std::pair<std::size_t, std::int64_t>> heard;
        manager().queryTimeStrutureListType(0, [&](CloudPhotosManager::TimeStructureLists lists, std::optional<CloudAPIError> e) {
            heard.put({std::get<CloudPhotoDayList>(lists).size(), e ? e->code : 0});
        });
        EXPECT_TRUE(heard.waitFor(1));
        return heard.size() ? heard.items()[0] : std::pair<std::size_t, std::int64_t>{};
    };
    EXPECT_EQ(query(), (std::pair<std::size_t, std::int64_t>{1, 0}));
    addPhoto("more.jpg", at(2016, 5, 4, 9));
    emulator().answerMalformedNext(kTimeStructurePath, 1);
    EXPECT_EQ(query(), (std::pair<std::size_t, std::int64_t>{1, 3002}));
    EXPECT_EQ(query(), (std::pair<std::size_t, std::int64_t>{2, 0}));
    // The log keeps every request in order with its parameters.
    const auto requests = logged(kTimeStructurePath);
    ASSERT_EQ(requests.size(), 3u);
    for (const auto& request : requests) EXPECT_EQ(request.param("beginDate"), "1970-01-01");
}

}  // namespace
}  // namespace timelinetest
