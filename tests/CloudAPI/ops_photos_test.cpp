// Album and photo timeline operations: the parameters they collect, how their tasks read answers,
// and the archives of their records.
#include "e2e_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "CloudAPI/Classes/CAPhotoTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPITaskFactory.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/xml.h"

namespace cloudtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

platform::Date localDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return platform::Date{static_cast<double>(std::mktime(&tm))};
}

// --- Parameters, read from the queued tasks before they run.

class PhotoParamsTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const auto& task : tasks_) CABlockBase::cancelTask(task);
    }

    const platform::Dictionary& paramsOf(std::shared_ptr<CloudAPITask> task) {
        if (!task) throw std::runtime_error("no task was queued");
        tasks_.push_back(task);
        return task->params();
    }

private:
    QueueHold hold_;
    std::vector<std::shared_ptr<CloudAPITask>> tasks_;
};

TEST_F(PhotoParamsTest, AlbumEditSendsOnlyWhatChangesAndAnEmptiedMemoAsOneBlank) {
    struct Case {
        const char* name;
        std::optional<std::string> albumName;
        std::optional<std::string> memo;
        std::vector<std::string> keys;
        std::optional<std::string> memoSent;
    };
    const Case cases[] = {
        {"emptied memo", std::nullopt, "", {"albumId", "memo"}, " "},
        {"no memo", "Trip", std::nullopt, {"albumId", "name"}, std::nullopt},
        {"empty name", "", "beach", {"albumId", "memo"}, "beach"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAModifyAlbumInfoRequest request{.albumId = 1LL << 40, .name = c.albumName, .memo = c.memo};
        const auto& params = paramsOf(CAModifyAlbumInfoBlock().modifyAlbumInfo(request, {}));
        EXPECT_EQ(params.keys(), c.keys);
        EXPECT_EQ(params.at("albumId"), platform::Value(1LL << 40));
        if (c.memoSent) {
            EXPECT_EQ(params.at("memo"), platform::Value(*c.memoSent));
        }
        EXPECT_EQ(request.memo, c.memoSent);   // the request keeps the blank it sent
    }
}

TEST_F(PhotoParamsTest, PhotoIdListsAreJoinedWithSemicolons) {
    const auto& add = paramsOf(CAAddFileToAlbumBlock().addFileToAlbum({.albumId = 5, .phFileIdList = CAPhotoIdList{11, 12, 13}}, {}));
    EXPECT_EQ(add.at("phFileIdList"), platform::Value("11;12;13"));
    const auto& none = paramsOf(CAAddFileToAlbumBlock().addFileToAlbum({.albumId = 5}, {}));
    EXPECT_EQ(none.at("phFileIdList"), platform::Value(""));
    const auto& move = paramsOf(CAMoveAlbumFileBlock().moveAlbumFile(
        {.sourceAlbumId = 1, .targetAlbumId = 2, .phFileIdList = CAPhotoIdList{20000000001}}, {}));
    EXPECT_THAT(move.keys(), ElementsAre("sourceAlbumId", "targetAlbumId", "phFileIdList"));
    EXPECT_EQ(move.at("phFileIdList"), platform::Value("20000000001"));
    const auto& remove = paramsOf(CARemoveAlbumFileBlock().removeAlbumFile({.albumId = 1, .phFileIdList = CAPhotoIdList{}}, {}));
    EXPECT_EQ(remove.at("phFileIdList"), platform::Value(""));
}

TEST_F(PhotoParamsTest, AbsentTextsAndDatesAreSentEmptyAndEmptyPagesNotAtAll) {
    const auto& created = paramsOf(CACreateAlbumBlock().createAlbum({.name = "Trip"}, {}));
    EXPECT_THAT(created.keys(), ElementsAre("name", "memo"));
    EXPECT_EQ(created.at("memo"), platform::Value(""));

    const auto& covers = paramsOf(CAGetAlbumCouverListBlock().getAlbumCouverList({.albumId = 3, .timeType = 2}, {}));
    EXPECT_THAT(covers.keys(), ElementsAre("albumId", "timeType", "beginDate", "endDate"));
    EXPECT_EQ(covers.at("beginDate"), platform::Value(""));

    const auto& albumPhotos = paramsOf(CAListAlbumFileBlock().getListAlbumFile({.albumId = 3}, {}));
    EXPECT_THAT(albumPhotos.keys(), ElementsAre("beginDate", "endDate", "albumId", "phType"));
    const auto& paged = paramsOf(CAListAlbumFileBlock().getListAlbumFile(
        {.beginDate = localDate(2025, 7, 1, 8, 5, 9), .albumId = 3, .pageNum = 2, .pageSize = 30}, {}));
    EXPECT_THAT(paged.keys(), ElementsAre("beginDate", "endDate", "albumId", "phType", "pageNum", "pageSize"));
    EXPECT_EQ(paged.at("beginDate"), platform::Value("2025-07-01 08:05:09"));

    const auto& photos = paramsOf(CAGetListPhotoFileBlcok().getPhotoFileList({}, {}));
    EXPECT_THAT(photos.keys(), ElementsAre("phType", "pageNum", "pageSize", "beginDate", "endDate"));
    EXPECT_EQ(photos.at("beginDate"), platform::Value(""));
    EXPECT_EQ(photos.at("endDate"), platform::Value(""));

    const auto& days = paramsOf(CAGetTimeStructureBlock().getTimeStructure(
        {.beginDate = localDate(2025, 1, 2, 23, 59), .endDate = localDate(2025, 12, 31)}, {}));
    EXPECT_EQ(days.at("beginDate"), platform::Value("2025-01-02"));
    EXPECT_EQ(days.at("endDate"), platform::Value("2025-12-31"));
    const auto& photoCovers = paramsOf(CAGetListPhotoCoverBlock().getListPhotoCover({.timeType = 1}, {}));
    EXPECT_THAT(photoCovers.keys(), ElementsAre("timeType", "beginDate", "endDate"));

    EXPECT_THAT(paramsOf(CAGetPhotoOpenStateBlock().getPhotoOpenLog({})).keys(), IsEmpty());
}

TEST_F(PhotoParamsTest, ShootTimeIsLeftOutWhenThereIsNone) {
    const auto& idsOnly = paramsOf(CASetShootTimeBlock().setShootTime({.phFileIdList = "5;7"}, {}));
    EXPECT_THAT(idsOnly.keys(), ElementsAre("phFileIdList"));
    EXPECT_EQ(idsOnly.at("phFileIdList"), platform::Value("5;7"));
    const auto& both = paramsOf(CASetShootTimeBlock().setShootTime({.shootTime = localDate(2025, 3, 4, 5, 6, 7)}, {}));
    EXPECT_EQ(both.at("phFileIdList"), platform::Value(""));
    EXPECT_EQ(both.at("shootTime"), platform::Value("2025-03-04 05:06:07"));
}

// --- Answers, fed straight to the tasks' answer hook.

class PhotoAnswerTest : public ::testing::Test {
protected:
    // Runs task `id` on the answer (none when empty) with the framework's error; returns what its block got.
    std::pair<platform::Value, CloudAPIError> answer(std::int32_t id, std::string_view xml, CloudAPIError error = {}) {
        std::pair<platform::Value, CloudAPIError> heard;
        bool called = false;
        auto task = CloudAPITaskFactory::getCloudAPITask(
            id, {}, [&](const platform::Value& result, const CloudAPIError& e) {
                heard = {result, e};
                called = true;
            });
        EXPECT_TRUE(task);
        if (!task) return heard;
        if (xml.empty()) {
            task->_dealWithResponse(nullptr, error);
        } else {
            const auto document = platform::XmlDocument::parse(xml);
            EXPECT_TRUE(document);
            const auto root = document->root();
            task->_dealWithResponse(&*root, error);
        }
        EXPECT_TRUE(called);
        return heard;
    }
};

TEST_F(PhotoAnswerTest, AlbumListReadsOnlyAlbumsAndTheirSingleIcon) {
    const auto [result, error] = answer(10091, R"(<albumList><count>3</count>
        <album><albumId>20000000001</albumId><name>Trip</name><count>2</count><coverFileId>10000000005</coverFileId>
          <memo>beach</memo><createTime>2025-07-01 08:05:09</createTime>
          <icon><smallUrl>s</smallUrl><largeUrl>l</largeUrl></icon></album>
        <other><albumId>9</albumId></other>
        <album><albumId>7</albumId><icon><smallUrl>a</smallUrl></icon><icon><smallUrl>b</smallUrl></icon></album>
        </albumList>)");
    EXPECT_EQ(error.code, 0);
    const auto list = result.asObject<CARespGetAlbumList>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count, 3);
    ASSERT_EQ(list->albumArray.size(), 2u);
    const CARespAlbumInfo& trip = *list->albumArray[0];
    EXPECT_EQ(trip.albumId, 20000000001);
    EXPECT_EQ(trip.name, "Trip");
    EXPECT_EQ(trip.count, 2);
    EXPECT_EQ(trip.coverFileId, 10000000005);
    EXPECT_EQ(trip.memo, "beach");
    EXPECT_EQ(trip.createTime, localDate(2025, 7, 1, 8, 5, 9));
    EXPECT_EQ(trip.smallUrl, "s");
    EXPECT_EQ(trip.largeUrl, "l");
    EXPECT_EQ(list->albumArray[1]->albumId, 7);
    EXPECT_EQ(list->albumArray[1]->smallUrl, "");   // two icons: none read
}

