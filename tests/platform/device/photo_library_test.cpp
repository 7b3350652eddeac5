/*
 * Builds a photo folder on disk in a sandbox and checks what the library reads from it: groups,
 * stable addresses, dates, lookups by address and raw file bytes. SetUp lays out the same small
 * folder for each fixture test, and the tests then add, rewrite or remove files before reading
 * again. groups() is called directly, while lookups answer through callbacks on another thread, so
 * their results come back through a Handoff that the test waits on. The default time zone is state
 * outside the fixture, so the tests that change it save it first and put it back after reading.
 */
#include "platform/device/photo_library.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <future>
#include <map>
#include <regex>
#include <string>

#include <libexif/exif-data.h>

#include "platform/foundation/date.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "support/hang_guard.h"
#include "support/sandbox_fixture.h"

using namespace platform;

namespace {

// The start and end markers of a JPEG, with an EXIF block holding DateTimeOriginal between them
// when a date is given. The library reads no more of a JPEG than that.
Data jpegBytes(const char* dateTimeOriginal = nullptr) {
    Data bytes{0xFF, 0xD8};
    if (dateTimeOriginal) {
        ExifData* exif = exif_data_new();
        ExifEntry* entry = exif_entry_new();
        // The entry must belong to an IFD before it is initialized: libexif ignores
        // exif_entry_initialize for an entry without a parent. For this tag the call then
        // allocates the 20 bytes that the copy below fills.
        exif_content_add_entry(exif->ifd[EXIF_IFD_EXIF], entry);
        exif_entry_initialize(entry, EXIF_TAG_DATE_TIME_ORIGINAL);
        // EXIF dates are 19 characters plus the terminating zero, so a shorter string than
        // "2014:05:06 07:08:09" would make this read past its end.
        std::memcpy(entry->data, dateTimeOriginal, 20);
        unsigned char* block = nullptr;
        unsigned int size = 0;
        exif_data_save_data(exif, &block, &size);
        // A JPEG segment length counts its own two bytes but not the marker, and is stored high
        // byte first. A block of 300 bytes gives 302, written as 0x01 0x2E.
        const unsigned length = size + 2;
        bytes.insert(bytes.end(), {0xFF, 0xE1, std::uint8_t(length >> 8), std::uint8_t(length & 0xFF)});
        bytes.insert(bytes.end(), block, block + size);
        // libexif allocates the saved block and leaves it to the caller to free.
        std::free(block);
        // Adding the entry gave the IFD its own reference, so this drops just the one from
        // exif_entry_new; the entry itself goes with the data below.
        exif_entry_unref(entry);
        exif_data_unref(exif);
    }
    bytes.insert(bytes.end(), {0xFF, 0xD9});
    return bytes;
}

// Dereferences the parsed result unchecked, so the text must match the pattern, including its
// zone: "Z" or an offset such as "+08:00".
Date isoDate(const char* text) { return *DateFormatter("yyyy-MM-dd'T'HH:mm:ssXXX", "en_US_POSIX").date(text); }

class PhotoLibraryTest : public SandboxFixture {
protected:
    // The sidecar dates set the order the tests index by: beach.png (2014), IMG_0001.JPG (2015),
    // clip.MOV (2016). The hidden file, the hidden folder and notes.txt are there to be left out.
    // Extensions mix upper and lower case on purpose, as addresses are checked for the upper-case
    // form.
    void SetUp() override {
        folder = home() + "/Photos";
        ASSERT_TRUE(fs::createDirectory(folder + "/Trip"));
        ASSERT_TRUE(fs::createDirectory(folder + "/.thumbnails"));
        write("IMG_0001.JPG", jpegBytes());
        writeText("IMG_0001.JPG.json", R"({"date": "2015-06-01T08:30:00+08:00"})");
        write("Trip/beach.png", Data(300, 7));
        writeText("Trip/beach.png.json", R"({"date": "2014-01-01T00:00:00Z"})");
        write("Trip/clip.MOV", Data(10, 1));
        writeText("Trip/clip.MOV.json", R"({"date": "2016-02-03T04:05:06Z", "duration": 12.5})");
        write(".hidden.jpg", jpegBytes());
        write(".thumbnails/t.jpg", jpegBytes());
        write("notes.txt", Data(3, 'x'));
    }

