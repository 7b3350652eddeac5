// Opening photos from lists: the viewer each list's folder gets, its start page, the finished-upload
// images shown from their local addresses, and a photo tapped in a file list of the emulator.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "files/browser/FileListWorkerViewController.h"
#include "platform/ui/navigation_controller.h"
#include "shell/base/TabletDetailPane.h"
#include "files/FileSystemManager.h"
#include "transfer/engine/UploadObject.h"
#include "transfer/screens/MediaOpenManager.h"
#include "viewer_support.h"
#include "viewers/CloudPhotoBrowser.h"
#include "viewers/CloudPhotoBrowserVariants.h"
#include "viewers/PhotoViewerFactory.h"

namespace viewertest {
namespace {

// Sets just an id and a name. The name's extension decides the media type in these tests, and a
// test that needs a group-space file sets groupSpaceId afterwards.
std::shared_ptr<CARespFile> modFile(std::int64_t id, const std::string& name) {
    auto file = std::make_shared<CARespFile>();
    file->fileId = id;
    file->fileName = name;
    return file;
}

class MediaOpenDispatchTest : public ViewerWindowFixture {
protected:
    void SetUp() override {
        ViewerWindowFixture::SetUp();
        PhotoViewerFactory::install();
        // The list of requests is static and outlives a test. Clearing it here and again in
        // TearDown is what lets a test expect an exact number of requests.
        MediaOpenManager::resetRequests();
        // The media-type table loads on the file store's own thread.
        ASSERT_TRUE(waitFor([] { return FileSystemManager::instance().getFileMediaTypeByName("a.jpg") == 1; }));
    }
    void TearDown() override {
        PhotoViewerFactory::uninstall();
        MediaOpenManager::resetRequests();
        ViewerWindowFixture::TearDown();
    }
    // Also matches classes derived from CloudPhotoBrowser, so a caller that cares about the
    // variant must cast again. Null when another kind of screen is on top.
    std::shared_ptr<CloudPhotoBrowser> shownViewer() const {
        return std::dynamic_pointer_cast<CloudPhotoBrowser>(navigation->topViewController());
    }
    // Opens `chosen` of `list` from a list with that document folder; the viewer pushed, if any.
    std::shared_ptr<CloudPhotoBrowser> open(const std::shared_ptr<CARespFile>& chosen,
                                            const std::vector<std::shared_ptr<CARespFile>>& list, std::int64_t docFolder) {
        while (navigation->viewControllers().size() > 1) navigation->popViewController(false);
        // The stack was popped to its root just before, so a depth above 1 afterwards can only
        // come from this call. The folder id is fixed at 7, and docFolder goes into both system
        // folder arguments.
        MediaOpenManager::openPreviewWithIndexPath(chosen, list, navigation, 7, docFolder, docFolder, "icon");
        ui.advance(1);
        // Null stands for two outcomes: nothing was pushed, or the screen on top is not a photo
        // viewer.
        return navigation->viewControllers().size() > 1 ? shownViewer() : nullptr;
    }
};

TEST_F(MediaOpenDispatchTest, PhonePicksTheViewerByFolderAndStartsAtTheLastMatchingImage) {
    useDevice(false);
    const auto doc = modFile(1, "a.txt");
    const auto first = modFile(2, "b.jpg");
    const auto twin = modFile(3, "c.png");
    const auto again = modFile(3, "d.jpg");   // the same id as `twin`: the later one wins
    // The text and music files are there to be filtered out. The viewer's pages are then b.jpg,
    // c.png and d.jpg at 0, 1 and 2.
    const std::vector<std::shared_ptr<CARespFile>> list{doc, first, twin, modFile(4, "e.mp3"), again};

    struct Case {
        std::int64_t folder;
        const char* kind;
    };
    // The same file and list are opened with each folder, so the folder id alone accounts for the
    // different viewers.
    for (const Case& c : {Case{0, "cloud"}, Case{-10003, "share"}, Case{-10002, "share"}, Case{-30000, "notool"}}) {
        SCOPED_TRACE(c.folder);
        const auto viewer = open(twin, list, c.folder);
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(viewer->numberOfPhotos(), 3u);   // the images only, in list order
        // The chosen file's id 3 is found on pages 1 and 2, and the later match wins. So the
        // viewer opens on d.jpg although c.png was passed in.
        EXPECT_EQ(viewer->currentIndex(), 2u);
        EXPECT_EQ(viewer->respFile(), again);
        EXPECT_EQ(viewer->currentFolderId, 7);
        // The variants are tested first because any viewer returned by open() already is a
        // CloudPhotoBrowser. "cloud" is what remains when neither cast succeeds.
        const std::string kind = std::dynamic_pointer_cast<ShareManger_CloudPhotoBrowser>(viewer) ? "share"
                                 : std::dynamic_pointer_cast<NoToolCloudPhotoBrowser>(viewer)    ? "notool"
                                                                                                  : "cloud";
        EXPECT_EQ(kind, c.kind);
    }
    // A chosen image the list does not hold opens the first page.
    const auto viewer = open(modFile(99, "z.jpg"), list, 0);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->currentIndex(), 0u);