TEST_F(PhotoAnswerTest, FailuresKeepTheRecordTheOperationPromises) {
    struct Case {
        const char* name;
        std::int32_t task;
        std::string_view xml;
        CloudAPIError error;
        bool record;   // a record is delivered
        std::int64_t code;
    };
    const CloudAPIError noSession = CloudAPIError::errorWithCode(4001);
    const Case cases[] = {
        {"album list, no session", 10091, "", noSession, true, 4001},
        {"album list, no element", 10091, "<other/>", {}, true, 3002},
        {"album details, no session", 10084, "", noSession, false, 4001},
        {"album details, no element", 10084, "<other/>", {}, false, 3002},
        {"create, no element", 10088, "<other/>", {}, true, 3002},
        {"album covers, no session", 10090, "", noSession, true, 4001},
        {"album photos, no session", 10085, "", noSession, false, 4001},
        {"album photos, no element", 10085, "<other/>", {}, true, 3002},
        {"time structure, no session", 10093, "", noSession, false, 4001},
        {"time structure, no element", 10093, "<other/>", {}, false, 3002},
        {"photo list, no session", 10087, "", noSession, true, 4001},
        {"photo list, no element", 10087, "<other/>", {}, true, 3002},
        {"photo covers, no element", 10089, "<other/>", {}, true, 3002},
        {"open state, no session", 10086, "", noSession, true, 4001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [result, error] = answer(c.task, c.xml, c.error);
        EXPECT_EQ(error.code, c.code);
        EXPECT_EQ(!result.isNull(), c.record);
    }
    const auto [photos, error] = answer(10087, "", noSession);
    const auto empty = photos.asObject<CARespGetPhotoFileList>();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->count, 0);
    EXPECT_THAT(empty->photoFileArray, IsEmpty());
}

