// Album and photo timeline operations, end to end against the emulator.
#include "e2e_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "CloudAPI/Classes/CAPhotoTasks.h"
#include "platform/foundation/sandbox.h"
#include "server/store.h"

namespace cloudtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::int64_t localSeconds(int year, int month, int day, int hour = 12) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

platform::Date localDate(int year, int month, int day, int hour = 12) {
    return platform::Date{static_cast<double>(localSeconds(year, month, day, hour))};
}

// Starts a block request with a block that records what it hears, and waits for it.
template <class Record, class Start>
BlockResult<Record> await(Start start) {
    auto inbox = std::make_shared<Inbox<BlockResult<Record>>>();
    start([inbox](std::shared_ptr<Record> record, const CloudAPIError& error) { inbox->put({std::move(record), error}); });
    EXPECT_TRUE(inbox->waitFor(1));
    return inbox->size() > 0 ? inbox->items().front() : BlockResult<Record>{};
}

template <class Start>
CloudAPIError awaitError(Start start) {
    auto inbox = std::make_shared<Inbox<CloudAPIError>>();
    start([inbox](const CloudAPIError& error) { inbox->put(error); });
    EXPECT_TRUE(inbox->waitFor(1));
    return inbox->size() > 0 ? inbox->items().front() : CloudAPIError::errorWithCode(-1);
}

std::vector<std::string> photoNamesOf(const std::vector<std::shared_ptr<CARespPhotoFile>>& photos) {
    std::vector<std::string> names;
    for (const auto& photo : photos) names.push_back(photo->fileName);
    return names;
}

// Signed in as the demo user, with photos of 2025 stored beside the demo's own picture.
class PhotosE2ETest : public EmulatorTest {
protected:
    void SetUp() override {
        EmulatorTest::SetUp();
        signIn();
    }

    // Adds a file below the demo's "Photos" folder, uploaded at `created`; returns its id.
    emu::Id addPhoto(const std::string& name, std::int64_t created) {
        emu::Store store(platform::Sandbox::home() + "/emulator");
        const auto user = store.userByLogin(kDemoLogin);
        const auto folder = store.child(user->id, emu::kRootFolder, "Photos");
        return store.addFile(user->id, folder->id, name, "image bytes of " + name, false, created);
    }

    std::shared_ptr<CARespAlbumInfo> createAlbum(const std::string& name) {
        const auto created = await<CARespAlbumInfo>(
            [&](auto block) { CACreateAlbumBlock().createAlbum({.name = name}, std::move(block)); });
        EXPECT_EQ(created.error.code, 0);
        return created.record;
    }

    std::shared_ptr<CARespAlbumInfo> albumInfo(std::int64_t albumId, std::int64_t expectedCode = 0) {
        const auto info =
            await<CARespAlbumInfo>([&](auto block) { CAGetAlbumInfoBlock().getAlbumInfo(albumId, std::move(block)); });
        EXPECT_EQ(info.error.code, expectedCode);
        return info.record;
    }

    // The album's photos without a shoot time, then those with one.
    std::vector<std::string> albumPhotoNames(std::int64_t albumId) {
        std::vector<std::string> names;
        for (const std::int64_t type : {1, 0}) {
            const auto photos = await<CAAlbumFileList>([&](auto block) {
                CAListAlbumFileBlock().getListAlbumFile({.albumId = albumId, .phType = type}, std::move(block));
            });
            EXPECT_EQ(photos.error.code, 0);
            if (!photos.record) continue;
            for (auto& name : photoNamesOf(photos.record->albumFileList)) names.push_back(std::move(name));
        }
        return names;
    }
};

