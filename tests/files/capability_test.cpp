/*
 * Checks the rules that decide which operations a selection of files allows, and which icon an
 * entry shows. The selection rules are static functions over a list of entries, so those tests
 * build entries in memory and need no server or account. The icon lookups also depend on which
 * images the main bundle holds, so one fixture swaps in a small bundle and puts the old one back
 * afterwards. The last test uses the app's own bundle instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CloudAPI/Classes/CARespFile.h"
#include "files/FileSystemManager.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/file_manager.h"
#include "platform/graphics/image.h"
#include "storage/FileSystemHelper.h"
#include "support/sandbox_fixture.h"

namespace {

std::shared_ptr<CARespFile> entry(std::int64_t id, std::string name, bool isFile, std::int32_t mediaType = 0) {
    auto file = std::make_shared<CARespFile>();
    file->fileId = id;
    file->fileName = std::move(name);
    // The md5 is what makes an entry a file: folders are built without one. The media type stays 0
    // unless a test sets it, whatever the name's extension says.
    if (isFile) file->md5 = "d41d8cd98f00b204e9800998ecf8427e";
    file->mediaType = mediaType;
    return file;
}

using FSM = FileSystemManager;

TEST(CapabilityTest, SelectionRules) {
    const CAFileList none_;   // an empty selection
    const CAFileList folderAndFile{entry(5, "dir", false), entry(6, "a.txt", true)};
    const CAFileList systemFolder{entry(-12, "图片", false)};
    const CAFileList oneDocument{entry(7, "a.pdf", true, 4)};
    const CAFileList oneVideo{entry(8, "a.mp4", true, 3)};
    const CAFileList twoVideos{entry(8, "a.mp4", true, 3), entry(9, "b.mp4", true, 3)};

    // An empty selection and a missing one differ: cutting accepts the empty list but refuses
    // null. Deleting refuses even the empty list, while copying and downloading accept it.
    EXPECT_TRUE(FSM::canCutFiles(&none_));
    EXPECT_FALSE(FSM::canCutFiles(nullptr));
    EXPECT_TRUE(FSM::canCopyFiles(&none_));
    // The folder is what spoils this selection. Copying and downloading refuse it, yet the same
    // two entries may be deleted.
    EXPECT_FALSE(FSM::canCopyFiles(&folderAndFile));
    EXPECT_FALSE(FSM::canDeleteFiles(&none_));
    EXPECT_FALSE(FSM::canDeleteFiles(&systemFolder));
    EXPECT_TRUE(FSM::canDeleteFiles(&folderAndFile));
    EXPECT_TRUE(FSM::canDownload(&none_));
    EXPECT_FALSE(FSM::canDownload(&folderAndFile));
    EXPECT_FALSE(FSM::canRenameFile(&systemFolder));
    EXPECT_FALSE(FSM::canRenameFile(&folderAndFile));
    EXPECT_TRUE(FSM::canRenameFile(&oneDocument));
    EXPECT_TRUE(FSM::canShareFiles(&oneDocument));
    EXPECT_FALSE(FSM::canShareFiles(&twoVideos));
    EXPECT_FALSE(FSM::canDlnaFiles(&oneDocument));
    EXPECT_FALSE(FSM::canDlnaFiles(&twoVideos));
    // Both conditions matter: one video passes, while two videos or a single document are refused.
    EXPECT_TRUE(FSM::canDlnaFiles(&oneVideo));
    // The second argument is the folder being shown. The same document may be encrypted from
    // folder 0 but not from inside the private space, and a group space id on the entry rules it
    // out even in folder 0.
    EXPECT_FALSE(FSM::canEncryptFiles(&oneDocument, kPrivateSpaceFolderId));
    EXPECT_TRUE(FSM::canEncryptFiles(&oneDocument, 0));
    CAFileList groupFile{entry(10, "g.txt", true)};
    groupFile.front()->groupSpaceId = 77;
    EXPECT_FALSE(FSM::canEncryptFiles(&groupFile, 0));
    EXPECT_TRUE(FSM::canDecryptFiles(&oneDocument, 12345));
    EXPECT_FALSE(FSM::canDecryptFiles(&systemFolder, kPrivateSpaceFolderId));
}

TEST(CapabilityTest, StarAndGroupSpaceCodes) {
    const CAFileList two{entry(1, "a", true), entry(2, "b", true)};
    CAFileList starred{entry(3, "c.txt", true)};
    starred.front()->starLabel = 1;
    const CAFileList plainFile{entry(4, "d.txt", true)};
    CAFileList groupFolder{entry(5, "team", false)};
    groupFolder.front()->groupSpaceId = 9;
    const CAFileList folder{entry(6, "mine", false)};

    // These are codes and not yes or no: 0 offers nothing, 1 offers the star and 2 means that the
    // file already has one. Testing the result as a bool would mix up the last two.
    EXPECT_EQ(FSM::canStarLabel(&two), 0);
    EXPECT_EQ(FSM::canStarLabel(&starred), 2);
    EXPECT_EQ(FSM::canStarLabel(&plainFile), 1);
    // The same scheme for folders: a file gives 0, a folder of one's own 1, and a folder that
    // already carries a group space id 2.
    EXPECT_EQ(FSM::canCreateGroupSpace(&plainFile), 0);
    EXPECT_EQ(FSM::canCreateGroupSpace(&groupFolder), 2);
    EXPECT_EQ(FSM::canCreateGroupSpace(&folder), 1);
}

TEST(CapabilityTest, MediaTypeOfSystemFolders) {
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {-12, 1}, {-13, 3}, {-14, 2}, {-15, 4}, {-16, 7}, {-10004, 1}, {-20001, 1}, {-10005, 3}, {-20002, 3},
        {-10006, 2}, {-20003, 2}, {-10007, 4}, {-20004, 4}, {-10, 0}, {-11, 0}, {-10001, 0}, {-10002, 0},
        {-10003, 0}, {-20000, 0}, {0, 0}, {42, 0}};
    for (const auto& [folder, type] : cases) EXPECT_EQ(FSM::getMediaTypeWithSystemFolder(folder), type) << folder;

    const CAFileList files{entry(1, "a.jpg", true, 1), entry(2, "b.jpg", true, 0), entry(3, "c.jpg", true, 1)};
    // The filter goes by the media type field and keeps the order. The second entry is dropped for
    // its type 0 although its name ends in .jpg like the others.
    const CAFileList pictures = FSM::getSpecifyTypeData(1, files);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0]->fileId, 1);
    EXPECT_EQ(pictures[1]->fileId, 3);
}

// A bundle holding the real media-type table and one icon image, "icon_file_doc".
class IconTest : public SandboxFixture {
protected:
    void SetUp() override {
        // The main bundle path is shared by the whole process, so it is remembered before the
        // swap. Without restoring it, later tests would look for their images in this nearly empty
        // folder.
        original_ = platform::Bundle::main().bundlePath();
        bundle_ = platform::fs::join(home(), "bundle");
        platform::fs::createDirectory(bundle_);
        const auto png = platform::Image::fromColor(platform::Color{0, 0, 0, 1}, {2, 2}).encodePNG();
        platform::fs::writeAtomically(platform::fs::join(bundle_, "icon_file_doc.png"),
                                      std::string(png.begin(), png.end()));
        platform::Bundle::setMainPath(bundle_);
    }
    void TearDown() override { platform::Bundle::setMainPath(original_); }

private:
    std::string original_;
    std::string bundle_;
};

TEST_F(IconTest, FileIconsByExtensionThenMediaType) {
    auto& manager = FSM::instance();
    // The extension is matched without regard to case. The bundle has no image for docx itself, so
    // the lookup falls back to the document type, whereas "doc" finds its image directly.
    EXPECT_EQ(manager.getIconByName("REPORT.DOCX"), "icon_file_doc");
    EXPECT_EQ(manager.getIconByName("old.doc"), "icon_file_doc");
    // No image by that extension and none of its media type in the bundle.
    EXPECT_EQ(manager.getIconByName("movie.mp4"), "icon_file_other");
    EXPECT_EQ(manager.getIconByName("noextension"), "icon_file_other");
}

TEST_F(IconTest, FolderIcons) {
    auto& manager = FSM::instance();
    EXPECT_EQ(manager.getIconWithFile(*entry(-13, "视频", false), 0), "icon_folder_video");
    // The entry's own id wins over the folder it lies in: -13 keeps the video icon inside -12. An
    // ordinary folder such as 55 takes the icon of its parent, and the plain one when the parent
    // is 0.
    EXPECT_EQ(manager.getIconWithFile(*entry(-13, "视频", false), -12), "icon_folder_video");
    EXPECT_EQ(manager.getIconWithFile(*entry(55, "x", false), -14), "icon_folder_music");
    EXPECT_EQ(manager.getIconWithFile(*entry(55, "x", false), -16), "icon_folder_app");
    EXPECT_EQ(manager.getIconWithFile(*entry(0, "同步盘", false), -11), "icon_folder_sync");
    EXPECT_EQ(manager.getIconWithFile(*entry(-10, "私密空间", false), -11), "icon_folder_encrypt");
    EXPECT_EQ(manager.getIconWithFile(*entry(55, "x", false), 0), "icon_folder");
}

// The type icon of an audio file names a format only for that format: an MP3 file shows "MP3",
// any other audio file the plain music badge (from the app's own bundle).
TEST(FileTypeIconTest, AudioBadgeNamesMp3OnlyForMp3Files) {
    auto& manager = FSM::instance();
    // The upper-case extension still has to give the MP3 badge. In the loop below the media type 2
    // alone is enough for the music badge, even for a name without an extension.
    EXPECT_EQ(manager.getIconWithFile(*entry(7, "song.MP3", true, 2), 0), "icon_file_mp3");
    for (const char* name : {"take.wav", "voice.amr", "track.m4a", "noextension"})
        EXPECT_EQ(manager.getIconWithFile(*entry(8, name, true, 2), 0), "icon_file_music") << name;
}

}  // namespace