    // Private-space, group-space and activity-list images open the viewer their library installs,
    // here a marked cloud viewer.
    std::vector<MediaOpenManager::PhotoViewerKind> made;
    // The makers capture `made` by reference, so they must be taken out again before this test
    // ends. The loop further down does that by installing null for the same three kinds.
    for (const auto kind : {MediaOpenManager::PhotoViewerKind::Security, MediaOpenManager::PhotoViewerKind::GroupManager,
                            MediaOpenManager::PhotoViewerKind::SpaceFooter})
        PhotoViewerFactory::installViewerMaker(kind, [&made](const MediaOpenManager::PhotoViewerOpening& opening,
                                                             const std::vector<std::shared_ptr<BrowserPhoto>>& photos) {
            made.push_back(opening.kind);
            return std::make_shared<CloudPhotoBrowser>(photos);
        });
    // Folder -10 leads to the Security maker.
    EXPECT_NE(open(first, list, -10), nullptr);
    auto grouped = modFile(5, "g.jpg");
    // A group-space id decides before the folder does: folder 0 gave the plain cloud viewer above,
    // but here it leads to the GroupManager maker.
    grouped->groupSpaceId = 12;
    const auto group = open(grouped, {grouped}, 0);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->numberOfPhotos(), 1u);
    // Folder -1 leads to the SpaceFooter maker. The folder id 7 reaches the viewer although the
    // maker itself never sets it.
    const auto footer = open(first, list, -1);
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->currentFolderId, 7);
    EXPECT_EQ(made, (std::vector<MediaOpenManager::PhotoViewerKind>{MediaOpenManager::PhotoViewerKind::Security,
                                                                   MediaOpenManager::PhotoViewerKind::GroupManager,
                                                                   MediaOpenManager::PhotoViewerKind::SpaceFooter}));
    for (const auto kind : {MediaOpenManager::PhotoViewerKind::Security, MediaOpenManager::PhotoViewerKind::GroupManager,
                            MediaOpenManager::PhotoViewerKind::SpaceFooter})
        PhotoViewerFactory::installViewerMaker(kind, nullptr);
    // Four openings in the loop, one for the image missing from the list and three through the
    // installed makers make eight.
    EXPECT_EQ(MediaOpenManager::requests().size(), 8u);

    // Music opens the play list with the list's music files, made by the music screens' maker.
    const auto song = list[3];
    std::vector<MediaOpenManager::MusicScreenOpening> musicOpenings;
    const auto musicScreen = std::make_shared<platform::ui::ViewController>();
    // Captures the locals by reference, so the maker is reset to null right after the opening,
    // before they go out of scope.
    MediaOpenManager::setMusicScreenMaker([&](const MediaOpenManager::MusicScreenOpening& opening) {
        musicOpenings.push_back(opening);
        return musicScreen;
    });
    MediaOpenManager::openPreviewWithIndexPath(song, list, navigation, 7, -5, 0, "icon");
    ui.advance(1);
    MediaOpenManager::setMusicScreenMaker(nullptr);
    EXPECT_EQ(navigation->topViewController(), musicScreen);
    ASSERT_EQ(musicOpenings.size(), 1u);
    EXPECT_EQ(musicOpenings[0].kind, MediaOpenManager::MusicScreenKind::PlayList);
    EXPECT_EQ(musicOpenings[0].currentFile, song);
    // The list's images and its text file are left out, so the play list holds the one mp3.
    EXPECT_EQ(musicOpenings[0].receiveArray, (std::vector<std::shared_ptr<CARespFile>>{song}));
    EXPECT_EQ(musicOpenings[0].folderId, 7);
    // The call passes -5 and 0 as its two system folder arguments, and the music screen receives
    // the first of them.
    EXPECT_EQ(musicOpenings[0].systemFolderId, -5);
}