TEST_F(PhotosE2ETest, AlbumsAreCreatedFilledEditedAndDeleted) {
    const emu::Id beach = addPhoto("beach.jpg", localSeconds(2025, 7, 1));
    const emu::Id dunes = addPhoto("dunes.png", localSeconds(2025, 7, 2));
    const emu::Id clip = addPhoto("waves.mp4", localSeconds(2025, 7, 3));

    const auto trip = createAlbum("Trip");
    ASSERT_TRUE(trip);
    EXPECT_GT(trip->albumId, std::int64_t{1} << 32);
    EXPECT_EQ(trip->name, "Trip");
    EXPECT_EQ(emulator().lastRequest()->param("memo"), "");   // no description: the empty text

    EXPECT_EQ(awaitError([&](auto block) {
                  CAAddFileToAlbumBlock().addFileToAlbum({.albumId = trip->albumId, .phFileIdList = CAPhotoIdList{beach, dunes, clip}},
                                                         std::move(block));
              }).code,
              0);
    EXPECT_EQ(emulator().lastRequest()->param("phFileIdList"),
              std::to_string(beach) + ";" + std::to_string(dunes) + ";" + std::to_string(clip));
    EXPECT_THAT(albumPhotoNames(trip->albumId), ElementsAre("waves.mp4", "dunes.png", "beach.jpg"));

    // An emptied description travels as one blank, and the service keeps it.
    CAModifyAlbumInfoRequest edit{.albumId = trip->albumId, .name = "Summer", .memo = ""};
    EXPECT_EQ(awaitError([&](auto block) { CAModifyAlbumInfoBlock().modifyAlbumInfo(edit, std::move(block)); }).code, 0);
    EXPECT_EQ(edit.memo, " ");
    EXPECT_EQ(emulator().lastRequest()->param("memo"), " ");
    EXPECT_EQ(awaitError([&](auto block) {
                  CASetAlbumCoverBlock().setAlbumCover({.albumId = trip->albumId, .phFileId = dunes}, std::move(block));
              }).code,
              0);

    const auto info = albumInfo(trip->albumId);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name, "Summer");
    EXPECT_EQ(info->memo, " ");
    EXPECT_EQ(info->count, 3);
    EXPECT_EQ(info->coverFileId, dunes);
    EXPECT_GT(info->size, 0);
    EXPECT_TRUE(info->createTime);

    // Moving and removing, then a page of what is left.
    const auto other = createAlbum("Keep");
    ASSERT_TRUE(other);
    EXPECT_EQ(awaitError([&](auto block) {
                  CAMoveAlbumFileBlock().moveAlbumFile(
                      {.sourceAlbumId = trip->albumId, .targetAlbumId = other->albumId, .phFileIdList = CAPhotoIdList{dunes}},
                      std::move(block));
              }).code,
              0);
    EXPECT_EQ(awaitError([&](auto block) {
                  CARemoveAlbumFileBlock().removeAlbumFile({.albumId = trip->albumId, .phFileIdList = CAPhotoIdList{clip}},
                                                           std::move(block));
              }).code,
              0);
    EXPECT_EQ(awaitError([&](auto block) {
                  CARelatedToAlbumBlock().relatedToAlbum({.phFileId = clip, .albumId = other->albumId}, std::move(block));
              }).code,
              0);
    EXPECT_THAT(albumPhotoNames(trip->albumId), ElementsAre("beach.jpg"));
    const auto page = await<CAAlbumFileList>([&](auto block) {
        CAListAlbumFileBlock().getListAlbumFile({.albumId = other->albumId, .phType = 1, .pageNum = 2, .pageSize = 1},
                                                std::move(block));
    });
    ASSERT_TRUE(page.record);
    EXPECT_EQ(page.record->count, 2);
    EXPECT_THAT(photoNamesOf(page.record->albumFileList), ElementsAre("dunes.png"));
    EXPECT_EQ(page.record->albumFileList[0]->albumId, other->albumId);
    EXPECT_EQ(albumInfo(trip->albumId)->coverFileId, 0);   // the cover moved away

    const auto list = await<CARespGetAlbumList>(
        [&](auto block) { CAGetAlbumListBlock().getAlbumList({}, std::move(block)); });
    ASSERT_TRUE(list.record);
    EXPECT_EQ(list.record->count, 2);
    ASSERT_EQ(list.record->albumArray.size(), 2u);
    EXPECT_EQ(list.record->albumArray[0]->name, "Summer");
    EXPECT_EQ(list.record->albumArray[1]->count, 2);

    EXPECT_EQ(awaitError([&](auto block) { CADelAlbumBlock().delAlbum(trip->albumId, std::move(block)); }).code, 0);
    EXPECT_FALSE(albumInfo(trip->albumId, 1001));   // "FileNotFound"
}

