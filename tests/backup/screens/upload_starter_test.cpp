// The upload starter: camera captures saved and queued, library picks queued in one batch, the
// tablet confirmation, the recorded stack put back, and the two independent instances.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "backup/screens/UIMultiImagePickerController.h"
#include "backup/screens/UploadAssetGroupSelectController.h"
#include "backup/screens/UploadAssetListWorkerViewController.h"
#include "platform/device/photo_album_writer.h"
#include "platform/foundation/notification_center.h"
#include "platform/graphics/image.h"
#include "platform/ui/detail_progress_hud.h"
#include "platform/ui/image_picker_controller.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "support/hang_guard.h"
#include "transfer/engine/TaskListFile.h"
#include "upload_fixture.h"

namespace {

using upload_fixture::UploadTest;

class UploadStarterTest : public UploadTest {
protected:
    // A small picture file outside the library, as the camera hands it over.
    std::string captureFile() {
        const std::string path = home() + "/capture.png";
        platform::Image::fromColor(platform::Color{0.9, 0.3, 0.1, 1}, {8, 8}).writePNG(path);
        return path;
    }

    std::shared_ptr<platform::ui::ImagePickerController> shownCamera() {
        settleMain();
        stage_->ui.advance(0.5);
        settleMain();
        return platform::ui::ImagePickerController::presentedCamera();
    }

    static std::vector<platform::Dictionary> infoFor(const std::vector<std::string>& urls) {
        std::vector<platform::Dictionary> info;
        for (const auto& url : urls) {
            platform::Dictionary entry;
            entry.set(platform::ui::kImagePickerMediaType, platform::Value(std::string("ALAssetTypePhoto")));
            entry.set(platform::ui::kImagePickerReferenceURL, platform::Value(url));
            info.push_back(entry);
        }
        return info;
    }
};

TEST_F(UploadStarterTest, CameraCapturesAreSavedThenQueuedForTheirDestination) {
    auto& starter = PickImageUpload::instance();
    EXPECT_FALSE(starter.takePhoto(true)) << "no camera: NO and nothing shown";
    EXPECT_EQ(platform::ui::ImagePickerController::presentedCamera(), nullptr);

    platform::Camera::setAvailable(true);
    starter.parentFolderId = 77;
    ASSERT_TRUE(starter.takePhoto(true));
    auto camera = shownCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->mediaTypes, std::vector<std::string>{platform::kMediaTypeImage});
    EXPECT_FALSE(camera->captureMovieFile(captureFile())) << "a photo-only camera records no movie";
    ASSERT_TRUE(camera->captureImageFile(captureFile()));

    // Saved into the library, then queued for this month's photo folder (unknown here: -1).
    auto tasks = queuedTasks(1);
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0]->parentFolderId(), -1);
    EXPECT_TRUE(tasks[0]->bCheckAuto());
    EXPECT_TRUE(tasks[0]->uploadToDefaultPhotoFolder());
    ASSERT_EQ(savedPhotos()->assets.size(), 1u);
    EXPECT_EQ(tasks[0]->fileURL(), savedPhotos()->assets[0]->url);
    // The starter keeps the task once the queue has taken it, on the starting thread.
    const auto url = savedPhotos()->assets[0]->url;
    EXPECT_TRUE(runMainUntil([&] { return starter.imgUploadTask(url) == tasks[0]; }));

    // A later plain capture goes to the caller's folder again; kind 0 offers photos and movies.
    ASSERT_TRUE(starter.takeMediaFromCamera(0));
    camera = shownCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->mediaTypes.size(), 2u);
    ASSERT_TRUE(camera->captureImageFile(captureFile()));
    tasks = queuedTasks(2);
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[1]->parentFolderId(), 77);
    EXPECT_FALSE(tasks[1]->uploadToDefaultPhotoFolder());
    EXPECT_TRUE(tasks[1]->bCheckAuto());
}