// The detail column of a tablet frame, recording what it is asked to open.
class DispatchRecordingPane : public TabletDetailPane {
public:
    // Keeps the arguments of one call as they came, so a test can compare them after the opening
    // has returned.
    struct Opened {
        std::vector<std::shared_ptr<CARespFile>> files;
        std::shared_ptr<CARespFile> curFile;
        std::int64_t folderId, systemFolderId, mediaType;
        std::string icon;
    };
    std::vector<Opened> opened;
    void openPreviewWithFiles(const std::vector<std::shared_ptr<CARespFile>>& files,
                              const std::shared_ptr<CARespFile>& curFile, std::int64_t folderId,
                              std::int64_t systemFolderId, std::int64_t mediaType, const std::string& icon) override {
        opened.push_back({files, curFile, folderId, systemFolderId, mediaType, icon});
    }
    // Required by the interface but of no interest here: the tests look only at what
    // openPreviewWithFiles was given.
    void showCurrentTipViewType() override {}
    std::shared_ptr<platform::ui::NavigationController> paneNavigation() override { return nullptr; }
};

// Set as the window's root by the test. Nothing else connects the pane to MediaOpenManager, so a
// recorded opening proves that the pane was found by way of the window.
class DispatchPaneRoot : public platform::ui::ViewController, public TabletDetailPaneOwner {
public:
    std::shared_ptr<DispatchRecordingPane> pane = std::make_shared<DispatchRecordingPane>();
    std::shared_ptr<TabletDetailPane> detailPane() const override { return pane; }
};

TEST_F(MediaOpenDispatchTest, TabletHandsEachFileToTheDetailPane) {
    useDevice(true);
    const auto root = std::make_shared<DispatchPaneRoot>();
    window->setRootViewController(root);
    const auto photo = modFile(2, "b.jpg");
    const auto song = modFile(3, "s.mp3");
    const auto doc = modFile(4, "a.doc");
    const auto video = modFile(5, "v.mp4");
    const auto other = modFile(6, "x.bin");
    const std::vector<std::shared_ptr<CARespFile>> list{photo, song, doc, modFile(7, "c.png"), video, other};
    // Each row names the files and values the pane should receive. An image brings along the
    // list's other images so that the pane can page through them, while the other kinds come
    // alone. The media types are 1 for images, 2 for music, 3 for video, 4 for documents and 0 for
    // a name that matches none of these.
    struct Case {
        std::shared_ptr<CARespFile> file;
        std::vector<std::shared_ptr<CARespFile>> files;
        std::int64_t systemFolder, mediaType;
    } cases[] = {
        {photo, {photo, list[3]}, -20, 1},   // the list's images, not photo records
        {song, {song}, -5, 2},               // the music folder
        {doc, {doc}, -20, 4},
        {video, {video}, -20, 3},
        {other, {other}, -20, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file->fileName);
        // Emptied for each case, so the size check below counts a single opening.
        root->pane->opened.clear();
        // The two system folder arguments differ, -5 and -20, so that the record shows which one
        // was handed on: -5 for music and -20 for the rest.
        MediaOpenManager::openPreviewWithIndexPath(c.file, list, navigation, 9, -5, -20, "icon.png");
        // Must be an ASSERT: front() on an empty vector is undefined.
        ASSERT_EQ(root->pane->opened.size(), 1u);
        const auto& opened = root->pane->opened.front();
        EXPECT_EQ(opened.files, c.files);
        EXPECT_EQ(opened.curFile, c.file);
        EXPECT_EQ(opened.folderId, 9);
        EXPECT_EQ(opened.systemFolderId, c.systemFolder);
        EXPECT_EQ(opened.mediaType, c.mediaType);
        EXPECT_EQ(opened.icon, "icon.png");
    }
    // A group-space image goes the same way; the rights are not passed on.
    auto grouped = modFile(8, "g.jpg");
    grouped->groupSpaceId = 4;
    root->pane->opened.clear();
    // The final `true` carries the rights. The pane's method has no parameter for them, so the
    // record has nothing to compare.
    MediaOpenManager::openGroupspacePreviewWithIndexPath(grouped, {grouped}, navigation, 9, -5, -20, "icon.png", true);
    ASSERT_EQ(root->pane->opened.size(), 1u);
    EXPECT_EQ(root->pane->opened.front().mediaType, 1);
    // On the tablet the pane takes over completely, and nothing is pushed on the navigation passed
    // in.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    // Puts the fixture's own navigation back as the window's root before TearDown runs.
    window->setRootViewController(navigation);
}

