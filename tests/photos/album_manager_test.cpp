// The album manager against the emulator: album changes kept in step in memory and in the cache,
// photo counts after removals and additions, the newest request of a kind winning, paging, and
// several managers of one user sharing the cache files.
#include "timeline_fixture.h"

#include <gmock/gmock.h>

#include "CloudAPI/Classes/CAPhotoTasks.h"
#include "photos/service/PhotoAlbumManager.h"
#include "platform/foundation/interceptors.h"

namespace timelinetest {
namespace {

constexpr const char* kListAlbumPath = "/photo/listAlbum.action";
constexpr const char* kModifyAlbumPath = "/photo/modifyAlbumInfo.action";
constexpr const char* kListAlbumFilePath = "/photo/listAlbumFile.action";

struct AlbumAnswer {
    std::optional<AlbumList> all;
    std::optional<AlbumList> received;
    std::int64_t code = 0;
};

struct PhotosAnswer {
    std::optional<AlbumPhotoList> withTime;
    std::optional<AlbumPhotoList> withoutTime;
    std::optional<AlbumPhotoList> received;
    std::int64_t code = 0;
};

std::vector<std::int64_t> albumIds(const std::optional<AlbumPhotoList>& photos) {
    std::vector<std::int64_t> ids;
    if (photos)
        for (const auto& photo : *photos) ids.push_back(photo->fileId);
    return ids;
}

std::shared_ptr<CARespAlbumInfo> albumNamed(const std::optional<AlbumList>& albums, std::int64_t albumId) {
    if (albums)
        for (const auto& album : *albums)
            if (album->albumId == albumId) return album;
    return nullptr;
}

class AlbumManagerTest : public TimelineTest {
protected:
    void SetUp() override {
        TimelineTest::SetUp();
        albums_ = PhotoAlbumManager::create();
    }
    void TearDown() override {
        emulator().holdAnswers(kListAlbumPath, false);
        emulator().releaseHeldRequests();
        settle();
        albums_.reset();
        TimelineTest::TearDown();
    }

    static PhotoAlbumManager::AlbumListBlock collectAlbums(const std::shared_ptr<Arrivals<AlbumAnswer>>& into) {
        return [into](std::optional<AlbumList> all, std::optional<AlbumList> received, std::optional<CloudAPIError> error) {
            into->put({std::move(all), std::move(received), error ? error->code : 0});
        };
    }
    AlbumAnswer loadAlbums(PhotoAlbumManager& manager, bool refresh = true, std::int64_t pageSize = 30) {
        auto heard = std::make_shared<Arrivals<AlbumAnswer>>();
        manager.queryPhotoAlbumList(pageSize, refresh, collectAlbums(heard));
        EXPECT_TRUE(heard->waitFor(1));
        return heard->size() ? heard->items()[0] : AlbumAnswer{};
    }
    AlbumList currentAlbums(PhotoAlbumManager& manager) {
        auto heard = std::make_shared<Arrivals<AlbumAnswer>>();
        manager.getCurrentPhotoAlbumList(collectAlbums(heard));
        EXPECT_TRUE(heard->waitFor(1));
        return heard->size() ? heard->items()[0].all.value_or(AlbumList{}) : AlbumList{};
    }
    std::int64_t createAlbum(const std::string& name) {
        Arrivals<std::int64_t> heard;
        albums_->createAlbum({.name = name, .memo = "memo of " + name},
                             [&](AlbumList, std::shared_ptr<CARespAlbumInfo> album, std::optional<CloudAPIError> error) {
                                 heard.put(album && (!error || error->isSuccess()) ? album->albumId : 0);
                             });
        EXPECT_TRUE(heard.waitFor(1));
        return heard.size() ? heard.items()[0] : 0;
    }
    // Puts the photos into the album on the service only.
    void addOnService(std::int64_t albumId, const std::vector<std::int64_t>& photos) {
        Arrivals<std::int64_t> heard;
        CAAddFileToAlbumBlock().addFileToAlbum({.albumId = albumId, .phFileIdList = photos},
                                               [&](const CloudAPIError& error) { heard.put(error.code); });
        ASSERT_TRUE(heard.waitFor(1));
        ASSERT_EQ(heard.items()[0], 0);
    }
    static PhotoAlbumManager::PhotoListBlock collectPhotos(const std::shared_ptr<Arrivals<PhotosAnswer>>& into) {
        return [into](std::optional<AlbumPhotoList> a, std::optional<AlbumPhotoList> b, std::optional<AlbumPhotoList> c,
                      std::optional<CloudAPIError> error) {
            into->put({std::move(a), std::move(b), std::move(c), error ? error->code : 0});
        };
    }
    PhotosAnswer loadPhotos(std::int64_t albumId, std::int64_t type = 0, std::int64_t size = 30) {
        auto heard = std::make_shared<Arrivals<PhotosAnswer>>();
        albums_->queryPhotoFileList(albumId, size, true, type, collectPhotos(heard));
        EXPECT_TRUE(heard->waitFor(1));
        return heard->size() ? heard->items()[0] : PhotosAnswer{};
    }
    PhotosAnswer currentPhotos(std::int64_t albumId) {
        auto heard = std::make_shared<Arrivals<PhotosAnswer>>();
        albums_->getCurrentAlbumPhotoList(albumId, collectPhotos(heard));
        EXPECT_TRUE(heard->waitFor(1));
        return heard->size() ? heard->items()[0] : PhotosAnswer{};
    }
    std::int64_t countOf(std::int64_t albumId) {
        const auto cached = albumNamed(PhotoAlbumManager::getCachedAlbumList(), albumId);
        const auto held = albumNamed(currentAlbums(*albums_), albumId);
        EXPECT_TRUE(cached && held);
        if (!cached || !held) return -1;
        EXPECT_EQ(cached->count, held->count);
        return held->count;
    }