TEST_F(UploadStarterTest, VideoCapturesAndRefusedSavesTakeTheirOwnPaths) {
    auto& starter = PickImageUpload::instance();
    platform::Camera::setAvailable(true);
    starter.parentFolderId = 5;

    ASSERT_TRUE(starter.takeMediaFromCamera(3));
    auto camera = shownCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->mediaTypes, std::vector<std::string>{platform::kMediaTypeMovie});
    EXPECT_FALSE(camera->captureImageFile(captureFile()));
    const std::string movie = home() + "/clip.mov";
    platform::fs::writeAtomically(movie, std::string("movie bytes"));
    ASSERT_TRUE(camera->captureMovieFile(movie));
    const auto tasks = queuedTasks(1);
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0]->parentFolderId(), 5);
    ASSERT_EQ(savedPhotos()->assets.size(), 1u);
    EXPECT_EQ(savedPhotos()->assets[0]->type, platform::Asset::Type::Video);

    // The user refused access: the photo is not saved, the access alert shows, nothing is queued.
    platform::PhotoAlbumWriter::failWrites(platform::kAssetsLibraryAccessUserDeniedError);
    ASSERT_TRUE(starter.takePhoto(false));
    camera = shownCamera();
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(camera->captureImageFile(captureFile()));
    EXPECT_TRUE(waitUntil([] { return !platform::ui::AlertView::visibleAlerts().empty(); }));
    platform::PhotoAlbumWriter::failWrites(std::nullopt);
    ASSERT_FALSE(platform::ui::AlertView::visibleAlerts().empty());
    EXPECT_EQ(platform::ui::AlertView::visibleAlerts().front()->title(), "照片不可访问");
    EXPECT_EQ(queue()->GetUploadTaskList().size(), 1u);

    // Cancelling closes the camera without a capture.
    ASSERT_TRUE(starter.takePhoto(false));
    camera = shownCamera();
    ASSERT_NE(camera, nullptr);
    camera->cancel();
    EXPECT_EQ(shownCamera(), nullptr);
}

TEST_F(UploadStarterTest, ALibraryPickQueuesTheAssetsStillThereInOneBatch) {
    addPhoto("a.png", day("2016-12-01"));
    addPhoto("b.png", day("2016-12-02"));
    addPhoto("c.png", day("2016-12-03"));
    const std::vector<std::string> urls{urlOf("a.png"), urlOf("b.png"), urlOf("c.png")};
    ASSERT_TRUE(platform::PhotoLibrary::removeItem(folder, "b.png"));

    auto& starter = PickImageUpload::instance();
    starter.parentFolderId = 42;
    starter.takeMediaToCloudPhoto = true;   // a library pick ignores the camera's flag
    ASSERT_TRUE(starter.takeMediaFromPhotoLibrary(nullptr));
    settleMain();
    const auto picker = std::dynamic_pointer_cast<UIMultiImagePickerController>(stage_->navigation->presentedViewController());
    ASSERT_NE(picker, nullptr);
    starter.multiImagePickerControllerDidFinishPickingMediaWithInfo(*picker, infoFor(urls));
    EXPECT_EQ(starter.progressHUD, nullptr) << "phones show no confirmation";

    const auto tasks = queuedTasks(2);
    ASSERT_EQ(tasks.size(), 2u);
    for (const auto& task : tasks) {
        EXPECT_EQ(task->parentFolderId(), 42);
        EXPECT_FALSE(task->uploadToDefaultPhotoFolder());
    }
    EXPECT_EQ(tasks[0]->fileURL(), urls[0]);
    EXPECT_EQ(tasks[1]->fileURL(), urls[2]);

    // An empty pick queues nothing (and the lookups of a pick that finds nothing neither).
    starter.execInBackGround({});
    starter.execInBackGround(infoFor({"assets-library://asset/asset.JPG?id=gone&ext=JPG"}));
    settleMain();
    EXPECT_EQ(queue()->GetUploadTaskList().size(), 2u);
}

TEST_F(UploadStarterTest, TabletsCountTheConfirmationDownOnTheClock) {
    useDevice("tablet");
    auto& starter = PickImageUpload::instance();
    starter.showProgressHudWithNum(0);
    EXPECT_EQ(starter.progressHUD, nullptr);

    starter.showProgressHudWithNum(3);
    const auto hud = starter.progressHUD;
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->labelText(), "添加到上传列表");
    EXPECT_EQ(hud->mode(), platform::ui::ProgressHUD::Mode::CustomView);
    const auto tick = std::dynamic_pointer_cast<platform::ui::ImageView>(hud->customView());
    ASSERT_NE(tick, nullptr);
    EXPECT_FALSE(tick->image().isNull());
    std::vector<std::string> details{hud->detailsLabelText()};
    for (int second = 0; second < 2; ++second) {
        stage_->ui.advance(1);
        details.push_back(hud->detailsLabelText());
    }
    EXPECT_EQ(details, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_NE(hud->superview(), nullptr);
    stage_->ui.advance(1.5);
    EXPECT_EQ(starter.progressHUD, nullptr) << "hidden after the count, then taken away";
    EXPECT_EQ(hud->superview(), nullptr);
}