TEST_F(MediaOpenDispatchTest, FinishedUploadImagesOpenFromTheirLocalAddresses) {
    useDevice(false);
    const auto a = UploadObject::initWithURL("file:///tmp/up/a.jpg", -11, nullptr);
    const auto note = UploadObject::initWithURL("file:///tmp/up/n.txt", -11, nullptr);
    const auto b = UploadObject::initWithURL("file:///tmp/up/b.png", -11, nullptr);
    // The text file in the middle is dropped, so b.png moves from position 2 in the uploads to
    // page 1 in the viewer.
    const std::vector<std::shared_ptr<UploadObject>> uploads{a, note, b};

    MediaOpenManager::openPreviewWithUpload(b, uploads, navigation, 3, -30001, -30001, "icon");
    ui.advance(1);
    const auto viewer = std::dynamic_pointer_cast<NoToolCloudPhotoBrowser>(navigation->topViewController());
    ASSERT_NE(viewer, nullptr);
    ASSERT_EQ(viewer->numberOfPhotos(), 2u);
    EXPECT_EQ(viewer->currentIndex(), 1u);
    const auto file = viewer->getFile(1);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->fileName, "b.png");
    // The viewer's record is built from the upload: the name is the last part of its address and
    // the id stays 0.
    EXPECT_EQ(file->fileId, 0);
    // All four icon sizes point at the local file, so whichever size the viewer asks for leads to
    // the same image.
    for (const auto* url : {&file->icon600maxUrl, &file->iconLargeUrl, &file->iconMediumUrl, &file->iconSmallUrl})
        EXPECT_EQ(*url, "file:///tmp/up/b.png");
    // Back to the root alone, so that a depth of 1 in the checks below means that nothing was
    // opened.
    navigation->popViewController(false);

    // Another list's image, or any upload on a tablet, opens nothing.
    MediaOpenManager::openPreviewWithUpload(a, uploads, navigation, 3, -30000, -30000, "icon");
    ui.advance(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    useDevice(true);
    MediaOpenManager::openPreviewWithUpload(note, uploads, navigation, 3, -30001, -30001, "icon");
    // The same upload list and folder opened a viewer on the phone above, so the device alone
    // makes the difference.
    MediaOpenManager::openPreviewWithUpload(a, uploads, navigation, 3, -30001, -30001, "icon");
    ui.advance(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(MediaOpenDispatchTest, APhotoTappedInTheFileListOpensTheViewerWhichPagesAndCloses) {
    useDevice(false);
    const auto list = FileListWorkerViewController::initLoadFolder(nullptr, 0);
    navigation->pushViewController(list, false);
    ui.advance(0);
    // The rows of the emulator's root folder (the list's own loading is the file screens' business).
    list->setDataArray({remoteFile("other.jpg"), remoteFile("small.jpg")});
    list->reloadData();
    ui.advance(0.1);
    ui.advance(5);   // past any toast of the list's own loading
    ui.tap("small.jpg");
    ui.advance(1);
    const auto viewer = shownViewer();
    ASSERT_NE(viewer, nullptr);
    ASSERT_EQ(viewer->numberOfPhotos(), 2u);
    EXPECT_EQ(viewer->respFile()->fileName, "small.jpg");
    // The list was created with folder 0, yet the viewer carries -11 as its current folder.
    EXPECT_EQ(viewer->currentFolderId, -11);
    const std::uint64_t start = viewer->currentIndex();
    EXPECT_EQ(start, 1u);
    // With two pages there is one way to go from either end: a swipe to the left leads on from
    // page 0, and a swipe to the right leads back from page 1. Choosing by the start page keeps
    // the swipe meaningful even if the check above has failed.
    ui.swipe(*viewer->pagingScrollView(), start == 0 ? platform::ui::UIDriver::Direction::Left
                                                     : platform::ui::UIDriver::Direction::Right);
    ui.advance(1);
    EXPECT_NE(viewer->currentIndex(), start);
    ui.back();
    ui.advance(1);
    // Going back must uncover the same list object, which shows that the viewer was pushed on top
    // of it and did not replace it.
    EXPECT_EQ(navigation->topViewController(), list);
}

}  // namespace
}  // namespace viewertest