    void write(const std::string& name, const Data& bytes) { ASSERT_TRUE(fs::writeAtomically(folder + "/" + name, bytes)); }
    void writeText(const std::string& name, std::string_view text) {
        ASSERT_TRUE(fs::writeAtomically(folder + "/" + name, text));
    }

    // Turns the callback lookup into a blocking call. The callback holds its own copy of the
    // handoff, and a null asset is a valid answer meaning "not found", whereas the error callback
    // fails the test.
    std::shared_ptr<const Asset> lookUpAsset(const PhotoLibrary& library, const std::string& url) {
        const testsupport::Handoff<std::shared_ptr<const Asset>> answer;
        library.assetForURL(
            url,
            [&, answer](std::shared_ptr<const Asset> asset) {
                // Written before the handoff is set, so the test reads it only after get() has
                // returned.
                answeredOnMain = RunLoop::isMainThread();
                answer.set(std::move(asset));
            },
            [&](const Error&) { ADD_FAILURE() << "failure for " << url; });
        return answer.get();
    }

    std::string folder;
    // Starts as true so that a check for false can pass only if a callback really ran off the main
    // thread.
    bool answeredOnMain = true;
};

TEST_F(PhotoLibraryTest, GroupsHoldTheFolderAssetsWithStableAddresses) {
    PhotoLibrary library(folder);
    const auto groups = library.groups();
    ASSERT_EQ(groups.size(), 2u);
    const auto& saved = *groups[0];
    const auto& trip = *groups[1];
    EXPECT_EQ(saved.name, "Camera Roll");
    EXPECT_EQ(saved.type, AssetsGroup::SavedPhotos);
    EXPECT_EQ(trip.name, "Trip");
    EXPECT_EQ(trip.type, AssetsGroup::Album);
    const std::regex uuid("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    EXPECT_TRUE(std::regex_match(saved.persistentID, uuid)) << saved.persistentID;
    EXPECT_EQ(saved.url, "assets-library://group/?id=" + saved.persistentID);
    EXPECT_NE(saved.persistentID, trip.persistentID);

    // Every asset is in the saved photos, oldest first; hidden files, sidecars and other files are not.
    ASSERT_EQ(saved.assets.size(), 3u);
    // Both Trip files appear here and again in the saved photos; the comparisons below are of
    // pointers, so the two groups must share one asset object rather than hold equal copies.
    ASSERT_EQ(trip.assets.size(), 2u);
    const auto& beach = saved.assets[0];
    const auto& photo = saved.assets[1];
    const auto& clip = saved.assets[2];
    EXPECT_EQ(trip.assets[0], beach);
    EXPECT_EQ(trip.assets[1], clip);
    // The extension is upper case in both places of the address, and the identifier takes 36
    // characters, hyphens included.
    const std::regex jpg(R"(assets-library://asset/asset\.JPG\?id=([0-9A-F-]{36})&ext=JPG)");
    EXPECT_TRUE(std::regex_match(photo->url, jpg)) << photo->url;
    EXPECT_NE(beach->url.find("asset.PNG?id="), std::string::npos);
    EXPECT_NE(clip->url.find("&ext=MOV"), std::string::npos);
    EXPECT_EQ(photo->type, Asset::Type::Photo);
    EXPECT_EQ(clip->type, Asset::Type::Video);
    EXPECT_EQ(clip->duration, 12.5);
    EXPECT_FALSE(photo->duration);
    // The sidecar says 08:30 at +08:00, which is the instant 00:30 UTC.
    EXPECT_EQ(photo->date, isoDate("2015-06-01T00:30:00Z"));

    // Another library over the same folder gives the same addresses.
    const auto again = PhotoLibrary(folder).groups();
    EXPECT_EQ(again[0]->assets[1]->url, photo->url);
    EXPECT_EQ(again[1]->url, trip.url);
}

TEST_F(PhotoLibraryTest, DatesComeFromTheSidecarThenExifThenTheFile) {
    const std::string zone = defaultTimeZone();
    // An EXIF date carries no zone here, so the default zone decides which instant it means. It
    // must be set before groups() reads the files.
    ASSERT_TRUE(setDefaultTimeZone("Asia/Shanghai"));
    write("exif.jpg", jpegBytes("2014:05:06 07:08:09"));
    write("sidecar-wins.jpg", jpegBytes("2014:05:06 07:08:09"));
    writeText("sidecar-wins.jpg.json", R"({"date": "2010-01-01T00:00:00Z"})");
    write("plain.gif", Data(4, 0));
    std::map<std::string, Date> dates;
    // Held in a variable because looping straight over a member of the temporary result would
    // leave the loop with a destroyed vector.
    const auto groups = PhotoLibrary(folder).groups();
    for (const auto& asset : groups[0]->assets)
        dates[asset->defaultRepresentation->filename] = asset->date;
    setDefaultTimeZone(zone);
    EXPECT_EQ(dates["exif.jpg"], isoDate("2014-05-06T07:08:09+08:00"));
    EXPECT_EQ(dates["sidecar-wins.jpg"], isoDate("2010-01-01T00:00:00Z"));
    // With neither sidecar nor EXIF date, the file's modification time is what remains.
    EXPECT_EQ(dates["plain.gif"], fs::modificationDate(folder + "/plain.gif"));
}

TEST_F(PhotoLibraryTest, ReadingsReuseUnchangedFilesAndFollowChangedOnes) {
    const std::string zone = defaultTimeZone();
    write("exif.jpg", jpegBytes("2014:05:06 07:08:09"));
    // Searches the first group, which holds the assets of the whole folder, and returns null when
    // no file has that name. The last return spells out its type because both returns of the
    // lambda must agree.
    const auto photoOf = [&](const std::vector<std::shared_ptr<const AssetsGroup>>& groups, const std::string& name) {
        for (const auto& asset : groups[0]->assets)
            if (asset->defaultRepresentation->filename == name) return asset;
        return std::shared_ptr<const Asset>();
    };
    ASSERT_TRUE(setDefaultTimeZone("Asia/Shanghai"));
    const auto first = PhotoLibrary(folder).groups();
    const auto second = PhotoLibrary(folder).groups();
    // An unchanged file gives the same asset to every reading.
    ASSERT_TRUE(photoOf(first, "IMG_0001.JPG"));
    // Compares pointers, not contents: two separate library objects over the same folder must hand
    // out the very same asset.
    EXPECT_EQ(photoOf(second, "IMG_0001.JPG"), photoOf(first, "IMG_0001.JPG"));
    EXPECT_EQ(photoOf(second, "beach.png"), photoOf(first, "beach.png"));
    EXPECT_EQ(photoOf(second, "exif.jpg")->date, isoDate("2014-05-06T07:08:09+08:00"));

    // A new sidecar, a file written again, another zone and a removed file are each seen.
    writeText("IMG_0001.JPG.json", R"({"date": "2001-02-03T04:05:06Z"})");
    // The new content also has another length, 500 bytes instead of 300, which the size check
    // below relies on.
    write("Trip/beach.png", Data(500, 9));
    ASSERT_TRUE(fs::removeItem(folder + "/Trip/clip.MOV"));
    // exif.jpg itself stays untouched. Its 07:08:09 meant +08:00 in the earlier readings and must
    // now mean +02:00, Paris summer time, so an asset kept from before the zone change would fail
    // the last check.
    ASSERT_TRUE(setDefaultTimeZone("Europe/Paris"));
    const auto third = PhotoLibrary(folder).groups();
    setDefaultTimeZone(zone);
    EXPECT_EQ(photoOf(third, "IMG_0001.JPG")->date, isoDate("2001-02-03T04:05:06Z"));
    ASSERT_TRUE(photoOf(third, "beach.png"));
    EXPECT_EQ(photoOf(third, "beach.png")->defaultRepresentation->size, 500);
    EXPECT_FALSE(photoOf(third, "clip.MOV"));
    EXPECT_EQ(photoOf(third, "exif.jpg")->date, isoDate("2014-05-06T07:08:09+02:00"));
}

TEST_F(PhotoLibraryTest, LookupsAnswerOnTheLibraryThread) {
    PhotoLibrary library(folder);
    const auto groups = library.groups();
    // Trip is the second group, and its clip follows the older beach picture.
    const auto clip = groups[1]->assets[1];
    // Another query order or extension does not matter: the identifier does.
    const std::string id = clip->url.substr(clip->url.find("id=") + 3, 36);
    const auto found = lookUpAsset(library, "assets-library://asset/asset.MOV?ext=MOV&id=" + id);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->url, clip->url);
    EXPECT_FALSE(answeredOnMain);
    // An unknown identifier is answered with null through the result callback; the error callback
    // would fail the test inside lookUpAsset.
    EXPECT_EQ(lookUpAsset(library, "assets-library://asset/asset.JPG?id=00000000-0000-0000-0000-000000000000&ext=JPG"),
              nullptr);
    // A known identifier is not enough: the address must also have the library's scheme.
    EXPECT_EQ(lookUpAsset(library, "http://example.com/asset.JPG?id=" + id), nullptr);

    // A deleted photo is looked up as none.
    ASSERT_TRUE(fs::removeItem(folder + "/Trip/clip.MOV"));
    // The same library object is asked again, so it must notice the removal and not answer from
    // its earlier reading.
    EXPECT_EQ(lookUpAsset(library, clip->url), nullptr);

    const testsupport::Handoff<std::shared_ptr<const AssetsGroup>> group;
    library.groupForURL(groups[1]->url, [&, group](auto g) { group.set(std::move(g)); }, [](const Error&) {});
    const auto trip = group.get();
    ASSERT_TRUE(trip);
    EXPECT_EQ(trip->name, "Trip");
    EXPECT_EQ(trip->assets.size(), 1u);
}

TEST_F(PhotoLibraryTest, AnUnreadableFolderFailsTheLookup) {
    // Creating a library over a folder that does not exist succeeds. groups() then reports
    // nothing, and a lookup is where the error shows, unlike an unknown identifier in a readable
    // folder.
    PhotoLibrary library(home() + "/missing");
    EXPECT_TRUE(library.groups().empty());
    const testsupport::Handoff<Error> failed;
    library.assetForURL(
        "assets-library://asset/asset.JPG?id=X&ext=JPG", [](auto) { ADD_FAILURE() << "answered"; },
        [&, failed](const Error& error) { failed.set(error); });
    const Error error = failed.get();
    EXPECT_EQ(error.domain, kAssetsLibraryErrorDomain);
    EXPECT_EQ(error.code, kAssetsLibraryDataUnavailableError);
}

TEST_F(PhotoLibraryTest, RepresentationGivesTheFileBytes) {
    // Copies the shared pointer out of the temporary groups, which keeps the asset alive for the
    // references below.
    const auto beach = PhotoLibrary(folder).groups()[1]->assets[0];
    const auto& representation = *beach->defaultRepresentation;
    EXPECT_EQ(representation.filename, "beach.png");
    EXPECT_EQ(representation.uti, "public.png");
    EXPECT_EQ(representation.size, 300);
    EXPECT_EQ(representation.url, beach->url);

    std::uint8_t buffer[64];
    Error error;
    // Reading from offset 280 of a 300-byte file leaves 20 bytes, fewer than the buffer's 64, so
    // the count is cut to what remains.
    EXPECT_EQ(representation.getBytes(buffer, 280, &error), 20u);
    EXPECT_EQ(buffer[19], 7);
    // An offset equal to the size is the end of the file: zero bytes and no error. A negative
    // offset also gives zero bytes but sets the error, so callers need the error to tell the two
    // apart.
    EXPECT_EQ(representation.getBytes(buffer, 300, &error), 0u);
    EXPECT_EQ(error.code, 0);
    EXPECT_EQ(representation.getBytes(buffer, -1, &error), 0u);
    EXPECT_EQ(error.code, kAssetsLibraryDataUnavailableError);
}

TEST(UniformTypes, MimeTypesBothWays) {
    const std::pair<const char*, const char*> pairs[] = {
        {"public.jpeg", "image/jpeg"},          {"public.png", "image/png"},
        {"com.compuserve.gif", "image/gif"},    {"public.mpeg-4", "video/mp4"},
        {"com.apple.quicktime-movie", "video/quicktime"},
    };
    for (const auto& [uti, mime] : pairs) {
        EXPECT_EQ(mimeTypeForUTI(uti), mime);
        EXPECT_EQ(utiForMIMEType(mime), uti);
    }
    // Identifiers match whatever their case, and types outside the table give no value in either
    // direction.
    EXPECT_EQ(mimeTypeForUTI("PUBLIC.JPEG"), "image/jpeg");
    EXPECT_FALSE(mimeTypeForUTI("public.data"));
    EXPECT_FALSE(utiForMIMEType("application/pdf"));
}

}  // namespace
