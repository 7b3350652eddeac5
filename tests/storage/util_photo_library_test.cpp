/*
 * Checks how Util reads and compares the addresses of photos and albums, and how it finds the
 * objects behind them. The address tests work on text alone. The library tests share a fixture
 * that writes a photo and an album with a movie into the sandbox and opens a PhotoLibrary on that
 * folder; lookups then take an address from a known object and must lead back to it, both on the
 * main thread and on another one.
 */
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/photo_library.h"
#include "platform/foundation/file_manager.h"
#include "platform/graphics/image.h"
#include "storage/Util.h"
#include "support/sandbox_fixture.h"

namespace fs = platform::fs;

namespace {

TEST(UtilPhotoAddresses, AssetIdentifiers) {
    struct Case {
        std::optional<std::string_view> url;
        std::optional<std::string> id;
    };
    // The identifier is the value of a leading "id" parameter and ends at the next "&". Another
    // scheme, a missing query or a missing address gives none.
    for (const Case& c : {
             Case{"assets-library://asset/asset.JPG?id=1E2B-77&ext=JPG", "1E2B-77"},
             Case{"assets-library://asset/asset.MOV?id=9&ext=MOV#frag", "9"},
             Case{"assets-library://asset/asset.JPG?ext=JPG&id=1E2B-77", std::nullopt},   // "id" must come first
             Case{"assets-library://asset/asset.JPG", std::nullopt},
             Case{"file://asset/asset.JPG?id=1E2B-77&ext=JPG", std::nullopt},
             Case{std::nullopt, std::nullopt},
         })
        EXPECT_EQ(Util::getAssetIdWihtUrl(c.url), c.id) << c.url.value_or("<none>");

    // The same photo whatever the other parameters; another scheme never compares equal.
    EXPECT_TRUE(Util::assetUrl("assets-library://asset/asset.JPG?id=A1&ext=JPG",
                               "assets-library://asset/asset.PNG?id=A1&ext=PNG&size=big"));
    EXPECT_FALSE(Util::assetUrl("assets-library://asset/asset.JPG?id=A1&ext=JPG",
                                "assets-library://asset/asset.JPG?id=A2&ext=JPG"));
    const std::string other = "http://host/asset.JPG?id=A1&ext=JPG";
    // Even an address compared with itself is unequal here, because the scheme is checked before
    // the identifiers count.
    EXPECT_FALSE(Util::assetUrl(other, other));
    // Two empty identifiers do not make a match either.
    EXPECT_FALSE(Util::assetUrl("assets-library://asset/a?id=&ext=JPG", "assets-library://asset/a?id=&ext=JPG"));
    EXPECT_FALSE(Util::assetUrl(std::nullopt, std::nullopt));
}

TEST(UtilPhotoAddresses, AlbumIdentifiersAndLists) {
    const std::string album = "assets-library://group/?id=G1";
    // Unlike the identifier of an asset, this one keeps its "id=" in front; later parameters are
    // dropped, so "id=G1&filter=1" gives "id=G1".
    EXPECT_EQ(Util::persistentIdForGroupURL(album + "&filter=1"), "id=G1");
    EXPECT_EQ(Util::persistentIdForGroupURL("assets-library://group/"), std::nullopt);
    EXPECT_EQ(Util::persistentIdForGroupURL(std::nullopt), std::nullopt);
    EXPECT_TRUE(Util::isAssetsGroupUrl(album, album + "&filter=1"));
    EXPECT_FALSE(Util::isAssetsGroupUrl(album, "assets-library://group/?id=G2"));
    // Equal texts without an identifier are not the same album.
    EXPECT_FALSE(Util::isAssetsGroupUrl("assets-library://group/?", "assets-library://group/?"));
    EXPECT_FALSE(Util::isAssetsGroupUrl(album, std::nullopt));

    // Two of the four entries name the album G1, one of them with an extra parameter, so removal
    // has to go by identifier and not by equal text.
    std::vector<std::string> list{"assets-library://group/?id=G2", album, album + "&x=y", "assets-library://group/?id=G3"};
    EXPECT_TRUE(Util::findGroupUrl(album, list));
    EXPECT_FALSE(Util::findGroupUrl("assets-library://group/?id=G9", list));
    EXPECT_TRUE(Util::removeGroupUrl(album, list));   // both entries of the album go
    EXPECT_EQ(list, (std::vector<std::string>{"assets-library://group/?id=G2", "assets-library://group/?id=G3"}));
    // The result tells whether anything was removed; a second call finds nothing and leaves the
    // list as it is.
    EXPECT_FALSE(Util::removeGroupUrl(album, list));
    EXPECT_EQ(list.size(), 2u);
}

// Opens a library over a small folder and keeps one album and one photo from it as known targets
// for the lookups.
class UtilPhotoLibraryTest : public SandboxFixture {
protected:
    void SetUp() override {
        folder = home() + "/Photos";
        ASSERT_TRUE(fs::createDirectory(folder + "/Album"));
        const auto jpeg = platform::Image::fromColor(platform::Color::white(), {8, 8}).encodeJPEG(0.8);
        ASSERT_TRUE(fs::writeAtomically(folder + "/IMG_0001.JPG", jpeg));
        // Sixteen zero bytes are no real movie, so whatever is later reported about its type comes
        // from the file name.
        ASSERT_TRUE(fs::writeAtomically(folder + "/Album/clip.mov", platform::Data(16, 0)));
        library = std::make_unique<platform::PhotoLibrary>(folder);
        const auto groups = library->groups();
        // This must stop the set-up when it fails, since the next line reads the second group.
        ASSERT_EQ(groups.size(), 2u);
        album = groups[1];
        // The first group holds the photo and also the movie from the album folder.
        ASSERT_EQ(groups[0]->assets.size(), 2u);
        // The photo is picked by its type, so the order of assets within the group does not
        // matter.
        photo = groups[0]->assets[0]->type == platform::Asset::Type::Photo ? groups[0]->assets[0] : groups[0]->assets[1];
    }