TEST_F(PhotoAnswerTest, AlbumDetailsClampTheirCountsTo32Bits) {
    const auto [result, error] = answer(10084, R"(<album><albumId>20000000001</albumId><count>3000000000</count>
        <size>-3000000000</size><name>Trip</name><md5>abc</md5><memo> </memo></album>)");
    EXPECT_EQ(error.code, 0);
    const auto album = result.asObject<CARespAlbumInfo>();
    ASSERT_TRUE(album);
    EXPECT_EQ(album->albumId, 20000000001);
    EXPECT_EQ(album->count, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(album->size, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(album->md5, "abc");
    EXPECT_EQ(album->memo, " ");
}

TEST_F(PhotoAnswerTest, PhotoEntriesAndCoversCarryTheirFields) {
    const auto [photos, photoError] = answer(10085, R"(<albumFileList><count>2</count>
        <photoFile><albumId>4</albumId><phFileId>10000000002</phFileId><md5>m</md5><name>a.png</name><size>9</size>
          <shootTime>2025-03-04 05:06:07</shootTime><createTime>bad date</createTime>
          <icon><smallUrl>s</smallUrl><largeUrl>l</largeUrl></icon></photoFile>
        <photoFile><phFileId>3</phFileId></photoFile></albumFileList>)");
    EXPECT_EQ(photoError.code, 0);
    const auto list = photos.asObject<CAAlbumFileList>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->albumFileList.size(), 2u);
    const CARespPhotoFile& first = *list->albumFileList[0];
    EXPECT_EQ(first.albumId, 4);
    EXPECT_EQ(first.fileId, 10000000002);
    EXPECT_EQ(first.fileName, "a.png");
    EXPECT_EQ(first.fileSize, 9);
    EXPECT_EQ(first.shootTime, localDate(2025, 3, 4, 5, 6, 7));
    EXPECT_EQ(first.createDate, std::nullopt);   // not in the service's pattern
    EXPECT_EQ(first.iconLargeUrl, "l");
    EXPECT_EQ(list->albumFileList[1]->iconSmallUrl, "");

    const auto [covers, coverError] = answer(10089, R"(<photoCoverList><count>1</count>
        <coverFile><coverId>202503</coverId><phFileId>8</phFileId><timeType>2</timeType></coverFile></photoCoverList>)");
    const auto coverList = covers.asObject<CARespGetListPhotoCover>();
    ASSERT_TRUE(coverList && coverList->coverFileArray.size() == 1);
    EXPECT_EQ(coverList->coverFileArray[0]->coverId, 202503);
    EXPECT_EQ(coverList->coverFileArray[0]->fileId, 8);
    EXPECT_EQ(coverList->coverFileArray[0]->timeType, 2);

    const auto [albumCovers, albumError] = answer(10090, R"(<albumPhotoCoverList><count>1</count>
        <albumCoverFile><albumId>4</albumId><phFileId>8</phFileId><timeType>3</timeType></albumCoverFile>
        </albumPhotoCoverList>)");
    const auto albumCoverList = albumCovers.asObject<CARespAlbumPhotoCoverList>();
    ASSERT_TRUE(albumCoverList && albumCoverList->albumCoverFileList.size() == 1);
    EXPECT_EQ(albumCoverList->albumCoverFileList[0]->albumId, 4);
    EXPECT_EQ(albumCoverList->albumCoverFileList[0]->timeType, 3);
}

TEST_F(PhotoAnswerTest, TimeStructureReadsOnlyDaysAsShortDates) {
    const auto [result, error] = answer(10093, R"(<photoTimeStructure>
        <coverAbstract><shootDate>2025-03-04</shootDate><count>6</count></coverAbstract>
        <other><shootDate>2025-03-05</shootDate></other></photoTimeStructure>)");
    EXPECT_EQ(error.code, 0);
    const auto* days = result.asArray();
    ASSERT_TRUE(days);
    ASSERT_EQ(days->size(), 1u);
    const auto day = (*days)[0].asObject<CARespTimeStructure>();
    ASSERT_TRUE(day);
    EXPECT_EQ(day->shootDate, localDate(2025, 3, 4));
    EXPECT_EQ(day->count, 6);
}

// --- Records.

template <class T>
std::shared_ptr<T> archivedAndBack(const std::shared_ptr<T>& record) {
    const auto bytes = platform::KeyedArchiver::archivedData(platform::Value(record));
    if (!bytes) return nullptr;
    const auto back = platform::KeyedUnarchiver::unarchive(*bytes);
    return back ? back->template asObject<T>() : nullptr;
}

TEST(PhotoRecordsTest, ArchivesKeepEveryField) {
    auto cover = std::make_shared<CARespPhotoCoverFile>();
    cover->fileId = 10000000002;
    cover->fileName = "a.png";
    cover->md5 = "m";
    cover->fileSize = 9;
    cover->createDate = localDate(2025, 3, 4);
    cover->shootTime = localDate(2025, 3, 3);
    cover->albumId = 20000000001;
    cover->coverId = 20250303;
    cover->timeType = 1;
    const auto coverBack = archivedAndBack(cover);
    ASSERT_TRUE(coverBack);
    EXPECT_EQ(coverBack->fileId, 10000000002);
    EXPECT_EQ(coverBack->fileName, "a.png");
    EXPECT_EQ(coverBack->fileSize, 9);
    EXPECT_EQ(coverBack->createDate, localDate(2025, 3, 4));
    EXPECT_EQ(coverBack->shootTime, localDate(2025, 3, 3));
    EXPECT_EQ(coverBack->albumId, 20000000001);
    EXPECT_EQ(coverBack->coverId, 20250303);
    EXPECT_EQ(coverBack->timeType, 1);

    auto state = std::make_shared<CARespGetPhotoOpenState>();
    state->openStatus = 2;
    state->openTime = localDate(2025, 1, 1, 9);
    const auto stateBack = archivedAndBack(state);
    ASSERT_TRUE(stateBack);
    EXPECT_EQ(stateBack->openStatus, 2);
    EXPECT_EQ(stateBack->openTime, localDate(2025, 1, 1, 9));

    auto album = std::make_shared<CARespAlbumInfo>();
    album->albumId = 20000000001;
    album->name = "Trip";
    album->memo = " ";
    album->count = 3;
    album->coverFileId = 10000000002;
    album->createTime = localDate(2025, 1, 1);
    album->smallUrl = "s";
    const auto albumBack = archivedAndBack(album);
    ASSERT_TRUE(albumBack);
    EXPECT_EQ(albumBack->albumId, 20000000001);
    EXPECT_EQ(albumBack->name, "Trip");
    EXPECT_EQ(albumBack->memo, " ");
    EXPECT_EQ(albumBack->coverFileId, 10000000002);
    EXPECT_EQ(albumBack->createTime, localDate(2025, 1, 1));
    EXPECT_EQ(albumBack->smallUrl, "s");

    auto photos = std::make_shared<CAAlbumFileList>();
    photos->count = 1;
    photos->albumFileList.push_back(std::make_shared<CARespAlbumCoverFile>());
    photos->albumFileList[0]->albumId = 4;
    const auto photosBack = archivedAndBack(photos);
    ASSERT_TRUE(photosBack && photosBack->albumFileList.size() == 1);
    EXPECT_EQ(photosBack->count, 1);
    EXPECT_EQ(photosBack->albumFileList[0]->albumId, 4);
    EXPECT_EQ(photosBack->albumFileList[0]->className(), "CARespAlbumCoverFile");
}

// An album record as an old archive stored it: ids and counts as reals.
class LegacyAlbumInfo : public platform::ArchivableObject {
public:
    void encodeWithCoder(platform::KeyedArchiver& coder) const override {
        coder.encodeDouble("albumId", 20000000001.0);
        coder.encodeDouble("coverFileId", 10000000002.0);
        coder.encodeDouble("count", 3.0);
        coder.encodeText("name", "Trip");
    }
    bool initWithCoder(platform::KeyedUnarchiver&) override { return true; }
};
CV_REGISTER_CLASS(LegacyAlbumInfo, "LegacyAlbumInfo", "NSObject");

TEST(PhotoRecordsTest, OldArchivesWithRealIdsStillLoad) {
    const auto bytes =
        platform::KeyedArchiver::archivedData(platform::Value(std::make_shared<LegacyAlbumInfo>()), platform::plist::Format::Xml);
    ASSERT_TRUE(bytes);
    std::string text(bytes->begin(), bytes->end());
    for (std::size_t at; (at = text.find("LegacyAlbumInfo")) != std::string::npos;)
        text.replace(at, std::string("LegacyAlbumInfo").size(), "CARespAlbumInfo");
    const auto back = platform::KeyedUnarchiver::unarchive(platform::Data(text.begin(), text.end()));
    ASSERT_TRUE(back);
    const auto album = back->asObject<CARespAlbumInfo>();
    ASSERT_TRUE(album);
    EXPECT_EQ(album->albumId, 20000000001);
    EXPECT_EQ(album->coverFileId, 10000000002);
    EXPECT_EQ(album->count, 3);
    EXPECT_EQ(album->name, "Trip");
}

TEST(PhotoRecordsTest, TimeStructureDaysAreEqualByTheirDayAlone) {
    CARespTimeStructure early, late, next, undated;
    early.shootDate = localDate(2025, 3, 4, 0, 10);
    early.count = 1;
    late.shootDate = localDate(2025, 3, 4, 23, 50);
    late.count = 9;
    next.shootDate = localDate(2025, 3, 5, 0, 10);
    EXPECT_TRUE(early.isEqual(&late));
    EXPECT_FALSE(late.isEqual(&next));
    EXPECT_FALSE(undated.isEqual(&undated));
    CARespGetPhotoOpenState other;
    EXPECT_FALSE(early.isEqual(&other));
}

TEST(PhotoRecordsTest, CopyWithInfoTakesEveryFieldOrNothing) {
    CARespAlbumInfo album;
    album.albumId = 1;
    album.name = "Trip";
    album.memo = "beach";
    album.copyWithInfo(nullptr);
    EXPECT_EQ(album.name, "Trip");

    CARespAlbumInfo other;
    other.albumId = 2;
    other.count = 5;
    other.createTime = localDate(2025, 1, 1);
    album.copyWithInfo(&other);
    EXPECT_EQ(album.albumId, 2);
    EXPECT_EQ(album.name, "");   // replaced although the other has none
    EXPECT_EQ(album.memo, "");
    EXPECT_EQ(album.count, 5);
    EXPECT_EQ(album.createTime, localDate(2025, 1, 1));
}

}  // namespace
}  // namespace cloudtest