    std::shared_ptr<PhotoAlbumManager> albums_;
};

TEST_F(AlbumManagerTest, AnEmptyMemoTravelsAsABlankAndKeepsTheName) {
    const std::int64_t id = createAlbum("Trip");
    ASSERT_NE(id, 0);
    loadAlbums(*albums_);
    emulator().clearRequests();

    Arrivals<std::int64_t> heard;
    albums_->modifyAlbumInfo({.albumId = id, .memo = ""},
                             [&](AlbumList, std::optional<CloudAPIError> error) { heard.put(error ? error->code : 0); });
    ASSERT_TRUE(heard.waitFor(1));
    EXPECT_EQ(heard.items()[0], 0);

    const auto sent = logged(kModifyAlbumPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].param("albumId"), std::to_string(id));
    EXPECT_EQ(sent[0].param("memo"), " ");
    EXPECT_FALSE(sent[0].param("name"));
    for (const auto& album : {albumNamed(PhotoAlbumManager::getCachedAlbumList(), id), albumNamed(currentAlbums(*albums_), id)}) {
        ASSERT_TRUE(album);
        EXPECT_EQ(album->memo, " ");
        EXPECT_EQ(album->name, "Trip");
    }
}

TEST_F(AlbumManagerTest, CountsFollowRemovalsAndAdditionsWhileTheListsStay) {
    const auto photos = addPhotos(7, at(2016, 5, 3));
    const std::int64_t small = createAlbum("Small"), grown = createAlbum("Grown");
    addOnService(small, {photos[0], photos[1], photos[2]});
    addOnService(grown, {photos[0], photos[1], photos[2]});
    loadAlbums(*albums_);
    ASSERT_EQ(countOf(small), 3);

    // Removing five photos from an album counted with three (two more came on another device)
    // leaves none, not a negative count.
    const PhotosAnswer before = loadPhotos(small);
    ASSERT_EQ(before.withTime->size(), 3u);
    addOnService(small, {photos[5], photos[6]});
    AlbumPhotoList five = *before.withTime;
    for (const std::int64_t other : {photos[5], photos[6]}) {
        auto photo = std::make_shared<CARespPhotoFile>();
        photo->fileId = other;
        five.push_back(photo);
    }
    Arrivals<PhotosAnswer> removed;
    albums_->removeAlbumPhotoList(five, small, [&](auto a, auto b, std::optional<CloudAPIError> error) {
        removed.put({a, b, std::nullopt, error ? error->code : 0});
    });
    ASSERT_TRUE(removed.waitFor(1));
    EXPECT_EQ(removed.items()[0].code, 0);
    EXPECT_TRUE(removed.items()[0].withTime->empty());
    EXPECT_TRUE(PhotoAlbumManager::getCachedAlbumPhotoList(small, 0)->empty());
    EXPECT_EQ(countOf(small), 0);

    // Adding four raises the count by four; the lists wait for the next load.
    const PhotosAnswer held = loadPhotos(grown);
    Arrivals<std::int64_t> added;
    albums_->addPhotoFileListToAlbum({.albumId = grown, .phFileIdList = CAPhotoIdList{photos[3], photos[4], photos[5], photos[6]}},
                                     [&](std::optional<CloudAPIError> error) { added.put(error ? error->code : 0); });
    ASSERT_TRUE(added.waitFor(1));
    EXPECT_EQ(added.items()[0], 0);
    EXPECT_EQ(countOf(grown), 7);
    EXPECT_EQ(albumIds(currentPhotos(grown).withTime), albumIds(held.withTime));
    EXPECT_EQ(albumIds(PhotoAlbumManager::getCachedAlbumPhotoList(grown, 0)), albumIds(held.withTime));
}

TEST_F(AlbumManagerTest, ASecondFirstPageLoadCancelsTheFirst) {
    const std::int64_t first = createAlbum("One");
    loadAlbums(*albums_);
    createAlbum("Two");   // known in memory now; the list below is read from the service again
    ASSERT_EQ(currentAlbums(*albums_).size(), 2u);
    CAReqCreateAlbum third{.name = "Three", .memo = std::nullopt};
    Arrivals<int> made;
    CACreateAlbumBlock().createAlbum(third, [&](auto, const CloudAPIError&) { made.put(1); });
    ASSERT_TRUE(made.waitFor(1));

    emulator().holdAnswers(kListAlbumPath, true);
    auto earlier = std::make_shared<Arrivals<AlbumAnswer>>();
    auto later = std::make_shared<Arrivals<AlbumAnswer>>();
    albums_->queryPhotoAlbumList(30, true, collectAlbums(earlier));
    ASSERT_TRUE(waitHeld(kListAlbumPath, 1));   // its exchange has begun
    albums_->queryPhotoAlbumList(30, true, collectAlbums(later));

    ASSERT_TRUE(earlier->waitFor(1));
    const AlbumAnswer cancelled = earlier->items()[0];
    EXPECT_EQ(cancelled.code, CloudAPIError::kUserCancelled);
    EXPECT_FALSE(cancelled.received);
    ASSERT_TRUE(cancelled.all);
    EXPECT_EQ(cancelled.all->size(), 2u);   // unchanged
    EXPECT_TRUE(albumNamed(cancelled.all, first));

    emulator().holdAnswers(kListAlbumPath, false);
    emulator().releaseHeldRequests();
    ASSERT_TRUE(later->waitFor(1));
    EXPECT_EQ(later->items()[0].code, 0);
    EXPECT_EQ(later->items()[0].all->size(), 3u);
    EXPECT_EQ(earlier->size(), 1u);
}

TEST_F(AlbumManagerTest, FirstPageFromCacheOrWithoutNetwork) {
    // No network and no cache: nothing, with 3003.
    setNetwork(platform::NetworkStatus::NotReachable);
    const AlbumAnswer offline = loadAlbums(*albums_, false);
    EXPECT_EQ(offline.code, CloudAPIError::kNoNetwork);
    EXPECT_FALSE(offline.all);
    EXPECT_TRUE(currentAlbums(*albums_).empty());
    setNetwork(platform::NetworkStatus::ReachableViaWiFi);

    const std::int64_t id = createAlbum("Cached");   // the cache now holds it and is fresh
    auto fresh = PhotoAlbumManager::create();
    emulator().clearRequests();
    const AlbumAnswer cached = loadAlbums(*fresh, false);
    EXPECT_EQ(cached.code, 0);
    ASSERT_TRUE(cached.all && cached.received);
    EXPECT_EQ(cached.all->size(), 1u);
    EXPECT_TRUE(albumNamed(cached.received, id));
    EXPECT_TRUE(logged(kListAlbumPath).empty());

    // Stale after 1800 s: the service is asked.
    advanceAndRun(PhotoAlbumManager::kCacheLifetime + 1);
    loadAlbums(*fresh, false);
    EXPECT_EQ(logged(kListAlbumPath).size(), 1u);
    // A page size under 30 reaches the block but leaves the list and the cache alone.
    createAlbum("Another");
    const AlbumAnswer small = loadAlbums(*fresh, true, 20);
    EXPECT_EQ(small.received->size(), 2u);
    EXPECT_EQ(small.all->size(), 1u);
    EXPECT_EQ(PhotoAlbumManager::getCachedAlbumList()->size(), 2u);   // as the creation left it
}

TEST_F(AlbumManagerTest, FurtherPagesFollowTheHeldCountOrResynchronise) {
    struct Case {
        int held;
        std::string pageNum, pageSize;
    };
    const auto photos = addPhotos(31, at(2016, 5, 3));
    for (const Case& one : {Case{30, "2", "30"}, Case{29, "1", "60"}}) {
        SCOPED_TRACE(one.held);
        const std::int64_t album = createAlbum("Album " + std::to_string(one.held));
        addOnService(album, std::vector<std::int64_t>(photos.begin(), photos.begin() + one.held));
        ASSERT_EQ(loadPhotos(album).withTime->size(), static_cast<std::size_t>(one.held));
        emulator().clearRequests();
        auto heard = std::make_shared<Arrivals<PhotosAnswer>>();
        albums_->queryMoreAlbumPhotoList(album, 2, 30, 0, collectPhotos(heard));
        ASSERT_TRUE(heard->waitFor(1));
        const auto sent = logged(kListAlbumFilePath);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].param("pageNum"), one.pageNum);
        EXPECT_EQ(sent[0].param("pageSize"), one.pageSize);
        EXPECT_EQ(heard->items()[0].withTime->size(), static_cast<std::size_t>(one.held));   // nothing more there
    }
}