TEST_F(PhotosE2ETest, RefusedAlbumChangesChangeNothing) {
    const emu::Id beach = addPhoto("beach.jpg", localSeconds(2025, 7, 1));
    const emu::Id notes = addPhoto("notes.txt", localSeconds(2025, 7, 1));
    const auto trip = createAlbum("Trip");
    ASSERT_TRUE(trip);

    // One id that is no photo refuses the whole list.
    EXPECT_EQ(awaitError([&](auto block) {
                  CAAddFileToAlbumBlock().addFileToAlbum({.albumId = trip->albumId, .phFileIdList = CAPhotoIdList{beach, notes}},
                                                         std::move(block));
              }).code,
              1001);
    EXPECT_THAT(albumPhotoNames(trip->albumId), IsEmpty());
    EXPECT_EQ(awaitError([&](auto block) {
                  CAAddFileToAlbumBlock().addFileToAlbum({.albumId = trip->albumId}, std::move(block));
              }).code,
              2001);   // "InvalidArgument": no photos given

    const auto twin = await<CARespAlbumInfo>(
        [&](auto block) { CACreateAlbumBlock().createAlbum({.name = "Trip"}, std::move(block)); });
    EXPECT_EQ(twin.error.code, 6112);   // "PhotoUserAlbumExist"
    ASSERT_TRUE(twin.record);           // the empty record comes with the error
    EXPECT_EQ(twin.record->albumId, 0);

    const auto list = await<CARespGetAlbumList>(
        [&](auto block) { CAGetAlbumListBlock().getAlbumList({}, std::move(block)); });
    EXPECT_EQ(list.record->count, 1);
}

TEST_F(PhotosE2ETest, TimelineGroupsPhotosByTheDayTheyWereTaken) {
    // Taken when they were uploaded; only photos with a shoot time make the timeline.
    const auto shot = [&](const std::string& name, std::int64_t time) {
        return emulator().addPhoto(kDemoLogin, name, time, time).value_or(0);
    };
    const emu::Id morning = shot("morning.jpg", localSeconds(2025, 3, 4, 8));
    shot("evening.png", localSeconds(2025, 3, 4, 20));
    shot("march.mp4", localSeconds(2025, 3, 20));
    addPhoto("unknown.jpg", localSeconds(2025, 3, 21));   // no shoot time: not in the timeline
    const emu::Id scan = addPhoto("scan.jpg", localSeconds(2025, 5, 1));
    addPhoto("song.mp3", localSeconds(2025, 3, 4));   // not a photo

    // The scan was taken long before it was uploaded.
    EXPECT_EQ(awaitError([&](auto block) {
                  CASetShootTimeBlock().setShootTime(
                      {.phFileIdList = std::to_string(scan), .shootTime = localDate(2025, 1, 15)}, std::move(block));
              }).code,
              0);

    const CAGetTimeStructureResquest year2025{.beginDate = localDate(2025, 1, 1), .endDate = localDate(2025, 12, 31)};
    const auto days = await<CATimeStructureList>([&](auto block) {
        CAGetTimeStructureBlock().getTimeStructure(year2025, [block](std::optional<CATimeStructureList> list, const CloudAPIError& error) {
            block(list ? std::make_shared<CATimeStructureList>(std::move(*list)) : nullptr, error);
        });
    });
    EXPECT_EQ(days.error.code, 0);
    ASSERT_TRUE(days.record);
    std::vector<std::pair<std::string, std::int64_t>> counts;
    for (const auto& day : *days.record) counts.emplace_back(*APIUtil::stringFromDateShort(day->shootDate), day->count);
    EXPECT_THAT(counts, ElementsAre(std::pair<std::string, std::int64_t>{"2025-03-20", 1},
                                    std::pair<std::string, std::int64_t>{"2025-03-04", 2},
                                    std::pair<std::string, std::int64_t>{"2025-01-15", 1}));

    const auto march = await<CARespGetPhotoFileList>([&](auto block) {
        CAGetListPhotoFileBlcok().getPhotoFileList(
            {.beginDate = localDate(2025, 3, 1, 0), .endDate = localDate(2025, 3, 31, 0), .pageNum = 1, .pageSize = 2},
            std::move(block));
    });
    ASSERT_TRUE(march.record);
    EXPECT_EQ(march.record->count, 3);
    EXPECT_THAT(photoNamesOf(march.record->photoFileArray), ElementsAre("march.mp4", "evening.png"));
    EXPECT_EQ(march.record->photoFileArray[0]->shootTime, localDate(2025, 3, 20));

    const auto months = await<CARespGetListPhotoCover>([&](auto block) {
        CAGetListPhotoCoverBlock().getListPhotoCover({.beginDate = year2025.beginDate, .endDate = year2025.endDate, .timeType = 2},
                                                     std::move(block));
    });
    ASSERT_TRUE(months.record);
    ASSERT_EQ(months.record->count, 2);
    ASSERT_EQ(months.record->coverFileArray.size(), 2u);
    EXPECT_EQ(months.record->coverFileArray[0]->coverId, 202503);
    EXPECT_EQ(months.record->coverFileArray[0]->timeType, 2);
    EXPECT_EQ(months.record->coverFileArray[1]->fileId, scan);
    EXPECT_EQ(months.record->coverFileArray[1]->shootTime, localDate(2025, 1, 15));

    // Album covers: the newest photo of each day in the album.
    const auto trip = createAlbum("Trip");
    ASSERT_TRUE(trip);
    ASSERT_EQ(awaitError([&](auto block) {
                  CAAddFileToAlbumBlock().addFileToAlbum({.albumId = trip->albumId, .phFileIdList = CAPhotoIdList{morning, scan}},
                                                         std::move(block));
              }).code,
              0);
    const auto albumDays = await<CARespAlbumPhotoCoverList>([&](auto block) {
        CAGetAlbumCouverListBlock().getAlbumCouverList(
            {.albumId = trip->albumId, .beginDate = "2025-03-01", .endDate = "2025-03-31", .timeType = 1}, std::move(block));
    });
    ASSERT_TRUE(albumDays.record);
    ASSERT_EQ(albumDays.record->albumCoverFileList.size(), 1u);
    EXPECT_EQ(albumDays.record->albumCoverFileList[0]->fileId, morning);
    EXPECT_EQ(albumDays.record->albumCoverFileList[0]->albumId, trip->albumId);
}

