// Opening files that are not photos: the preview screen each list and media type gets (with its
// icon and title), documents of the user's own folders and videos handed to the media player
// manager, finished uploads opened from their local files, and a document tapped in a list.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <typeinfo>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "files/FileSystemManager.h"
#include "storage/FileSystemHelper.h"
#include "transfer/engine/UploadObject.h"
#include "media/screens/MediaPlayManager.h"
#include "transfer/screens/MediaOpenManager.h"
#include "viewer_support.h"
#include "viewers/PhotoViewerFactory.h"
#include "viewers/PreviewDocumentController.h"
#include "viewers/PreviewDocumentVariants.h"

namespace viewertest {
namespace {

// Fills in three fields and leaves the media type unset, so a test using this record shows what
// the dispatcher makes of the name, the folder and the group space. A groupSpace of 0 stands for a
// file outside a group space, and 3 is what the table below uses for one inside.
std::shared_ptr<CARespFile> modDocFile(std::int64_t id, const std::string& name, std::int64_t groupSpace = 0) {
    auto file = std::make_shared<CARespFile>();
    file->fileId = id;
    file->fileName = name;
    file->groupSpaceId = groupSpace;
    return file;
}

class MediaOpenDocumentsTest : public ViewerWindowFixture {
protected:
    void SetUp() override {
        ViewerWindowFixture::SetUp();
        // The records from modDocFile carry no media type, so a.doc and x.bin differ just by their
        // names. The type table is therefore loaded before a test opens anything.
        FileSystemManager::instance().helper()->loadMediaTypeOnThread();
        PhotoViewerFactory::install();
        // The handler captures this and writes into played_, so it must not outlive the fixture.
        // TearDown clears it for that reason.
        MediaOpenManager::setMediaPlayHandler([this](const MediaOpenManager::MediaPlayOpening& opening) {
            played_.push_back(opening);
        });
    }
    void TearDown() override {
        PhotoViewerFactory::uninstall();
        MediaOpenManager::setMediaPlayHandler(nullptr);
        ViewerWindowFixture::TearDown();
    }
    // What the media player manager was asked to open.
    std::vector<MediaOpenManager::MediaPlayOpening> played_;
    // The openings the dispatcher asks the preview factory for, in place of the installed one.
    void recordOpenings() {
        // The factory shares ownership of the vector instead of capturing this, so it can still be
        // called safely for as long as it stays installed. The blank controller it returns gives
        // the dispatcher a screen to show without building a real preview.
        auto openings = std::make_shared<std::vector<MediaOpenManager::PreviewOpening>>();
        recorded_ = openings;
        MediaOpenManager::setPreviewFactory([openings](const MediaOpenManager::PreviewOpening& opening) {
            openings->push_back(opening);
            return std::make_shared<platform::ui::ViewController>();
        });
    }
    // Null until recordOpenings() has run, so a test must call that before reading it.
    std::shared_ptr<std::vector<MediaOpenManager::PreviewOpening>> recorded_;
};

TEST_F(MediaOpenDocumentsTest, PhonePicksThePreviewByFolderAndMediaType) {
    useDevice(false);
    recordOpenings();
    using Kind = MediaOpenManager::PreviewKind;
    // One row is one opening. The folder goes in as the sixth argument and the group space through
    // the record; the other arguments are the same for all rows, so a differing result comes from
    // the name, the folder or the group space.
    struct Case {
        const char* name;
        std::int64_t folder;
        std::int64_t groupSpace;
        std::optional<Kind> kind;   // none: handed to the media player manager
        // Whether the opening must carry a title, which then has to equal the file name. Within
        // ShareManger this depends on the file: x.bin in -10003 has one, a.doc in -30000 has none.
        bool titled;
        std::int64_t iconFolder;
    } cases[] = {
        {"a.doc", 0, 0, std::nullopt, false, 0},           // own folder: to the player manager
        {"x.bin", 0, 0, Kind::Plain, true, 0},             // any other kind: the preview at once
        {"a.doc", -30000, 0, Kind::ShareManger, false, -30000},   // a share-list document: no title
        {"x.bin", -10003, 0, Kind::ShareManger, true, -10003},
        {"a.doc", -1, 0, Kind::ShareManger, false, -1},
        {"a.doc", -10, 0, Kind::Security, true, -10},
        {"page.html", 0, 3, Kind::GroupSpace, true, 0},
        {"a.doc", 5, 3, Kind::GroupSpace, true, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(c.folder));
        // Both recorders start empty for each row, because the checks below expect exactly one
        // entry in one of them and none in the other.
        recorded_->clear();
        played_.clear();
        const auto file = modDocFile(9, c.name, c.groupSpace);
        MediaOpenManager::openPreviewWithIndexPath(file, {file}, navigation, 4, -2, c.folder, "icon");
        if (!c.kind) {
            ASSERT_EQ(played_.size(), 1u);
            EXPECT_EQ(played_[0].mediaType, 4);
            EXPECT_EQ(played_[0].fileList, std::vector<std::shared_ptr<CARespFile>>{file});
            EXPECT_EQ(played_[0].navigation, navigation);
            EXPECT_TRUE(recorded_->empty());
            continue;
        }
        EXPECT_TRUE(played_.empty());
        ASSERT_EQ(recorded_->size(), 1u);
        const auto& opening = recorded_->front();
        // Rows without a kind have already left through continue, so value_or yields the row's own
        // kind here and its fallback is not reached.
        EXPECT_EQ(opening.kind, c.kind.value_or(Kind::Plain));
        EXPECT_EQ(opening.respFile, file);
        EXPECT_FALSE(opening.isOnlineContent);
        EXPECT_EQ(opening.title.has_value(), c.titled);
        if (opening.title) {
            EXPECT_EQ(*opening.title, c.name);
        }
        // The expected icon comes from the same manager, so this checks which folder id was used
        // for the lookup and not what the icon looks like.
        EXPECT_EQ(opening.fileIcon, FileSystemManager::instance().getIconWithFile(*file, c.iconFolder));
    }
    // A video goes to the player manager, which pushes nothing here.
    recorded_->clear();
    played_.clear();
    const auto video = modDocFile(10, "v.mp4");
    MediaOpenManager::openPreviewWithIndexPath(video, {video}, navigation, 4, -2, 0, "icon");
    EXPECT_TRUE(recorded_->empty());
    ASSERT_EQ(played_.size(), 1u);
    // The call passes 4 just as the document rows do, yet the recorded type is 3. The media type
    // thus follows the file, not that argument.
    EXPECT_EQ(played_[0].mediaType, 3);
    EXPECT_EQ(played_[0].fileList, std::vector<std::shared_ptr<CARespFile>>{video});
}

TEST_F(MediaOpenDocumentsTest, UploadsOpenTheUploadedPreviewOrThePlayerOnPhonesOnly) {
    useDevice(false);
    const auto doc = UploadObject::initWithURL("file:///tmp/up/r.doc", -11, nullptr);
    const auto bin = UploadObject::initWithURL("file:///tmp/up/x.bin", -11, nullptr);
    const auto video = UploadObject::initWithURL("file:///tmp/up/v.mp4", -11, nullptr);
    const auto song = UploadObject::initWithURL("file:///tmp/up/s.mp3", -11, nullptr);
    const std::vector<std::shared_ptr<UploadObject>> uploads{doc, bin, video, song};
    for (const auto& upload : {doc, bin}) {
        MediaOpenManager::openPreviewWithUpload(upload, uploads, navigation, 3, -30001, -30001, "icon");
        // The cast gives null both for a different screen and for an empty result, so ASSERT_NE
        // covers the two cases before screen is used.
        const auto screen = std::dynamic_pointer_cast<Uploaded_PreviewDocumentController>(navigation->topViewController());
        ASSERT_NE(screen, nullptr) << upload->fileName();
        EXPECT_EQ(screen->uploadObj, upload);
        // The screen is popped before the next upload opens. Otherwise the top controller could
        // still be the previous upload's screen, and the count of 1 further down would not hold.
        navigation->popViewController(false);
        ui.advance(1);
    }
    MediaOpenManager::openPreviewWithUpload(video, uploads, navigation, 3, -30001, -30001, "icon");
    MediaOpenManager::openPreviewWithUpload(song, uploads, navigation, 3, -30001, -30001, "icon");
    ui.advance(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    // Two uploads were opened but one request is expected: the song neither pushes a screen nor
    // reaches the player manager.
    ASSERT_EQ(played_.size(), 1u);
    // All four uploads were passed in, but the player gets a list with the video alone. It travels
    // in uploadList, and fileList stays empty.
    EXPECT_EQ(played_[0].uploadList, std::vector<std::shared_ptr<UploadObject>>{video});
    EXPECT_TRUE(played_[0].fileList.empty());
    EXPECT_EQ(played_[0].mediaType, 3);

    // The same document that pushed a screen on the phone leaves the stack at its root controller
    // on the tablet.
    useDevice(true);
    MediaOpenManager::openPreviewWithUpload(doc, uploads, navigation, 3, -30001, -30001, "icon");
    ui.advance(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(MediaOpenDocumentsTest, ADocumentOfTheUserOpensThePreviewScreenTitledWithItsName) {
    useDevice(false);
    // Takes the place of the handler set in SetUp, so this opening runs through the real manager
    // to a real screen and played_ records nothing.
    installMediaPlayManager();   // the media play manager in place of the recording
    const auto file = remoteFile("small.jpg");
    // The emulator's picture record is turned into a document by changing its name and type. The 4
    // is the type the recorded document openings show above.
    file->fileName = "report.doc";
    file->mediaType = 4;
    MediaOpenManager::openPreviewWithIndexPath(file, {file}, navigation, -11, -11, -11, "icon");
    ui.advance(1);
    const auto screen = std::dynamic_pointer_cast<PreviewDocumentController>(navigation->topViewController());
    ASSERT_NE(screen, nullptr);
    const auto& shown = *screen;
    // The cast above would also accept a subclass. typeid on a reference gives the object's actual
    // class, so this line rules out the preview variants.
    EXPECT_EQ(typeid(shown), typeid(PreviewDocumentController));
    EXPECT_EQ(screen->respFile, file);
    EXPECT_EQ(screen->title(), "report.doc");
    // The file was opened with -11 in all three number arguments, but the icon must be the one
    // looked up for folder 0.
    EXPECT_EQ(screen->givenFileIcon(), FileSystemManager::instance().getIconWithFile(*file, 0));
    // The manager holds the navigation until its next request: an empty one lets this test's screens go.
    MediaPlayManager::instance().showFromRect({}, nullptr, {}, 0, nullptr);
}

}  // namespace
}  // namespace viewertest