TEST_F(AlbumManagerTest, ManagersOfOneUserKeepEachOthersCacheChanges) {
    const std::int64_t a = createAlbum("A"), b = createAlbum("B");
    auto other = PhotoAlbumManager::create();
    loadAlbums(*albums_);
    loadAlbums(*other);
    Arrivals<std::int64_t> heard;
    const auto done = [&](AlbumList, std::optional<CloudAPIError> error) { heard.put(error ? error->code : 0); };
    albums_->modifyAlbumInfo({.albumId = a, .name = "A renamed"}, done);
    other->modifyAlbumInfo({.albumId = b, .memo = "described"}, done);
    ASSERT_TRUE(heard.waitFor(2));
    const auto cached = PhotoAlbumManager::getCachedAlbumList();
    ASSERT_TRUE(albumNamed(cached, a) && albumNamed(cached, b));
    EXPECT_EQ(albumNamed(cached, a)->name, "A renamed");
    EXPECT_EQ(albumNamed(cached, b)->memo, "described");
    EXPECT_EQ(albumNamed(cached, b)->name, "B");

    // A block's list is a copy: changing it changes nothing held.
    AlbumList copy = currentAlbums(*albums_);
    albumNamed(copy, a)->name = "scribbled";
    EXPECT_EQ(albumNamed(currentAlbums(*albums_), a)->name, "A renamed");
}