    std::string folder;
    std::unique_ptr<platform::PhotoLibrary> library;
    std::shared_ptr<const platform::AssetsGroup> album;
    std::shared_ptr<const platform::Asset> photo;
};

TEST_F(UtilPhotoLibraryTest, LookupsOnTheMainThreadWaitWhileTheLoopTurns) {
    const auto found = Util::assetForURL(photo->url, library.get());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->url, photo->url);
    const auto group = Util::groupForURL(album->url, library.get());
    ASSERT_TRUE(group);
    EXPECT_EQ(group->name, "Album");

    // Deleted: none once the library has answered.
    ASSERT_TRUE(fs::removeItem(folder + "/IMG_0001.JPG"));
    // The library was opened before the file was removed, yet the lookup reports the present
    // state. The photo object itself is still held by the fixture, so its address can be used.
    EXPECT_EQ(Util::assetForURL(photo->url, library.get()), nullptr);
    EXPECT_EQ(Util::groupForURL("assets-library://group/?id=NONE", library.get()), nullptr);

    // Without a library nothing is asked.
    EXPECT_EQ(Util::groupForURL(album->url, nullptr), nullptr);
    EXPECT_EQ(Util::assetForURL(photo->url, nullptr), nullptr);

    // A library that cannot be read answers with a failure: none.
    const platform::PhotoLibrary broken(home() + "/missing");
    // A failure and an unknown address both come back as null, so callers cannot tell them apart.
    EXPECT_EQ(Util::assetForURL(photo->url, &broken), nullptr);
}

TEST_F(UtilPhotoLibraryTest, LookupsOnOtherThreadsBlockUntilAnswered) {
    // The async policy forces a separate thread; a deferred call would run inside get() on the
    // main thread and repeat the previous test.
    auto asked = std::async(std::launch::async, [&] {
        return std::pair{Util::assetForURL(photo->url, library.get()), Util::groupForURL(album->url, library.get())};
    });
    // The main thread is blocked here and does not turn its loop, so the lookups must get their
    // answers without it.
    const auto [asset, group] = asked.get();
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->url, photo->url);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->url, album->url);
}

TEST_F(UtilPhotoLibraryTest, SuffixFromTheMimeType) {
    // The suffix is the second half of the MIME type and not the file extension: image/jpeg gives
    // "jpeg" for a .JPG file, and video/quicktime gives "quicktime" for a .mov file.
    EXPECT_EQ(Util::suffixByAsset(photo), "jpeg");
    EXPECT_EQ(Util::suffixByAsset(album->assets[0]), "quicktime");
    EXPECT_EQ(Util::suffixByAsset(nullptr), std::nullopt);
    // An asset built by hand can lack parts that those from the library have.
    auto bare = std::make_shared<platform::Asset>();
    EXPECT_EQ(Util::suffixByAsset(bare), std::nullopt);   // no representation
    auto representation = std::make_shared<platform::AssetRepresentation>();
    representation->uti = "public.data";
    bare->defaultRepresentation = representation;
    EXPECT_EQ(Util::suffixByAsset(bare), std::nullopt);   // no MIME type
}

}  // namespace