TEST_F(PhotosE2ETest, PhotoServiceIsOpenFromTheFirstLook) {
    const auto first = await<CARespGetPhotoOpenState>(
        [&](auto block) { CAGetPhotoOpenStateBlock().getPhotoOpenLog(std::move(block)); });
    EXPECT_EQ(first.error.code, 0);
    ASSERT_TRUE(first.record);
    EXPECT_EQ(first.record->openStatus, 2);
    ASSERT_TRUE(first.record->openTime);
    const auto again = await<CARespGetPhotoOpenState>(
        [&](auto block) { CAGetPhotoOpenStateBlock().getPhotoOpenLog(std::move(block)); });
    ASSERT_TRUE(again.record);
    EXPECT_EQ(again.record->openTime, first.record->openTime);
}

TEST_F(PhotosE2ETest, WithoutASessionNothingIsSentAndListsComeEmpty) {
    resetClientSession();
    const auto list = await<CARespGetAlbumList>(
        [&](auto block) { CAGetAlbumListBlock().getAlbumList({}, std::move(block)); });
    EXPECT_EQ(list.error.code, 4001);
    ASSERT_TRUE(list.record);
    EXPECT_EQ(list.record->count, 0);
    EXPECT_THAT(list.record->albumArray, IsEmpty());
    const auto photos = await<CAAlbumFileList>(
        [&](auto block) { CAListAlbumFileBlock().getListAlbumFile({.albumId = 1}, std::move(block)); });
    EXPECT_EQ(photos.error.code, 4001);
    EXPECT_FALSE(photos.record);
    EXPECT_EQ(emulator().requestCount("/photo/listAlbum.action"), 0);
    EXPECT_EQ(emulator().requestCount("/photo/listAlbumFile.action"), 0);
}

}  // namespace
}  // namespace cloudtest