TEST_F(AlbumManagerTest, CreatingAndModifyAnswersCanBeWrapped) {
    using platform::Interceptors;
    auto heard = std::make_shared<Arrivals<std::string>>();
    const auto create = Interceptors::install<void(PhotoAlbumManager&, const CAReqCreateAlbum&, PhotoAlbumManager::CreateAlbumBlock)>(
        "PhotoAlbumManager", "PhotoAlbumManager::createAlbum", Interceptors::Scope::ExactClass,
        [heard](PhotoAlbumManager& self, const CAReqCreateAlbum& request, PhotoAlbumManager::CreateAlbumBlock block,
                const auto& next) {
            heard->put("create " + request.name.value_or(""));
            next(self, request, std::move(block));
        });
    const auto modify = Interceptors::install<void(PhotoAlbumManager&, const CloudAPIError&, const CAModifyAlbumInfoRequest&,
                                                   const PhotoAlbumManager::AlbumsErrorBlock&)>(
        "PhotoAlbumManager", "PhotoAlbumManager::processModifyAlbumResponse", Interceptors::Scope::ExactClass,
        [heard](PhotoAlbumManager& self, const CloudAPIError& error, const CAModifyAlbumInfoRequest& request,
                const PhotoAlbumManager::AlbumsErrorBlock& block, const auto& next) {
            heard->put("modified " + request.name.value_or("") + " " + std::to_string(error.code));
            next(self, error, request, block);
        });
    const std::int64_t id = createAlbum("Wrapped");
    Arrivals<int> done;
    albums_->modifyAlbumInfo({.albumId = id, .name = "Unwrapped"}, [&](AlbumList, auto) { done.put(1); });
    const bool answered = done.waitFor(1);
    Interceptors::remove(create);
    Interceptors::remove(modify);
    ASSERT_TRUE(answered);
    EXPECT_EQ(heard->items(), (std::vector<std::string>{"create Wrapped", "modified Unwrapped 0"}));
    EXPECT_EQ(albumNamed(currentAlbums(*albums_), id)->name, "Unwrapped");   // the operations still ran
}

}  // namespace
}  // namespace timelinetest
