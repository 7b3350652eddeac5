/*
 * Checks how file extensions become media types and how those types steer system folders and list
 * filters. The first two tests parse small documents straight into a table, with no helper or
 * worker involved. The fixture tests go through a FileSystemHelper whose table has been loaded by
 * its worker, and move from plain names to records and then to lists. Throughout, a type set on
 * the record itself comes before the one its name would give.
 */
#include <gtest/gtest.h>

#include "storage/FileSystemHelper.h"
#include "storage/MediaTypeTable.h"
#include "storage/file_list_test_support.h"

namespace {

using filelisttest::record;

TEST(MediaTypeTableTest, ReadsTypesAndPreviewListAsWritten) {
    const auto table = MediaTypeTable::parse(R"(<root>
        <type value="1"> jpg,png
        </type>
        <group><type value="2">mp3,png</type></group>
        <type>wav</type>
        <type value="9">big</type>
        <type value="6">zip, rar</type>
        <type value="4">PDF</type>
        <onlineType name="other">txt</onlineType>
        <onlineType name="preview">doc</onlineType>
        <onlineType name="preview">pdf,docx</onlineType>
    </root>)");
    // The checks below dereference the table, so a failed parse has to end the test here.
    ASSERT_TRUE(table);
    struct Case {
        const char* extension;
        std::int64_t mediaType;
    };
    const Case cases[] = {
        {"jpg", 1},   // trimmed at both ends of the element's text
        {"png", 2},   // a later item replaces an earlier one, wherever the element stands
        {"mp3", 2},
        {"wav", 0},   // no "value": skipped
        {"big", 0},   // above 6
        {"zip", 6},
        {"rar", 0},   // the items themselves are not trimmed: " rar"
        {" rar", 6},
        {"pdf", 0},   // entries compare exactly
        {"", 0},
    };
    // The extension is printed on failure to tell which row broke, as the loop carries on past a
    // mismatch.
    for (const Case& c : cases) EXPECT_EQ(table->mediaTypeOfExtension(c.extension), c.mediaType) << c.extension;
    EXPECT_TRUE(table->canPreviewExtension("docx"));   // the last "preview" element wins
    EXPECT_FALSE(table->canPreviewExtension("doc"));
    EXPECT_FALSE(table->canPreviewExtension("txt"));
}

TEST(MediaTypeTableTest, NoDocumentNoTable) {
    EXPECT_FALSE(MediaTypeTable::parse("not xml"));
    EXPECT_FALSE(MediaTypeTable::parse(""));
    const auto bare = MediaTypeTable::parse("<root/>");
    ASSERT_TRUE(bare);   // a document without entries gives an empty table and no preview list
    EXPECT_EQ(bare->mediaTypeOfExtension("jpg"), 0);
    EXPECT_FALSE(bare->canPreviewExtension("pdf"));
}

class MediaTypeTest : public ::testing::Test {
protected:
    // Waiting here keeps a lookup from running before the table is there.
    MediaTypeTest() { filelisttest::drainWorker(helper_); }   // the table loads on the worker at start
    FileSystemHelper helper_;
};

TEST_F(MediaTypeTest, LooksUpTheLowerCaseExtensionOfTheName) {
    struct Case {
        const char* name;
        std::int64_t mediaType;
    };
    // Case in the name does not matter. "README" and ".jpg" count as having no extension, and
    // "notes.unknown" has one without an entry, so all three give 0.
    const Case cases[] = {
        {"Photo.JPG", 1}, {"photo.jpg", 1}, {"song.mp3", 2}, {"clip.MP4", 3}, {"report.pdf", 4},
        {"index.html", 5}, {"backup.tar.gz", 6}, {"README", 0}, {".jpg", 0}, {"notes.unknown", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(helper_.getFileMediaTypeByName(c.name), c.mediaType) << c.name;
    EXPECT_TRUE(helper_.canOnlinePreviewWithName("Slides.PPTX"));
    EXPECT_FALSE(helper_.canOnlinePreviewWithName("photo.jpg"));
    EXPECT_FALSE(helper_.canOnlinePreviewWithName(""));
}

// The same name gives two results: with its own type 3 "song.mp3" belongs to the video folder, and
// without one the extension decides, giving 2 and the music folder.
TEST_F(MediaTypeTest, ARecordsOwnMediaTypeWins) {
    auto video = record(1, "song.mp3");
    video->mediaType = 3;
    EXPECT_EQ(helper_.getFileMediaType(*video), 3);
    EXPECT_EQ(helper_.getFileSystemFolderId(*video), kVideoFolderId);
    const auto song = record(2, "song.mp3");
    EXPECT_EQ(helper_.getFileMediaType(*song), 2);
    EXPECT_EQ(helper_.getFileSystemFolderId(*song), kMusicFolderId);

    // Types 5 and 0 have no system folder, which is reported as -1.
    const std::pair<std::int64_t, std::int64_t> folders[] = {
        {1, kPictureFolderId}, {2, kMusicFolderId}, {3, kVideoFolderId}, {4, kDocumentFolderId}, {5, -1}, {0, -1}};
    for (const auto& [mediaType, folder] : folders)
        EXPECT_EQ(FileSystemHelper::getListMediaFilesSystemFolderId(mediaType), folder) << mediaType;
}

TEST_F(MediaTypeTest, FiltersKeepTheOrder) {
    auto starred = record(1, "a.txt");
    starred->starLabel = 1;
    auto typedPicture = record(2, "b.txt");
    typedPicture->mediaType = 1;
    auto namedPicture = record(3, "c.PNG");
    auto starredPicture = record(4, "d.jpg");
    starredPicture->starLabel = 1;
    auto typedMusic = record(5, "e.jpg");
    typedMusic->mediaType = 2;
    const CAFileList list{starred, typedPicture, namedPicture, starredPicture, typedMusic};

    // Filter 8 selects by star label and ignores the media type, so "a.txt" and "d.jpg" pass.
    EXPECT_EQ(filelisttest::idsOf(helper_.filterFileList(list, 8)), (std::vector<std::int64_t>{1, 4}));
    // Record 2 passes by its own type although it is named "b.txt", and 3 and 4 by their
    // extensions. Record 5 is named "e.jpg" but stays out because its own type is 2.
    EXPECT_EQ(filelisttest::idsOf(helper_.filterFileList(list, 1)), (std::vector<std::int64_t>{2, 3, 4}));
    EXPECT_EQ(filelisttest::idsOf(helper_.filterFileList(list, 2)), (std::vector<std::int64_t>{5}));
}

}  // namespace