// A library pick or a capture on a tablet (the group files' uploader goes this way) is confirmed
// only once the upload list on disk holds what was queued; when the list cannot be written the
// failure is said instead.
TEST_F(UploadStarterTest, ATabletPickIsConfirmedOnceTheUploadListHoldsItAndItsFailureIsSaid) {
    useDevice("tablet");
    addPhoto("a.png", day("2016-12-01"));
    platform::Camera::setAvailable(true);
    auto& starter = PickImageUpload::instance();
    starter.parentFolderId = 42;
    const auto listFile = TaskListFile(queue()->taskInfoFilePath(), queue()->taskInfoTempFilePath(), "tasklist", "task");
    const auto listed = [&] { return listFile.peek([](const platform::XmlNode&) { return true; }).entries; };
    struct Round {
        const char* name;
        bool capture;
        bool writable;
    };
    for (const Round& round : {Round{"a pick", false, true}, Round{"a pick with folders in the places of the list file and its journal", false, false},
                               Round{"a capture", true, true}}) {
        SCOPED_TRACE(round.name);
        if (!round.writable) {
            for (const auto& path : {queue()->taskInfoFilePath(), queue()->taskInfoFilePath() + ".journal"}) {
                platform::fs::removeItem(path);
                ASSERT_TRUE(platform::fs::createDirectory(path));
            }
        }
        std::shared_ptr<UIMultiImagePickerController> picker;
        std::shared_ptr<platform::ui::ImagePickerController> camera;
        if (round.capture) {
            ASSERT_TRUE(starter.takePhoto(false));
            camera = shownCamera();
            ASSERT_NE(camera, nullptr);
        } else {
            ASSERT_TRUE(starter.takeMediaFromPhotoLibrary(nullptr));
            settleMain();
            picker = std::dynamic_pointer_cast<UIMultiImagePickerController>(stage_->navigation->presentedViewController());
            ASSERT_NE(picker, nullptr);
        }
        // The queue's worker is held while the media are handed over: nothing is said before the save.
        const auto held = std::make_shared<std::atomic<bool>>(true);
        queue()->workThread().perform([held] { testsupport::pollUntil([&] { return !*held; }); }, false);
        if (round.capture)
            EXPECT_TRUE(camera->captureImageFile(captureFile()));
        else
            starter.multiImagePickerControllerDidFinishPickingMediaWithInfo(*picker, infoFor({urlOf("a.png")}));
        stage_->ui.advance(0.5);
        const bool saidEarly = starter.progressHUD != nullptr || stage_->ui.findByText("添加到上传列表") != nullptr;
        *held = false;
        EXPECT_FALSE(saidEarly);
        const std::string failure = "上传列表无法保存，退出后这些文件不会继续上传";
        ASSERT_TRUE(waitUntil([&] {
            return (starter.progressHUD != nullptr) || stage_->ui.findByText(failure) != nullptr;
        }));
        if (round.writable) {
            EXPECT_EQ(listed(), 1u) << "confirmed with the task in the list file";
            EXPECT_EQ(starter.progressHUD->labelText(), "添加到上传列表");
            EXPECT_EQ(stage_->ui.findByText(failure), nullptr);
        } else {
            EXPECT_EQ(starter.progressHUD, nullptr);
        }
        stage_->ui.advance(4);
        queue()->removeAll();
        ASSERT_TRUE(waitUntil([] { return queue()->GetUploadTaskList().empty(); }));
        settleMain();
        if (starter.progressHUD) starter.progressHUD->removeFromSuperview();
        starter.progressHUD.reset();
        if (!round.writable) {
            for (const auto& path : {queue()->taskInfoFilePath(), queue()->taskInfoFilePath() + ".journal"})
                platform::fs::removeItem(path);
        }
    }
}

TEST_F(UploadStarterTest, ARecordedStackReturnsOnlyToItsOwnNavigation) {
    auto& starter = PickImageUpload::instance();
    const auto navigation = stage_->navigation;
    const auto before = navigation->viewControllers();
    EXPECT_FALSE(starter.pickImage(9, "Docs", nullptr, 0));
    ASSERT_TRUE(starter.pickImage(9, "Docs", navigation, 1));
    stage_->ui.advance(0.5);
    const auto chooser = std::dynamic_pointer_cast<UploadAssetGroupSelectController>(navigation->topViewController());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->pickType, 1);
    EXPECT_EQ(chooser->currentUploadFolder->fileId, 9);
    navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    stage_->ui.advance(0.5);

    // Another flow's navigation controller finishing leaves both stacks alone and drops the record.
    auto other = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
    other->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    const auto otherStack = other->viewControllers();
    starter.finishUpload(other);
    EXPECT_EQ(other->viewControllers(), otherStack);
    EXPECT_TRUE(starter.preUploadControllers.empty());
    EXPECT_EQ(navigation->viewControllers().size(), before.size() + 2);

    // Its own navigation controller gets the recorded stack back; nil only clears.
    ASSERT_TRUE(starter.pickImageToCloudPhotoAlbum(navigation));
    stage_->ui.advance(0.5);
    starter.finishUpload(nullptr);
    EXPECT_TRUE(starter.preUploadControllers.empty());
    const auto recorded = navigation->viewControllers();
    ASSERT_TRUE(starter.pickImageToCloudPhotoAlbum(navigation));
    stage_->ui.advance(0.5);
    EXPECT_EQ(navigation->viewControllers().size(), recorded.size() + 1);
    starter.finishUpload(navigation);
    stage_->ui.advance(0.5);
    EXPECT_EQ(navigation->viewControllers(), recorded);
}

TEST_F(UploadStarterTest, TheTwoInstancesKeepTheirOwnFolderAndThePhoneAlbumListUsesItsOwn) {
    auto& main = PickImageUpload::instance();
    auto& sub = SubPickImageUpload::instance();
    EXPECT_NE(static_cast<PickImageUpload*>(&sub), &main);
    main.parentFolderId = 1;
    sub.parentFolderId = 2;
    EXPECT_EQ(main.parentFolderId, 1);

    addPhoto("a.png", day("2016-12-01"));
    ASSERT_TRUE(sub.takeMediaFromPhotoLibrary(nullptr));
    settleMain();
    const auto picker = std::dynamic_pointer_cast<UIMultiImagePickerController>(stage_->navigation->presentedViewController());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->modalPresentationStyle(), platform::ui::ModalPresentationStyle::FormSheet);
    const auto albums = std::dynamic_pointer_cast<LocalAlbumPickerController>(picker->topViewController());
    ASSERT_NE(albums, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !albums->assetGroups.empty(); }));
    albums->openGroup(albums->assetGroups.front());
    stage_->ui.advance(0.5);
    const auto grid = std::dynamic_pointer_cast<UploadAssetListWorkerViewController>(picker->topViewController());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->curFolderId, 2) << "the folder of the instance that presented the picker";
    EXPECT_EQ(grid->uploadAssetType, 0);

    // Cancel dismisses the picker.
    picker->cancelImagePicker();
    stage_->ui.advance(0.5);
    settleMain();
    EXPECT_EQ(stage_->navigation->presentedViewController(), nullptr);
}

TEST_F(UploadStarterTest, FinishedCaptureUploadsWaitForTheSharePromptBookkeeping) {
    auto& starter = PickImageUpload::instance();
    platform::Camera::setAvailable(true);
    ASSERT_TRUE(starter.takePhoto(false));
    auto camera = shownCamera();
    ASSERT_NE(camera, nullptr);
    const std::string path = home() + "/shot.png";
    platform::Image::fromColor(platform::Color{0.1, 0.3, 0.9, 1}, {8, 8}).writePNG(path);
    ASSERT_TRUE(camera->captureImageFile(path));
    const auto captured = queuedTasks(1).at(0);
    ASSERT_TRUE(waitUntil([&] { return starter.imgUploadCount() > 0; }));

    bool promptShowing = true;
    PickImageUpload::setShareAlertActiveQuery([&promptShowing] { return promptShowing; });
    const auto finish = [](const UploadObject& task, std::int64_t state) {
        platform::NotificationCenter::defaultCenter().post(UMUploadStateChangedNotification, &task,
                                                           {{UMUploadStateKey, platform::Value(state)}});
    };
    finish(*captured, 2);   // not finished: ignored
    EXPECT_TRUE(starter.notificationList.empty());
    finish(*captured, 1);
    ASSERT_EQ(starter.notificationList.size(), 1u) << "kept while sharing's prompt shows";
    promptShowing = false;
    platform::NotificationCenter::defaultCenter().post(IsAlertActiveNotification, nullptr, {});
    EXPECT_TRUE(starter.notificationList.empty()) << "taken off once the prompt has closed";

    // A finished upload that no capture started never enters the list.
    auto other = UploadObject::initWithURL("file:///elsewhere.jpg", 3, nullptr);
    finish(*other, 1);
    EXPECT_TRUE(starter.notificationList.empty());
    PickImageUpload::setShareAlertActiveQuery({});
}

}  // namespace
