// The reporting hooks over the features: the installed rows, each driven through the wrapped
// operation with a real receiver and checked at the emulator or in the kept events; the page-visit
// recorder and the daily gate.
#include "groupspace/screens/list/HotGroupSpacesListWorkerViewController.h"
#include "CloudAPI/Classes/CAMessageTasks.h"
#include "discovery/screens/MessageListBlocks.h"
#include "discovery/screens/MessageSortViewController.h"
#include "discovery/screens/PushMessageManager.h"
#include <gtest/gtest.h>

#include "contacts/screens/BackupViewController.h"

#include <algorithm>

#include "files/browser/FileListWorkerViewController.h"
#include "files/screens/PathPickerViewController.h"
#include "files/screens/PickerWorkerCloud.h"
#include "groupspace/MoveFileToGroupManager.h"
#include "groupspace/screens/files/GroupSpaceFileListWorkerViewController.h"
#include "groupspace/screens/info/GroupSpaceInfoController.h"
#include "groupspace/screens/list/GroupSpaceListWorkerViewController.h"
#include "storage/FileSystemHelper.h"
#include "storage/FileSystemHelperNotifications.h"
#include "groupspace/screens/list/GroupSpacesViewController.h"
#include "CloudAPI/Classes/CAPhotoTasks.h"
#include "CloudAPI/Classes/CAUserActionTasks.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CmnLib/Swizzle.h"
#include "account/screens/LoginViewController.h"
#include "backup/AutoBackupUploadObject.h"
#include "backup/screens/PhotoBackUpViewController.h"
#include "files/BatchSaveFileProcessor.h"
#include "files/FileOper.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "files/FileSystemManager.h"
#include "files/screens/FileSearchListWorkerViewController.h"
#include "photos/albums/AlbumDetailViewController.h"
#include "photos/albums/AlbumListViewController.h"
#include "photos/albums/UnknownPhotoViewController.h"
#include "photos/albums/UploadToAlbumOperToolController.h"
#include "photos/service/PhotoAlbumManager.h"
#include "platform/device/device.h"
#include "platform/device/url_schemes.h"
#include "platform/foundation/date.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/user_defaults.h"
#include "platform/kits/office_handoff.h"
#include "platform/ui/button.h"
#include "platform/ui/switch.h"
#include "platform/ui/view_controller.h"
#include "report/ActionReporters.h"
#include "report/DataReportManager.h"
#include "report/ReportManager.h"
#include "report/hooks/ReportHooks.h"
#include "settings/screens/InAppSetting.h"
#include "settings/screens/UpgradeAlert.h"
#include "platform/ui/alert_view.h"
#include <thread>
#include "discovery/screens/SquareViewController.h"
#include "groupspace/GroupSpaceListManager.h"
#include "media/AudioPlayer.h"
#include "media/MoviePlayer.h"
#include "media/screens/MediaPlayManager.h"
#include "media/screens/MediaPlayerViewController.h"
#include "media/screens/MoviePlayerViewController.h"
#include "CloudAPI/Classes/CAPreviewTasks.h"
#include "platform/foundation/file_manager.h"
#include "report/report_fixture.h"
#include "security/screens/SecurityFileListWorkerViewController.h"
#include "security/screens/SecurityInputController.h"
#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "share/screens/QrCodeScanManager.h"
#include "share/screens/MyShareViewController.h"
#include "share/screens/ShareMainViewController.h"
#include "share/screens/ReceiveShareListWorkerViewController.h"
#include "shell/AppDelegateServices.h"
#include "shell/CloudVeltoAppDelegate.h"
#include "shell/MainViewController_iPad.h"
#include "shell/TabMainViewController.h"
#include "transfer/engine/DownloadObject.h"
#include "transfer/engine/GeneralDownloadManager.h"
#include "transfer/engine/UploadManager.h"
#include "transfer/engine/UploadObject.h"
#include "transfer/hub/TransferListManager.h"
#include "transfer/screens/MediaOpenManager.h"
#include "transfer/screens/TransferListContainerViewController.h"
#include "media/screens/MusicPlayController.h"
#include "viewers/CloudPhotoBrowserVariants.h"
#include "viewers/PreviewDocumentVariants.h"
#include "viewers/QQBrowerPreview.h"
#include "viewers/WPSFilePreview.h"


namespace reporttest {
namespace {

using platform::Interceptors;

// Each test starts with the hooks installed and the XML list empty. Most run only the hooks of an
// operation, with a real receiver, and then read one of three outputs: custom events through
// eventNames(), queued user actions through pendingKeys() and pending(), or XML records through
// xmlCodes(). A few call the feature's real method, to show that it passes through the hook.
class ReportHooksTest : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        // The hooks are installed after the base fixture is ready and removed before it is torn
        // down, so no hook runs outside the fixture's lifetime. Draining comes last and leaves
        // xmlCodes() empty for the test.
        installReportHooks();
        drainXml();
    }
    void TearDown() override {
        removeReportHooks();
        ReportFixture::TearDown();
    }

    // Runs only the hooks of an operation (the feature's own body is not this test's subject).
    template <class Signature, class... Args>
    static void runHooks(std::string_view className, std::string_view operation, Args&&... args) {
        Interceptors::run<Signature>(className, operation, [](auto&&...) {}, std::forward<Args>(args)...);
    }

    std::vector<std::string> eventNames() {
        std::vector<std::string> names;
        // The events come in the order they were sent and pile up until they are cleared, so tests
        // with several cases clear them before each one. An event without an id shows up as an
        // empty string and still makes a comparison fail.
        for (const auto& e : UXHarvestController::harvestableCustomEvents()) names.push_back(e->eventId.value_or(""));
        return names;
    }
    std::vector<std::string> pendingKeys() {
        // Actions pass through a queue before the report manager has them. Draining first makes
        // the list complete; without it, a check that nothing was reported could pass too early.
        ActionDataQueue::instance().drain();
        std::vector<std::string> keys;
        for (const auto& action : UserActionReportManager::instance().pendingActions()) keys.push_back(action->actionKey);
        return keys;
    }
    // Gives the first pending action with this key, or null when there is none, which the tests
    // use to check that nothing was reported. Where an older record of the same key may still be
    // pending, clear the reports first or count with actionInfos().
    std::shared_ptr<UAActionObject> pending(const std::string& key) {
        ActionDataQueue::instance().drain();
        for (const auto& action : UserActionReportManager::instance().pendingActions())
            if (action->actionKey == key) return action;
        return nullptr;
    }
    std::vector<std::string> xmlCodes() {
        std::vector<std::string> codes;
        // The manager puts new records in front, so the codes read newest first: two actions A and
        // then B give {B, A}. The event and user-action lists run the other way, oldest first.
        for (const auto& record : DataReportManager::instance().pendingActions()) codes.push_back(record->code);
        return codes;
    }
    void drainXml() {
        auto& xml = DataReportManager::instance();
        // Reporting an empty list would still send a request, and that report would then be among
        // those the test looks at.
        if (xml.pendingCount() == 0) return;
        xml.reportData();
        ASSERT_TRUE(eventually([&] { return xml.pendingCount() == 0 && !xml.isSending(); }));
    }
};

TEST_F(ReportHooksTest, EveryBuiltRowIsInstalledOnItsDeclaredOperation) {
    // No album screen is made in this process; naming their makers links their classes in, with the
    // operations they declare, as the app's album screens do.
    const std::vector<const void*> albumScreens = {
        reinterpret_cast<const void*>(&std::make_shared<AlbumListViewController>),
        reinterpret_cast<const void*>(&std::make_shared<UnknownPhotoViewController>),
        reinterpret_cast<const void*>(&std::make_shared<AlbumDetailViewController>),
        reinterpret_cast<const void*>(&std::make_shared<UploadToAlbumOperToolController>)};
    // Uses the addresses, so that the vector is not an unused value the compiler may drop.
    ASSERT_EQ(std::count(albumScreens.begin(), albumScreens.end(), nullptr), 0);
    // Each text is the class the hook is installed for, a space, and the operation. The operation
    // may be declared by a base class, as in the UIViewController rows, where the hook is meant
    // for that one screen. The vectors are compared element by element, so the order of
    // installation counts too: a new hook needs its row at the matching place here.
    const std::vector<std::string> expected = {
        "PickImageUpload PickImageUpload::UploadStateChanged",
        "UploadAssetListWorkerViewController UploadAssetListWorkerViewController::processUploadAssets",
        "PhotoBackUpViewController PhotoBackUpViewController::deleteBackupedLocalAssets",
        "PhotoBackUpViewController PhotoBackUpViewController::autoBackupSwtich",
        "PhotoBackUpViewController PhotoBackUpViewController::manualBackup",
        "BackupViewController BackupViewController::click_backup",
        "BackupViewController BackupViewController::click_recovery",
        "PhotoListViewController UIViewController::viewWillAppear",
        "AlbumSortMonthListViewController UIViewController::viewWillAppear",
        "AlbumSortYearListViewController UIViewController::viewWillAppear",
        "AlbumListViewController UIViewController::viewWillAppear",
        "AlbumListViewController AlbumListViewController::didSelectedAlbum",
        "AlbumSortDayListWorkerViewController AlbumSortDayListWorkerViewController::didSelecteOper",
        "UnknownPhotoViewController UnknownPhotoViewController::didSelecteOper",
        "AlbumDetailViewController AlbumDetailViewController::didSelecteOper",
        "UploadToAlbumOperToolController UploadToAlbumOperToolController::actionBtnOnClick",
        "PhotoAlbumManager PhotoAlbumManager::createAlbum",
        "PhotoAlbumManager PhotoAlbumManager::processModifyAlbumResponse",
        "CloudPhotosManager CloudPhotosManager::processDeletePhotos",
        "UploadObject UploadObject::createUpFile",
        "UploadObject UploadObject::processError",
        "UploadObject UploadObject::uploadError",
        "UploadObject UploadObject::uploadFileDataUploadFileIdBytesWritten",
        "UploadManager UploadManager::UploadFinish",
        "DownloadManager DownloadManager::DownloadFinish",
        "TransferListManager TransferListManager::processDownLoadFinishOnThread",
        "DownloadObject DownloadObject::getFileDownloadUrlResponse",
        "DownloadObject DownloadObject::processError",
        "DownloadObject DownloadObject::downloadFileDataDownloadUrlDidReceiveData",
        "GroupSpaceListManager GroupSpaceListManager::newCreatGroupSpace",
        "GroupSpaceListManager GroupSpaceListManager::cancelGroupSpace_Manager",
        "GroupSpaceListManager GroupSpaceListManager::updategroup",
        "GroupSpaceListWorkerViewController GroupSpaceListWorkerViewController::groupSpaceMenuKey",
        "GroupSpacesViewController GroupSpacesViewController::groupSpaceMenuKey",
        "HotGroupSpacesListWorkerViewController UIViewController::viewDidLoad",
        "GroupSpaceInfoController GroupSpaceInfoController::copyGroupLink",
        "GroupSpaceInfoController GroupSpaceInfoController::shareManage",
        "GroupSpaceInfoController GroupSpaceInfoController::groupQrCode",
        "PathPickerViewController PathPickerViewController::selectPath",
        "FileSystemManager FileSystemManager::pasteFilesToFolder",
        "FileListWorkerViewController FileListWorkerViewController::batchMoveFileDidFinishNotification",
        "GroupSpaceFileListWorkerViewController GroupSpaceFileListWorkerViewController::refreshTableViewDataSource",
        "GroupSpaceFileListWorkerViewController GroupSpaceFileListWorkerViewController::processConfirmDownloadFiles",
        "GroupSpaceFileListWorkerViewController GroupSpaceFileListWorkerViewController::batchDeleteFileDidFinishNotification",
        "CloudVeltoAppDelegate CloudVeltoAppDelegate::userLoginDidFinishedNotification",
        "FileSearchListWorkerViewController FileSearchListWorkerViewController::searchFiles",
        "BatchSaveFileProcessor BatchSaveFileProcessor::processGroupBatchSaveFile",
        "MediaOpenManager MediaOpenManager::openPreviewWithIndexPath",
        "SecurityInputController SecurityInputController::getCodeKey",
        "SecurityFileListWorkerViewController SecurityFileListWorkerViewController::processVerifyReturn",
        "ShareMainViewController ShareMainViewController::ShareSelOtherType",
        "QrCodeScanManager QrCodeScanManager::OpenQrCodeScanner",
        "QrCodeScanManager QrCodeScanManager::QrcodeResultString",
        "MyShareViewController MyShareViewController::getViewControllerWithIndex",
        "ReceiveShareListWorkerViewController ReceiveShareListWorkerViewController::onClickOper",
        "ReceiveShareListWorkerViewController ReceiveShareListWorkerViewController::didSelectCloudFileItemData",
        "PreviewDocumentController UIViewController::viewDidLoad",
        "PreviewDocumentController PreviewDocumentController::handleDownloadFinisheded",
        "PreviewDocumentController PreviewDocumentController::showOpenWayMenuView",
        "NoTimePhotoBrowser NoTimePhotoBrowser::didSelecteOper",
        "CloudAlbumBrowser CloudAlbumBrowser::didSelecteOper",
        "AlbumPhotoBrowser AlbumPhotoBrowser::didSelecteOper",
        "WPSFilePreview WPSFilePreview::downloadWPS",
        "QQBrowerPreview QQBrowerPreview::doInstallQQBrower",
        "TabMainViewController UIViewController::viewDidLoad",
        "MainViewController_iPad MainViewController_iPad::alreadyDownload",
        "LoginViewController LoginViewController::click_register",
        "LoginViewController LoginViewController::getPassword",
        "TransferListContainerViewController TransferListContainerViewController::getIsTransferController",
        "TransferListContainerViewController TransferListContainerViewController::getFinishedDownloadListController",
        "SquareViewController SquareViewController::selectMenuType",
        "MessageSortViewController MessageSortViewController::didSelectMsgItemData",
        "PushMessageManager PushMessageManager::processRemoteNotification",
        "PushMessageManager PushMessageManager::processLocalNotification",
        "AudioPlayer AudioPlayer::playURL",
        "MoviePlayer MoviePlayer::processError",
        "MoviePlayer MoviePlayer::observeValueForKeyPath",
        "MoviePlayer MoviePlayer::playerItemDidReachEnd",
        "MediaPlayManager MediaPlayManager::showOpenVideoMenuView",
        "MoviePlayerViewController MoviePlayerViewController::processvideoPlayApi",
        "MoviePlayerViewController MoviePlayerViewController::closeAction",
        "MoviePlayerViewController MoviePlayerViewController::playURL",
        "MediaPlayerViewController MediaPlayerViewController::getFileDownloadUrlResponse",
        "UpgradeAlert UpgradeAlert::versionCheck",
        "UpgradeAlert UpgradeAlert::alertViewClickedButtonAtIndex",
        "InAppSetting InAppSetting::click_cellBtn",
    };
    EXPECT_EQ(installedReportHooks(), expected);
    installReportHooks();   // installed already: nothing more
    EXPECT_EQ(installedReportHooks().size(), expected.size());
    // TearDown removes the hooks once more after this, so removal with nothing installed has to be
    // harmless.
    removeReportHooks();
    EXPECT_TRUE(installedReportHooks().empty());
}

TEST_F(ReportHooksTest, TheDocumentPreviewReportsGroupPreviewsDownloadsAndTheOpenWayMenus) {
    using Loaded = void(platform::ui::ViewController&);
    auto plain = std::make_shared<PreviewDocumentController>();
    auto group = std::make_shared<GroupSpace_PreviewDocumentController>();
    // Both screens go through the same inherited viewDidLoad. The plain one runs first and must
    // leave the events empty, so the single event afterwards can only come from the group-space
    // screen.
    runHooks<Loaded>(plain->className(), "UIViewController::viewDidLoad", static_cast<platform::ui::ViewController&>(*plain));
    EXPECT_TRUE(eventNames().empty());
    runHooks<Loaded>(group->className(), "UIViewController::viewDidLoad", static_cast<platform::ui::ViewController&>(*group));
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"group_file_preview"}));

    UXHarvestController::clearHarvestableCustomEvents();
    // Calls the screen's own method and not just the hooks, which shows that the declared
    // operation really runs through them.
    plain->handleDownloadFinisheded();   // no file: the screen does nothing, the download is reported
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"doc_download"}));

    // The open-with menu: an archive offers the browser app on a phone only, a document the office app.
    const auto menu = [&](std::int64_t mediaType, bool tablet) {
        UXHarvestController::clearHarvestableCustomEvents();
        plain->respFile = std::make_shared<CARespFile>();
        plain->respFile->mediaType = mediaType;
        platform::Device::setProfile({.idiom = tablet ? platform::DeviceIdiom::Pad : platform::DeviceIdiom::Phone});
        runHooks<void(PreviewDocumentController&)>(plain->className(), "PreviewDocumentController::showOpenWayMenuView",
                                                   *plain);
        platform::Device::setProfile({});
        return eventNames();
    };
    // Media type 6 is the archive and 4 the document. The archive gives qqBrower_dialog on the
    // phone and nothing on the tablet, while the document gives wps_dialog on both.
    EXPECT_EQ(menu(6, false), (std::vector<std::string>{"qqBrower_dialog"}));
    EXPECT_TRUE(menu(6, true).empty());
    EXPECT_EQ(menu(4, false), (std::vector<std::string>{"wps_dialog"}));
    EXPECT_EQ(menu(4, true), (std::vector<std::string>{"wps_dialog"}));
}

TEST_F(ReportHooksTest, TheOneFileViewersCountOnePhotoForEverySaveOrFullSizeImage) {
    auto noTime = std::make_shared<NoTimePhotoBrowser>(std::vector<std::shared_ptr<BrowserPhoto>>{});
    auto dayList = std::make_shared<CloudAlbumBrowser>(std::vector<std::shared_ptr<BrowserPhoto>>{});
    auto album = std::make_shared<AlbumPhotoBrowser>(std::vector<std::shared_ptr<BrowserPhoto>>{});
    // The hook's signature names the concrete viewer class as its first parameter. The generic
    // parameter lets each call deduce that class, and the reference has to be stripped from
    // decltype before it can be used as a type.
    const auto choose = [&](auto& viewer, const char* operation, std::uint64_t type) {
        using Viewer = std::remove_reference_t<decltype(viewer)>;
        runHooks<void(Viewer&, const std::shared_ptr<FileOper>&)>(viewer.className(), operation, viewer,
                                                                  FileOper::FileOperWithType(type));
    };
    // Types 12, 13 and 26 are the ones that count; 3 and 2 are there to show that other operations
    // don't. Five types in three viewers make 15 calls, of which nine are reported.
    for (const std::uint64_t type : {12u, 13u, 26u, 3u, 2u}) {
        choose(*noTime, "NoTimePhotoBrowser::didSelecteOper", type);
        choose(*dayList, "CloudAlbumBrowser::didSelecteOper", type);
        choose(*album, "AlbumPhotoBrowser::didSelecteOper", type);
    }
    ActionDataQueue::instance().drain();
    std::vector<std::int64_t> counts;
    for (const auto& action : UserActionReportManager::instance().pendingActions()) {
        EXPECT_EQ(action->actionKey, "DownloadCloudPhotoActivity");
        counts.push_back(action->actionInfo.at("fileCount").toInt());
    }
    // The round brackets make nine elements of value 1; with braces it would be a list of the two
    // numbers 9 and 1.
    EXPECT_EQ(counts, std::vector<std::int64_t>(9, 1));   // three types in three viewers; delete and download not

    // The plain cloud viewer is named for its class, so that its load counts as an online photo preview.
    PageUsageReport::InitPageView();
    auto cloud = std::make_shared<CloudPhotoBrowser>(std::vector<std::shared_ptr<BrowserPhoto>>{});
    // Both viewers load, but only the plain cloud viewer may add an XML record. The hook is found
    // by className(), so a changed class name would lose the record without any compile error.
    for (const auto& viewer : std::vector<std::shared_ptr<platform::ui::ViewController>>{cloud, noTime})
        runHooks<void(platform::ui::ViewController&)>(viewer->className(), "UIViewController::viewDidLoad", *viewer);
    EXPECT_EQ(xmlCodes(), (std::vector<std::string>{"onlinePreviewPhoto"}));
}

TEST_F(ReportHooksTest, AShareWayChosenOnTheShareScreenIsReportedWithItsChannel) {
    auto document = std::make_shared<CARespFile>();
    document->fileId = 41;
    document->mediaType = 4;
    auto photo = std::make_shared<CARespPhotoFile>();
    photo->fileId = 42;
    // The photo is given media type 3, yet its report is expected to carry 1 together with the
    // cloud-photo mark. The document's media type 4 is reported unchanged.
    photo->mediaType = 3;
    const struct {
        std::shared_ptr<CARespFile> file;
        std::int64_t type;
        const char* channel;
    } cases[] = {{document, 5, "WechatShare"}, {document, 8, "YixinTLShare"}, {document, 11, "QQShare"},
                 {document, 13, "PrivateShare"}, {document, 4, "MicroBlogShare"}, {document, 3, ""},
                 {photo, 12, "PublicShare"}};
    // Each case gets a fresh share screen for its file. Type 3 has no channel name and is still
    // reported, with an empty shareType, so a row without a name is not a row without a report.
    for (const auto& c : cases) {
        auto screen = ShareMainViewController::initShareMainView(c.file);
        runHooks<void(ShareMainViewController&, std::int64_t)>(screen->className(), "ShareMainViewController::ShareSelOtherType",
                                                               *screen, c.type);
    }
    ActionDataQueue::instance().drain();
    std::vector<std::string> reported;
    for (const auto& action : UserActionReportManager::instance().pendingActions()) {
        EXPECT_EQ(action->actionKey, "ShareFileActivity");
        const auto& info = action->actionInfo;
        EXPECT_EQ(info.at("result").toInt(), 1);
        // Packs a record into one line so that the whole list can be compared at once: the
        // document shared with type 5 gives "41 4 WechatShare", and the photo gives "42 1 photo
        // PublicShare".
        reported.push_back(std::to_string(info.at("fileId").toInt()) + " " + std::to_string(info.at("mediaType").toInt()) + " " +
                           (info.at("isCloudPhoto").toBool() ? "photo " : "") + info.at("shareType").toText());
    }
    EXPECT_EQ(reported, (std::vector<std::string>{"41 4 WechatShare", "41 4 YixinTLShare", "41 4 QQShare", "41 4 PrivateShare",
                                                  "41 4 MicroBlogShare", "41 4 ", "42 1 photo PublicShare"}));
}

TEST_F(ReportHooksTest, OpeningTheScannerAndReadingANonEmptyCodeAreReported) {
    auto& manager = QrCodeScanManager::instance();
    using Opener = std::shared_ptr<platform::ui::ViewController>;
    runHooks<void(QrCodeScanManager&, const Opener&)>("QrCodeScanManager", "QrCodeScanManager::OpenQrCodeScanner", manager,
                                                      Opener{});
    using Scanned = std::optional<std::string>;
    using Scanner = std::shared_ptr<QrcodeScannerViewController>;
    // No text, an empty text and a real address are passed in turn. One identify_qrcode is
    // expected from the three, so the hook has to tell a missing text from a present one before it
    // looks at its length.
    for (const Scanned& text : {Scanned{}, Scanned{""}, Scanned{"https://h/share.action?id=1"}})
        runHooks<void(QrCodeScanManager&, const Scanned&, const Scanner&)>(
            "QrCodeScanManager", "QrCodeScanManager::QrcodeResultString", manager, text, Scanner{});
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"scan_click", "identify_qrcode"}));
}

TEST_F(ReportHooksTest, ThePrivateSpaceReportsCodeRequestsAndOnlyPermittedEntries) {
    const auto input = SecurityInputController::create();
    const auto space = SecurityFileListWorkerViewController::initLoadFolder(nullptr, -10);
    using Entry = void(SecurityFileListWorkerViewController&, bool);
    // The refused entry runs first, while the list is still empty, so a wrongly reported one would
    // be seen at once. The code request and the permitted entry then give one event each, in that
    // order.
    runHooks<Entry>(space->className(), "SecurityFileListWorkerViewController::processVerifyReturn", *space, false);
    EXPECT_TRUE(eventNames().empty());
    runHooks<void(SecurityInputController&)>(input->className(), "SecurityInputController::getCodeKey", *input);
    runHooks<Entry>(space->className(), "SecurityFileListWorkerViewController::processVerifyReturn", *space, true);
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"private_zone_code", "enter_private_zone"}));
}

TEST_F(ReportHooksTest, SearchesAndGroupSavesSendTheirEvents) {
    auto search = std::make_shared<FileSearchListWorkerViewController>();
    // This and the two saves below go through the real methods. With no service and no files they
    // achieve nothing, which shows that the events report the attempt and not its success.
    search->searchFiles();   // no search service: nothing is asked, the search is reported
    BatchSaveFileProcessor saver;
    // The hook sits on processGroupBatchSaveFile, which this call reaches. A wrapper that dropped
    // the return value of the inner call would break the false expected here.
    EXPECT_FALSE(saver.groupBatchSaveFile({}, [](const CloudAPIError&) {}));   // the result passes through
    EXPECT_FALSE(saver.batchSaveFile({}, [](const CloudAPIError&) {}));        // a save of shares: not a group file
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"cloud_search", "group_file_archive"}));
}

TEST_F(ReportHooksTest, MySharesReportTheirPagesAndTheReceivedItemsUsed) {
    struct Case {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> events;
    };
    auto shares = MyShareViewController::initMyShareView();
    auto received = ReceiveShareListWorkerViewController::initLoadFolder(nullptr, -10002);
    // The md5 is what makes a row a file: with it the tap counts as reading a file, without it the
    // row stands for a folder and gives no event.
    const auto row = [](bool file) {
        auto data = std::make_shared<CloudFileItemWorkerData>();
        data->fileInf = std::make_shared<CARespFile>();
        if (file) data->fileInf->md5 = "00";
        return data;
    };
    using Row = std::shared_ptr<CloudFileItemWorkerData>;
    const auto tap = [&](const Row& data) {
        runHooks<void(ReceiveShareListWorkerViewController&, const Row&, const platform::ui::IndexPath&)>(
            received->className(), "ReceiveShareListWorkerViewController::didSelectCloudFileItemData", *received, data,
            platform::ui::IndexPath{0, 0});
    };
    const auto oper = [&](std::uint64_t type) {
        runHooks<void(ReceiveShareListWorkerViewController&, std::uint64_t)>(
            received->className(), "ReceiveShareListWorkerViewController::onClickOper", *received, type);
    };
    // The two page cases call the real method, the others run only the hooks. Page 1 is the sent
    // shares and page 0 the received ones; index 2 has no page and gives no event. Operation 9 is
    // the save and 2 the download. The last case has a row whose fileInf is null, which the hook
    // must check before it asks for the md5.
    const std::vector<Case> cases = {
        {"sent page", [&] { shares->getViewControllerWithIndex(1); }, {"share_click"}},
        {"received page", [&] { shares->getViewControllerWithIndex(0); }, {"beshare_click"}},
        {"no page", [&] { shares->getViewControllerWithIndex(2); }, {}},
        {"save", [&] { oper(9); }, {"beshare_file_copy"}},
        {"download", [&] { oper(2); }, {"beshare_file_download"}},
        {"other operation", [&] { oper(3); }, {}},
        {"file row", [&] { tap(row(true)); }, {"beshare_file_read"}},
        {"folder row", [&] { tap(row(false)); }, {}},
        {"no record", [&] { tap(std::make_shared<CloudFileItemWorkerData>()); }, {}},
    };
    for (const auto& c : cases) {
        // Events pile up across the cases, so each one starts from an empty list; the case's name
        // is printed with a mismatch.
        UXHarvestController::clearHarvestableCustomEvents();
        c.run();
        EXPECT_EQ(eventNames(), c.events) << c.what;
    }
}

TEST_F(ReportHooksTest, MessagesReportShareTapsOpenedPushesAndBackupReminders) {
    struct Case {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> events;
    };
    auto sort = MessageSortViewController::initMessageSortView(2);
    const auto push = PushMessageManager::instance();
    using Row = std::shared_ptr<MessageListItemWorkerData>;
    // The source is optional so that a row can be built without any message. The hook then meets a
    // null message and must report nothing instead of reading its source.
    const auto tap = [&](std::optional<std::int64_t> source) {
        auto row = std::make_shared<MessageListItemWorkerData>();
        if (source) {
            row->message = std::make_shared<UserMessage>();
            row->message->source = *source;
        }
        runHooks<void(MessageSortViewController&, const Row&, const platform::ui::IndexPath&)>(
            sort->className(), "MessageSortViewController::didSelectMsgItemData", *sort, row, platform::ui::IndexPath{0, 0});
    };
    // A null Value stands for a notification without payload. The hook takes it as no opened push,
    // while a dictionary with an id gives one event.
    const auto opened = [&](const platform::Value& payload) {
        runHooks<void(PushMessageManager&, const platform::Value&)>(
            push->className(), "PushMessageManager::processRemoteNotification", *push, payload);
    };
    const auto reminder = [&](std::int64_t type) {
        runHooks<void(PushMessageManager&, std::int64_t)>(push->className(), "PushMessageManager::processLocalNotification",
                                                          *push, type);
    };
    // For each of the three entry points the list holds an input that reports and at least one
    // that doesn't. Source 2 is a share message, and local notification type 1 is the backup
    // reminder.
    const std::vector<Case> cases = {
        {"share message", [&] { tap(2); }, {"share_msg_click"}},
        {"activity message", [&] { tap(1); }, {}},
        {"row without message", [&] { tap(std::nullopt); }, {}},
        {"payload", [&] { opened(platform::Value(platform::Dictionary{{"id", "m1"}})); }, {"push_msg_click"}},
        {"no payload", [&] { opened(platform::Value()); }, {}},
        {"backup reminder", [&] { reminder(1); }, {"backup_notification_opend"}},
        {"delete reminder", [&] { reminder(2); }, {}},
    };
    for (const auto& c : cases) {
        UXHarvestController::clearHarvestableCustomEvents();
        c.run();
        EXPECT_EQ(eventNames(), c.events) << c.what;
    }
}

TEST_F(ReportHooksTest, AFinishedDownloadInTheHubEndsItsRecord) {
    auto download = std::make_shared<DownloadObject>();
    download->fileId = 77;
    download->fileSize = 2048;
    CloudAPITask task;
    // The answer with a download address starts the record for this object. The record is kept
    // back until the download ends, so nothing is pending yet.
    runHooks<void(DownloadObject&, CloudAPITask&, const std::optional<std::string>&, const CloudAPIError&)>(
        download->className(), "DownloadObject::getFileDownloadUrlResponse", *download, task,
        std::optional<std::string>("http://dl.example.com/f"), CloudAPIError{});
    EXPECT_FALSE(pending("downloadFile"));   // started, not ended
    auto& hub = TransferListManager::instance();
    // The hub receives the same object, which is how the end finds the start. The ended record
    // carries result 1 and the object's own size, 2048.
    runHooks<void(TransferListManager&, const DownloadObjectPtr&)>(hub.className(), "TransferListManager::processDownLoadFinishOnThread",
                                                                   hub, download);
    const auto done = pending("downloadFile");
    ASSERT_TRUE(done);
    EXPECT_EQ(done->actionInfo.at("result").toInt(), 1);
    EXPECT_EQ(done->actionInfo.at("fileSize").toInt(), 2048);
}

TEST_F(ReportHooksTest, OpeningMusicOrADocumentFromAListSendsItsEventOnce) {
    const auto file = [](const std::string& name) {
        auto record = std::make_shared<CARespFile>();
        record->fileName = name;
        return record;
    };
    // The media type table loads on the file store's worker; in a fresh process it may not be there yet.
    ASSERT_TRUE(runMainUntil([] { return FileSystemManager::instance().getFileMediaTypeByName("song.mp3") != 0; }));
    ASSERT_EQ(FileSystemManager::instance().getFileMediaTypeByName("song.mp3"), 2);
    ASSERT_EQ(FileSystemManager::instance().getFileMediaTypeByName("notes.doc"), 4);
    // The picture and the video go through the same operation and must stay silent, so four files
    // give two events.
    for (const auto& name : {"song.mp3", "notes.doc", "photo.jpg", "clip.mp4"})
        runHooks<MediaOpenManager::OpenPreviewSignature>(MediaOpenManager::kClassName,
                                                         "MediaOpenManager::openPreviewWithIndexPath", file(name),
                                                         std::vector<std::shared_ptr<CARespFile>>{}, nullptr,
                                                         std::int64_t{0}, std::int64_t{0}, std::int64_t{0}, std::string());
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"open_music", "preview_office_doc"}));
    // A group-space document goes through the plain entry, which reports it once.
    UXHarvestController::clearHarvestableCustomEvents();
    // Runs the real open of the group-space entry. If both that entry and the plain one it calls
    // were hooked, the event would appear twice.
    MediaOpenManager::openGroupspacePreviewWithIndexPath(file("notes.doc"), {}, nullptr, 0, 0, 0, "", true);
    // The real open may leave a request behind in the manager, which must not reach the next test.
    MediaOpenManager::resetRequests();
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"preview_office_doc"}));
}

TEST_F(ReportHooksTest, TheFrameScreensReportTheirEntries) {
    using Loaded = void(platform::ui::ViewController&);
    // The phone's tabs count as the main page only with their cloud tab, and only for a signed-in user
    // (the frame is also made behind the login screen).
    auto tabs = std::make_shared<TabMainViewController>();
    // Loads the same frame again on each call. The three loads below change one condition at a
    // time: no cloud tab, a tab but no user, and then both.
    const auto load = [&] {
        runHooks<Loaded>(tabs->className(), "UIViewController::viewDidLoad", static_cast<platform::ui::ViewController&>(*tabs));
    };
    load();
    EXPECT_TRUE(eventNames().empty());
    tabs->diskTab = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom);
    const auto user = APIUtil::getUserInfo();
    // The user record is shared state, so it is taken away for a single load and put back before
    // the check, which could otherwise leave the process signed out.
    APIUtil::setUserInfo(nullptr);
    load();
    APIUtil::setUserInfo(user);
    EXPECT_TRUE(eventNames().empty());
    // With the tab and the user both present, one load gives the custom event and also a queued
    // user action.
    load();
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"enter_mainpage_after_login"}));
    EXPECT_TRUE(pending("LoginCloudMainListActivity"));

    UXHarvestController::clearHarvestableCustomEvents();
    auto tablet = std::make_shared<MainViewController_iPad>();
    runHooks<void(MainViewController_iPad&)>(tablet->className(), "MainViewController_iPad::alreadyDownload", *tablet);
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"download_list"}));

    // The phone's transfer management pages: the transfers and the downloaded files.
    UXHarvestController::clearHarvestableCustomEvents();
    auto transfers = std::make_shared<TransferListContainerViewController>();
    // Three real methods are called and two events expected: the page of finished uploads has no
    // event of its own.
    EXPECT_TRUE(transfers->getIsTransferController());
    EXPECT_TRUE(transfers->getFinishedUploadListController());
    EXPECT_TRUE(transfers->getFinishedDownloadListController());
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"transfer_list", "download_list"}));

    auto login = std::make_shared<LoginViewController>(LoginViewController::kPhoneNibName);
    runHooks<void(LoginViewController&)>(login->className(), "LoginViewController::click_register", *login);
    runHooks<void(LoginViewController&)>(login->className(), "LoginViewController::getPassword", *login);
    // The password button was pressed second and therefore comes first.
    EXPECT_EQ(xmlCodes(), (std::vector<std::string>{"retrievePassword", "register"}));   // newest first
}

TEST_F(ReportHooksTest, ActivitySharesReportTheirShareIdAndChannel) {
    auto page = std::make_shared<SquareViewController>();
    // The menu choice alone is not enough: without a share id from the page there is nothing to
    // report the share against.
    runHooks<void(SquareViewController&, int)>(page->className(), "SquareViewController::selectMenuType", *page, 6);
    EXPECT_FALSE(pending("ShareActivity"));   // the page gave no share id

    WapModelManage manager;
    // The page hands over its share options as a JSON command. After jsCallNuboFunction the task
    // id "act-9" is kept by the screen, and the same menu choice as before, 6, now gives a report
    // with the channel WechatTLShare.
    manager.parsingCurrentDictionary(platform::Value::fromJson(R"({"cmd":"setShareOptions","params":{"taskId":"act-9"}})"));
    page->jsCallNuboFunction(manager);
    runHooks<void(SquareViewController&, int)>(page->className(), "SquareViewController::selectMenuType", *page, 6);
    const auto shared = pending("ShareActivity");
    ASSERT_TRUE(shared);
    const std::string info = platform::Value(shared->actionInfo).toJson();
    // The quotes are part of the search, so only the whole text value matches and not a longer
    // value that contains it.
    EXPECT_NE(info.find("\"act-9\""), std::string::npos) << info;
    EXPECT_NE(info.find("\"WechatTLShare\""), std::string::npos) << info;
}

TEST_F(ReportHooksTest, TheStorePagesOfTheOfficeAndBrowserAppsSendTheirEvents) {
    // Both store calls run for real, so the shared handoff object and the URL schemes are reset
    // before the check, and later tests start from their defaults.
    WPSFilePreview::instance().downloadWPS();
    QQBrowerPreview::doInstallQQBrower();
    platform::kits::OfficeHandoff::sharedInstance().reset();
    platform::UrlSchemes::reset();
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"download_wps", "download_QQBrower"}));
}

TEST_F(ReportHooksTest, AWrapperOfTheDeclaredPasteRunsAroundIt) {
    // The group-file hooks wrap the paste; declared now, it runs through what is installed.
    std::vector<std::int64_t> seen;
    // Installs one more wrapper beside the group-file hooks. A wrapper has to call next to let the
    // paste happen and has to return its result, since the caller gets whatever the outermost
    // wrapper returns.
    const auto id = swizzleMethodId<bool(FileSystemManager&, std::int64_t, std::int64_t)>(
        "FileSystemManager", "FileSystemManager::pasteFilesToFolder",
        [&](FileSystemManager& self, std::int64_t folder, std::int64_t systemFolder, const auto& next) {
            const bool pasted = next(self, folder, systemFolder);
            seen = {folder, systemFolder, pasted ? 1 : 0};
            return pasted;
        });
    ASSERT_TRUE(id);
    // With an empty copy list the paste returns false, so the value seen by the wrapper is known:
    // folder 42, system folder -11 and 0 for the result.
    FileSystemManager::instance().resetCopyCutFileList();
    EXPECT_FALSE(FileSystemManager::instance().pasteFilesToFolder(42, -11));   // nothing copied
    // The wrapper refers to the local vector "seen", so it must be gone before this test returns.
    // It has its own id because it isn't one of the hooks that removeReportHooks() takes away.
    Interceptors::remove(*id);
    EXPECT_EQ(seen, (std::vector<std::int64_t>{42, -11, 0}));
}

TEST_F(ReportHooksTest, UploadsReportTheirRecordsButACancelledOneNothing) {
    using Created = void(UploadObject&, const CAReqUploadFile&, std::uint64_t);
    using Failed = void(UploadObject&, const CloudAPIError&, CloudAPITask*);
    using Ended = void(UploadObject&, const CloudAPIError&);
    CloudAPIError cancelled;
    cancelled.code = CloudAPIError::kUserCancelled;
    CloudAPIError broken;
    broken.code = CloudAPIError::kRequestConnectFail;

    auto upload = std::make_shared<UploadObject>();
    // createUpFile opens the upload's record. An upload the user cancels then passes both error
    // operations without leaving anything, although each of them would report another error.
    runHooks<Created>(upload->className(), "UploadObject::createUpFile", *upload, CAReqUploadFile{}, std::uint64_t{1});
    runHooks<Failed>(upload->className(), "UploadObject::processError", *upload, cancelled, nullptr);
    runHooks<Ended>(upload->className(), "UploadObject::uploadError", *upload, cancelled);
    EXPECT_TRUE(pendingKeys().empty());

    // The same upload now fails with a connection error and no second createUpFile. processError
    // gives uploadFileError and uploadError ends the upload's record with result 0, in that order.
    runHooks<Failed>(upload->className(), "UploadObject::processError", *upload, broken, nullptr);
    runHooks<Ended>(upload->className(), "UploadObject::uploadError", *upload, broken);
    EXPECT_EQ(pendingKeys(), (std::vector<std::string>{"uploadFileError", "uploadFile"}));
    EXPECT_EQ(pending("uploadFile")->actionInfo.at("result").toInt(), 0);
    EXPECT_EQ(pending("uploadFile")->actionInfo.at("opType").toInt(), 1);

    // An automatic-backup upload is of type 3.
    UserActionReportManager::instance().clearReport();
    auto backup = std::make_shared<AutoBackupUploadObject>();
    // The hooks are installed for UploadObject, while the class name passed here is the derived
    // one. They still have to be found, and the cast makes the argument fit the base class in the
    // signature. The operation type 3, where a plain upload has 1, shows that the hook looks at
    // the real object.
    runHooks<Created>(backup->className(), "UploadObject::createUpFile", static_cast<UploadObject&>(*backup),
                      CAReqUploadFile{}, std::uint64_t{1});
    runHooks<void(UploadObject&, std::int64_t, std::int64_t)>(backup->className(),
                                                             "UploadObject::uploadFileDataUploadFileIdBytesWritten",
                                                             static_cast<UploadObject&>(*backup), std::int64_t{5},
                                                             std::int64_t{4096});
    auto uploads = TempUploadManager::instance();
    runHooks<void(UploadManager&, const std::shared_ptr<UploadObject>&)>(
        uploads->className(), "UploadManager::UploadFinish", static_cast<UploadManager&>(*uploads),
        std::static_pointer_cast<UploadObject>(backup));
    const auto done = pending("uploadFile");
    ASSERT_TRUE(done);
    EXPECT_EQ(done->actionInfo.at("opType").toInt(), 3);
    EXPECT_EQ(done->actionInfo.at("result").toInt(), 1);
    // Written bytes are gathered first and become an uploadFlow record only when this is called.
    // One write of 4096 bytes gives a total of 4096.
    UserActionReportCenter::instance().transferFlowReporter()->updateTransferFlowReport();
    EXPECT_EQ(pending("uploadFlow")->actionInfo.at("totalSize").toInt(), 4096);
}

TEST_F(ReportHooksTest, AutomaticBackupSwitchedOnTwiceInADaySendsTheDailyEventOnce) {
    auto screen = std::make_shared<PhotoBackUpViewController>();
    platform::ui::Switch control;
    using Toggled = void(PhotoBackUpViewController&, platform::ui::Switch&);
    // Switching off must not count. It comes first, while no event has been sent, because the
    // daily gate would hide a wrong event sent after a right one.
    control.setOn(false);
    runHooks<Toggled>(screen->className(), "PhotoBackUpViewController::autoBackupSwtich", *screen, control);
    EXPECT_TRUE(eventNames().empty());
    control.setOn(true);
    runHooks<Toggled>(screen->className(), "PhotoBackUpViewController::autoBackupSwtich", *screen, control);
    runHooks<Toggled>(screen->className(), "PhotoBackUpViewController::autoBackupSwtich", *screen, control);
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"picture_backup_per_day"}));
    // The next calendar day counts again.
    clock().advance(24 * 3600);
    // Midnight has passed since the last event, so the gate opens again and the total rises from 1
    // to 2.
    runHooks<Toggled>(screen->className(), "PhotoBackUpViewController::autoBackupSwtich", *screen, control);
    EXPECT_EQ(eventNames().size(), 2u);

    runHooks<void(PhotoBackUpViewController&)>(screen->className(), "PhotoBackUpViewController::deleteBackupedLocalAssets",
                                               *screen);
    EXPECT_EQ(xmlCodes(), (std::vector<std::string>{"deleteBackupPhoto"}));

    // The contacts backup screen's two buttons.
    auto contacts = std::make_shared<BackupViewController>();
    runHooks<void(BackupViewController&)>(contacts->className(), "BackupViewController::click_backup", *contacts);
    runHooks<void(BackupViewController&)>(contacts->className(), "BackupViewController::click_recovery", *contacts);
    // The codes stand in reverse order of the three calls, with the photo deletion at the end.
    EXPECT_EQ(xmlCodes(), (std::vector<std::string>{"recoverContact", "backupContact", "deleteBackupPhoto"}));   // newest first
}

TEST_F(ReportHooksTest, NameAndMemoInOneAlbumRequestGiveRenameThenMemo) {
    auto albums = PhotoAlbumManager::create();
    using Modified = void(PhotoAlbumManager&, const CloudAPIError&, const CAModifyAlbumInfoRequest&,
                          const PhotoAlbumManager::AlbumsErrorBlock&);
    CAModifyAlbumInfoRequest request;
    request.name = "Trip";
    request.memo = "summer";
    // The answer's hook works from the request: each field that is set gives one record, the name
    // before the memo.
    runHooks<Modified>("PhotoAlbumManager", "PhotoAlbumManager::processModifyAlbumResponse", *albums, CloudAPIError{},
                       request, PhotoAlbumManager::AlbumsErrorBlock{});
    EXPECT_EQ(pendingKeys(), (std::vector<std::string>{"RenameAlbumActivity", "ModifyAlbumMemoActivity"}));
    // A request that sets neither field adds nothing, so the count stays at 2 even though the
    // answer was a success.
    CAModifyAlbumInfoRequest none;
    runHooks<Modified>("PhotoAlbumManager", "PhotoAlbumManager::processModifyAlbumResponse", *albums, CloudAPIError{},
                       none, PhotoAlbumManager::AlbumsErrorBlock{});
    EXPECT_EQ(pendingKeys().size(), 2u);
}

TEST_F(ReportHooksTest, DownloadsReportTheirFlowAndAFinishedOneItsSize) {
    auto download = std::make_shared<DownloadObject>();
    download->fileSize = 1234567;
    using UrlAnswer = void(DownloadObject&, CloudAPITask&, const std::optional<std::string>&, const CloudAPIError&);
    using Data = void(DownloadObject&, CloudAPITask&, const std::string&, std::span<const std::uint8_t>);
    CloudAPITask task;
    runHooks<UrlAnswer>(download->className(), "DownloadObject::getFileDownloadUrlResponse", *download, task,
                        std::optional<std::string>("http://dl.example.com/f"), CloudAPIError{});
    // The chunk is much smaller than the file size set above. The flow record must show the 16384
    // bytes that arrived and not the 1234567 of the whole file.
    const std::vector<std::uint8_t> chunk(16384, 7);
    runHooks<Data>(download->className(), "DownloadObject::downloadFileDataDownloadUrlDidReceiveData", *download, task,
                   std::string("http://dl.example.com/f"), std::span<const std::uint8_t>(chunk));
    UserActionReportCenter::instance().transferFlowReporter()->updateTransferFlowReport();
    EXPECT_EQ(pending("downloadFlow")->actionInfo.at("totalSize").toInt(), 16384);

    auto manager = GeneralDownloadManager::instance();
    // The manager's finish writes to the other report, the XML list, where the flow is the full
    // file size as text. It is the only XML record so far, because the address answer and the
    // received data don't add any there.
    runHooks<void(DownloadManager&, const DownloadObjectPtr&)>(manager->className(), "DownloadManager::DownloadFinish",
                                                              static_cast<DownloadManager&>(*manager), download);
    const auto records = DataReportManager::instance().pendingActions();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.front()->code, "downloadFile");
    EXPECT_EQ(records.front()->flow, "1234567");
}

TEST_F(ReportHooksTest, GroupChangesRecordTheirEventsBeforeRunning) {
    using Accounts = std::vector<std::string>;
    auto& groups = GroupSpaceListManager::instance();
    runHooks<void(GroupSpaceListManager&, const std::string&, std::int64_t, const std::string&)>(
        "GroupSpaceListManager", "GroupSpaceListManager::newCreatGroupSpace", groups, std::string("g"), std::int64_t{-1},
        std::string());
    runHooks<void(GroupSpaceListManager&, const CAReqCancelGroupSpace&, std::int64_t)>(
        "GroupSpaceListManager", "GroupSpaceListManager::cancelGroupSpace_Manager", groups, CAReqCancelGroupSpace{7},
        std::int64_t{9});
    // The first list holds accounts to add, the second accounts to remove, and an empty list gives
    // no event. The call after this removes two accounts, "b" and "c", and is expected to send one
    // event, not one per account.
    runHooks<void(GroupSpaceListManager&, std::int64_t, const Accounts&, const Accounts&)>(
        "GroupSpaceListManager", "GroupSpaceListManager::updategroup", groups, std::int64_t{7}, Accounts{"a"}, Accounts{});
    runHooks<void(GroupSpaceListManager&, std::int64_t, const Accounts&, const Accounts&)>(
        "GroupSpaceListManager", "GroupSpaceListManager::updategroup", groups, std::int64_t{7}, Accounts{}, Accounts{"b", "c"});
    EXPECT_EQ(eventNames(),
              (std::vector<std::string>{"group_create", "group_cancel", "group_member_add", "group_member_remove"}));
}

TEST_F(ReportHooksTest, TheGroupListsMenusReportTheSearchOnlyForKeyOne) {
    struct Case {
        const char* what;
        std::int64_t key;
        std::vector<std::string> events;
    };
    const Case cases[] = {{"search", 1, {"group_search_click"}}, {"create", 2, {}}, {"other", 7, {}}};
    const auto list = std::make_shared<GroupSpaceListWorkerViewController>();
    const auto older = std::make_shared<GroupSpacesViewController>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Counts the runs of the wrapped body. Each case drives two screens, so 2 means that
        // neither hook swallowed its operation, with or without an event.
        int ran = 0;
        UXHarvestController::clearHarvestableCustomEvents();
        platform::Interceptors::run<void(GroupSpaceListWorkerViewController&, std::int64_t)>(
            list->className(), "GroupSpaceListWorkerViewController::groupSpaceMenuKey", [&](auto&, std::int64_t) { ++ran; },
            *list, c.key);
        EXPECT_EQ(eventNames(), c.events);
        UXHarvestController::clearHarvestableCustomEvents();
        // The older screen declares an operation of its own under the same name, so it has its own
        // hook and its events are checked separately, after clearing.
        platform::Interceptors::run<void(GroupSpacesViewController&, std::int64_t)>(
            older->className(), "GroupSpacesViewController::groupSpaceMenuKey", [&](auto&, std::int64_t) { ++ran; },
            *older, c.key);
        EXPECT_EQ(eventNames(), c.events);
        EXPECT_EQ(ran, 2);   // the wrapped operation runs after the event
    }
}

TEST_F(ReportHooksTest, TheHotGroupsListReportsWhenItLoadsAndTheSearchDoesNot) {
    struct Case {
        const char* what;
        std::shared_ptr<platform::ui::ViewController> screen;
        std::vector<std::string> events;
    };
    // Both screens load through the inherited viewDidLoad, and the hook is installed for the hot
    // groups' class only. The load itself must happen once for each screen, whether or not an
    // event was sent.
    const Case cases[] = {
        {"hot groups", std::make_shared<HotGroupSpacesListWorkerViewController>(), {"group_hot_recommend"}},
        {"group search", GroupSpacesSearchListWorkerViewController::initSearch(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int ran = 0;
        UXHarvestController::clearHarvestableCustomEvents();
        platform::Interceptors::run<void(platform::ui::ViewController&)>(
            c.screen->className(), "UIViewController::viewDidLoad", [&](auto&) { ++ran; }, *c.screen);
        EXPECT_EQ(eventNames(), c.events);
        EXPECT_EQ(ran, 1);
    }
}

// Records of a kind among the pending user actions.
std::vector<std::string> actionInfos(const std::string& key) {
    ActionDataQueue::instance().drain();
    std::vector<std::string> infos;
    for (const auto& action : UserActionReportManager::instance().pendingActions())
        if (action->actionKey == key) infos.push_back(platform::Value(action->actionInfo).toJson());
    return infos;
}

TEST_F(ReportHooksTest, TheGroupInformationPageReportsItsLinkChannelsAndQrCode) {
    struct Case {
        const char* what;
        std::function<void(GroupSpaceInfoController&)> act;
        std::vector<std::string> events;
    };
    const auto share = [](std::int64_t type) {
        // The type is captured by value because the returned function outlives the call that made
        // it; the same holds for the link below.
        return [type](GroupSpaceInfoController& page) {
            platform::Interceptors::run<void(GroupSpaceInfoController&, std::int64_t)>(
                page.className(), "GroupSpaceInfoController::shareManage", [](auto&, std::int64_t) {}, page, type);
        };
    };
    const auto copy = [](std::string link) {
        return [link](GroupSpaceInfoController& page) {
            platform::Interceptors::run<void(GroupSpaceInfoController&, const std::string&)>(
                page.className(), "GroupSpaceInfoController::copyGroupLink", [](auto&, const std::string&) {}, page, link);
        };
    };
    // Types 5 to 8 each have an event of their own, while QQ, type 11, has none here. An empty
    // link counts as nothing copied. The QR code is the one case with two events from a single
    // call, and their order is checked too.
    const Case cases[] = {
        {"link", copy("https://g/1"), {"group_copy_grouplink"}},
        {"empty link", copy(""), {}},
        {"WeChat friend", share(5), {"group_share_wechatFriend"}},
        {"WeChat moments", share(6), {"group_share_wechatMoments"}},
        {"YiXin friend", share(7), {"group_share_yixinFriend"}},
        {"YiXin moments", share(8), {"group_share_yixinMoments"}},
        {"QQ", share(11), {}},
        {"QR code",
         [](GroupSpaceInfoController& page) {
             platform::Interceptors::run<void(GroupSpaceInfoController&)>(page.className(), "GroupSpaceInfoController::groupQrCode",
                                                                         [](auto&) {}, page);
         },
         {"join_group_space_by_qrcode", "group_generate_qrCode"}},
    };
    const auto page = GroupSpaceInfoController::initWithSpaceId(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UXHarvestController::clearHarvestableCustomEvents();
        c.act(*page);
        EXPECT_EQ(eventNames(), c.events);
    }
}

TEST_F(ReportHooksTest, AMoveIntoAPickedGroupFolderIsReportedOnceAndACopyNever) {
    constexpr std::int64_t kGroupFolder = 4242;
    auto groupFolder = std::make_shared<CARespFile>();
    groupFolder->fileId = kGroupFolder;
    groupFolder->groupSpaceId = 7;
    auto& facade = FileSystemManager::instance();
    const auto list = std::make_shared<FileListWorkerViewController>(nullptr, 0);
    // The notification data of a finished move: three files from folder -11 into the group folder
    // 4242. The destination is what the hook compares with the folder picked before.
    platform::Dictionary moved{{FSMDestParentFolderIdKey, kGroupFolder},
                               {FSMParentFolderIdKey, std::int64_t{-11}},
                               {FSMFileListKey, platform::Array{std::make_shared<CARespFile>(), std::make_shared<CARespFile>(),
                                                                std::make_shared<CARespFile>()}}};
    // Choosing a path in the picker is the first step: the hook on selectPath notes the group
    // folder, taken from the picker's worker, in MoveFileToGroupManager.
    const auto pick = [&] {
        auto picker = std::make_shared<PathPickerViewController>();
        picker->pickerWorker = std::make_shared<PickerWorkerCloud>(groupFolder);
        runHooks<void(PathPickerViewController&)>(picker->className(), "PathPickerViewController::selectPath", *picker);
    };
    // The second step. The cut flag of the file helper tells a move from a copy, and the hook
    // reads it during the paste. The body returns true in place of the real paste, so the hook
    // sees an accepted operation without any file being moved.
    const auto paste = [&](bool cut) {
        facade.helper()->setCopyCutIsCutOperation(cut);
        Interceptors::run<bool(FileSystemManager&, std::int64_t, std::int64_t)>(
            facade.className(), "FileSystemManager::pasteFilesToFolder", [](auto&, std::int64_t, std::int64_t) { return true; },
            facade, kGroupFolder, std::int64_t{0});
    };
    const auto moveEnds = [&] {
        // Two list screens hear the end of the move.
        for (int screen = 0; screen < 2; ++screen)
            runHooks<void(FileListWorkerViewController&, const platform::Notification&)>(
                list->className(), "FileListWorkerViewController::batchMoveFileDidFinishNotification", *list,
                platform::Notification{FSMBatchMoveFileDidFinishNotification, nullptr, moved});
    };

    // Picking and then copying must drop the noted folder; a later move notification for the same
    // folder then finds nothing and isn't reported.
    pick();
    paste(false);   // a copy forgets the destination
    EXPECT_FALSE(MoveFileToGroupManager::instance().holds(kGroupFolder));
    moveEnds();
    EXPECT_TRUE(actionInfos("movefileToGroup").empty());

    pick();
    paste(true);
    // After a cut the folder stays noted until the move ends, since only the notification knows
    // how many files were moved.
    EXPECT_TRUE(MoveFileToGroupManager::instance().holds(kGroupFolder));
    moveEnds();
    const auto reports = actionInfos("movefileToGroup");
    // The first screen's notification reports the move and clears the noted folder, so the second
    // screen's identical one finds nothing. Without that clearing there would be two reports.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports.front().find("\"fileCount\":3"), std::string::npos) << reports.front();
    EXPECT_NE(reports.front().find("\"result\":1"), std::string::npos) << reports.front();
    EXPECT_FALSE(MoveFileToGroupManager::instance().holds(kGroupFolder));
    // The helper belongs to a shared manager, so the flag goes back to copy for the tests that
    // follow.
    facade.helper()->setCopyCutIsCutOperation(false);
}

TEST_F(ReportHooksTest, TheGroupFileListReportsRefreshDownloadAndItsOwnFoldersDeletes) {
    auto root = std::make_shared<CARespFile>();
    root->fileId = 500;
    const auto list = std::make_shared<GroupSpaceFileListWorkerViewController>(root, 0);
    using GroupList = GroupSpaceFileListWorkerViewController;
    // An empty file list is enough for the download event, since the hook reports the confirmed
    // choice and not the files.
    runHooks<void(GroupList&)>(list->className(), "GroupSpaceFileListWorkerViewController::refreshTableViewDataSource", *list);
    runHooks<void(GroupList&, const std::vector<std::shared_ptr<CARespFile>>&, bool)>(
        list->className(), "GroupSpaceFileListWorkerViewController::processConfirmDownloadFiles", *list,
        std::vector<std::shared_ptr<CARespFile>>{}, false);
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"group_filelist_refresh_manual", "group_file_download"}));

    struct Case {
        const char* what;
        std::int64_t parent;
        std::optional<std::int64_t> code;
        const char* result;   // none: no report
    };
    // The list shows folder 500. A finished delete there is reported with result 1, or 0 when the
    // notification holds an error; one in folder 501 belongs to another screen and gives no
    // record.
    const Case cases[] = {{"this folder", 500, std::nullopt, "\"result\":1"},
                          {"failed", 500, 3002, "\"result\":0"},
                          {"another folder", 501, std::nullopt, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Records of earlier cases stay pending, so the test compares the number before and after
        // and reads the last entry as the new one.
        const std::size_t before = actionInfos("deleteGroupFile").size();
        platform::Dictionary info{{FSMParentFolderIdKey, c.parent}, {FSMFileIdListKey, platform::Array{std::int64_t{1}, std::int64_t{2}}}};
        // A success is told by the absence of the error key, so the key is set only for the
        // failing case and not filled with an empty error.
        if (c.code) info.set(FSMErrorKey, std::make_shared<FSMErrorObject>(CloudAPIError::errorWithCode(*c.code)));
        runHooks<void(GroupList&, const platform::Notification&)>(
            list->className(), "GroupSpaceFileListWorkerViewController::batchDeleteFileDidFinishNotification", *list,
            platform::Notification{FSMBatchDeleteFileDidFinishNotification, nullptr, info});
        const auto reports = actionInfos("deleteGroupFile");
        if (!c.result) {
            EXPECT_EQ(reports.size(), before);
            continue;
        }
        ASSERT_EQ(reports.size(), before + 1);
        EXPECT_NE(reports.back().find("\"fileCount\":2"), std::string::npos) << reports.back();
        EXPECT_NE(reports.back().find(c.result), std::string::npos) << reports.back();
    }
}

TEST_F(ReportHooksTest, ASignInWithAUserSendsTheXmlReportWithStart) {
    auto appDelegate = std::make_shared<CloudVeltoAppDelegate>(std::make_shared<AppDelegateServices>());
    using SignedIn = void(CloudVeltoAppDelegate&, const platform::Notification&);
    runHooks<SignedIn>(appDelegate->className(), "CloudVeltoAppDelegate::userLoginDidFinishedNotification", *appDelegate,
                       platform::Notification{"UMUserLoginDidFinishedNotification", nullptr, {}});
    EXPECT_TRUE(xmlCodes().empty());   // no user record: nothing
    // The hook asks only whether the notification has an object, so the address of any variable
    // will do as the signed-in user.
    const int marker = 0;
    runHooks<SignedIn>(appDelegate->className(), "CloudVeltoAppDelegate::userLoginDidFinishedNotification", *appDelegate,
                       platform::Notification{"UMUserLoginDidFinishedNotification", &marker, {}});
    // The hook starts the report by itself and the request runs in the background. Waiting for
    // isSending() to end as well keeps the report from running on into the teardown.
    ASSERT_TRUE(eventually([&] { return !emulator().actionReports().empty() && !DataReportManager::instance().isSending(); }));
    EXPECT_NE(emulator().actionReports().back().body.find("<entry key=\"code\">start</entry>"), std::string::npos);
}

TEST_F(ReportHooksTest, EachLoadOfTheTabletMusicPlayerAddsOnePlayRecord) {
    PageUsageReport::InitPageView();
    for (int i = 0; i < 2; ++i) {
        auto player = MusicPlayController_iPad::initLoadFolderId(5, 0);
        // The first view() loads the screen and the second finds it loaded, so two players with
        // two calls each give two records, not four. The plain controller after the loop shows
        // that other screens add none.
        player->view();
        player->view();   // loaded once
    }
    auto other = std::make_shared<platform::ui::ViewController>();
    other->view();
    EXPECT_EQ(xmlCodes(), (std::vector<std::string>{"onlinePlayMusic", "onlinePlayMusic"}));
}

TEST_F(ReportHooksTest, SongsAndVideosReportStartsStallsEndsAndFailuresByCode) {
    const auto write = [&](const std::string& name, const std::string& bytes) {
        const auto path = platform::fs::join(home(), name);
        EXPECT_TRUE(platform::fs::writeAtomically(path, std::string_view(bytes)));
        return "file://" + path;
    };
    std::string wav = "RIFF";
    // Writes a number with its lowest byte first, as the WAV format wants it, whatever the byte
    // order of the machine.
    const auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>(v >> (8 * i))); };
    // The RIFF size covers the file after its first 8 bytes: 36 bytes of remaining header and
    // 16000 of sound, 16036 in all.
    u32(36 + 16000);
    wav += "WAVEfmt ";
    u32(16);
    // Two 16-bit fields written as one number. The low half goes first and is the format, the high
    // half is the channel count.
    u32(0x00010001);   // PCM, mono
    u32(8000);
    // Bytes per second: 8000 samples of 2 bytes. The 16000 data bytes below therefore last exactly
    // one second.
    u32(16000);
    u32(0x00100002);   // 2-byte frames of 16 bits
    wav += "data";
    u32(16000);
    wav += std::string(16000, '\0');   // one second of silence
    const auto good = write("a.wav", wav);
    // Bytes of no media format, so the player opens the file and then fails to read it.
    const auto bad = write("b.mp4", std::string(8192, 'x'));

    auto song = AudioPlayer::create();
    song->playURL(good);
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"music_play"}));

    // A video that loads, runs dry and plays to its end.
    auto video = UserActionReportCenter::instance().videoPlayReporter();
    // The play is registered under its address before the player starts, because the player's
    // hooks find the play by that address. The sound file serves as the video; the second argument
    // is the play mode.
    video->startPlay(good, 2);
    auto movie = MoviePlayer::create();
    ASSERT_TRUE(movie->playURL(good));
    ASSERT_TRUE(runMainUntil([&] { return movie->status() == MoviePlayer::Playing; }));
    // The buffer-empty value changes to true and back to false, which is two changes and gives
    // stuckTimes 2. Only then may the item keep up and play on.
    movie->playerItem()->scriptBufferEmpty(true);
    movie->playerItem()->scriptBufferEmpty(false);
    movie->playerItem()->scriptLikelyToKeepUp(true);
    // Two seconds of clock time are enough for the one-second file to reach its end.
    advanceAndRun(2);
    EXPECT_EQ(movie->status(), MoviePlayer::Stopped);   // played to its end
    const auto played = pending("playVideo");
    ASSERT_TRUE(played);
    EXPECT_EQ(played->actionInfo.at("stuckTimes").toInt(), 2);   // every change of the buffer-empty key counts
    EXPECT_EQ(played->actionInfo.at("result").toInt(), 1);

    // A video that cannot be read: no retry on system 7, so its failure is reported by code.
    UXHarvestController::clearHarvestableCustomEvents();
    platform::Device::setProfile({.systemVersion = "7.1"});
    video->startPlay(bad, 3);
    ASSERT_TRUE(movie->playURL(bad));
    // Each poll also moves the clock on by a tenth of a second, so that timed steps of the player
    // come due while the test waits for the failure.
    ASSERT_TRUE(runMainUntil([&] {
        advanceAndRun(0.1);
        return !eventNames().empty();
    }));
    platform::Device::setProfile({});
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"video_play_error", "video_play_error_unsupported"}));
    const auto keys = pendingKeys();
    // The first video's record is still pending, so 2 means that the failed play was ended and
    // recorded as well.
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "playVideo"), 2);
}

TEST_F(ReportHooksTest, TheVideoScreensReportUnsupportedVideosPlayModesPlaysClosesAndAddressFailures) {
    runHooks<void(MediaPlayManager&)>(MediaPlayManager::kClassName, "MediaPlayManager::showOpenVideoMenuView",
                                      MediaPlayManager::instance());
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"video_play_error_unsupported"}));

    // The mode of a started play: 1 for the original, else 3 for an online stream, else 2; nothing
    // starts for a failed answer.
    auto screen = std::make_shared<MoviePlayerViewController>(std::vector<std::shared_ptr<CARespFile>>{}, 0);
    using Answered = void(MoviePlayerViewController&, const VideoPlayRequest&, const std::shared_ptr<PlayUrlResult>&,
                          const CloudAPIError&);
    // Modes 1, 3, 2, 2 and none, in this order.
    struct Case {
        // Definition 3 is the original and gives mode 1 even with the online flag set, as in the
        // first case. Definition 1 gives mode 3 with the flag and 2 without it, and definition 2
        // without the flag gives 2. The last case failed, so no play starts.
        std::int64_t definition, onLineFlags;
        bool failed;
    } cases[] = {{3, 1, false}, {1, 1, false}, {1, 0, false}, {2, 0, false}, {3, 0, true}};
    auto video = UserActionReportCenter::instance().videoPlayReporter();
    // The modes of the pending plays, in order.
    const auto playedModes = [&] {
        // Sorted, so that the comparison depends on which modes were reported and not on when each
        // play ended.
        ActionDataQueue::instance().drain();
        std::vector<std::int64_t> modes;
        for (const auto& action : UserActionReportManager::instance().pendingActions())
            if (action->actionKey == "playVideo") modes.push_back(action->actionInfo.at("videoMode").toInt());
        std::sort(modes.begin(), modes.end());
        return modes;
    };
    for (const auto& c : cases) {
        VideoPlayRequest request;
        request.definiton = c.definition;
        auto result = std::make_shared<PlayUrlResult>();
        // The address is built from the definition and the flag, which makes it different in every
        // case. Ending one play can't end another.
        result->url = "http://play.example/" + std::to_string(c.definition) + "/" + std::to_string(c.onLineFlags);
        result->onLineFlags = c.onLineFlags;
        runHooks<Answered>(screen->className(), "MoviePlayerViewController::processvideoPlayApi", *screen, request, result,
                           c.failed ? CloudAPIError::errorWithCode(-1) : CloudAPIError());
        // A started play leaves a record only once it ends. For the failed answer there is no play
        // under this address, and ending it must add nothing.
        video->endPlay(result->url, std::nullopt);   // only a started play is reported
    }
    EXPECT_EQ(playedModes(), (std::vector<std::int64_t>{1, 2, 2, 3}));

    UXHarvestController::clearHarvestableCustomEvents();
    runHooks<void(MoviePlayerViewController&, const std::string&)>(screen->className(), "MoviePlayerViewController::playURL",
                                                                   *screen, std::string("http://play.example/x"));
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"video_play"}));

    // Closing ends the play of the engine's address.
    screen->moviePlayer = MoviePlayer::create();
    const std::string address = "file:///nowhere/clip.mp4";
    // The file doesn't exist and doesn't need to: the player only has to know the address, because
    // the close hook asks the screen's player for it to find the play registered on the next line.
    screen->moviePlayer->playURL(address);
    video->startPlay(address, 1);
    runHooks<void(MoviePlayerViewController&)>(screen->className(), "MoviePlayerViewController::closeAction", *screen);
    // The closed play had mode 1, so one more 1 joins the four modes from before.
    EXPECT_EQ(playedModes(), (std::vector<std::int64_t>{1, 1, 2, 2, 3}));

    // A failed download address without an address.
    UXHarvestController::clearHarvestableCustomEvents();
    auto stack = std::make_shared<MediaPlayerViewController>(std::vector<std::shared_ptr<CARespFile>>{}, 0);
    CloudAPITask task;
    using AddressAnswer = void(MediaPlayerViewController&, CloudAPITask&, const std::optional<std::string>&,
                               const CloudAPIError&);
    // An address together with an error, and then neither of the two, must both stay silent. The
    // event needs a missing address and an error at once, as in the last call.
    runHooks<AddressAnswer>(stack->className(), "MediaPlayerViewController::getFileDownloadUrlResponse", *stack, task,
                            std::optional<std::string>("http://x/d"), CloudAPIError::errorWithCode(-1));
    runHooks<AddressAnswer>(stack->className(), "MediaPlayerViewController::getFileDownloadUrlResponse", *stack, task,
                            std::optional<std::string>(), CloudAPIError());
    EXPECT_TRUE(eventNames().empty());
    runHooks<AddressAnswer>(stack->className(), "MediaPlayerViewController::getFileDownloadUrlResponse", *stack, task,
                            std::optional<std::string>(), CloudAPIError::errorWithCode(-1));
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"video_play_error_get_url"}));
}

TEST_F(ReportHooksTest, TheUpgradePromptReportsOnceOnTheMainThreadAndItsUpgradeButton) {
    auto answer = std::make_shared<CARespVersionCheck>();
    answer->upgrade = 1;
    answer->downloadUrl = "https://apps.aurin.example/v2.ipa";
    answer->upgradeTip = "新版本";
    auto prompt = UpgradeAlert::initWithUpgradeAlert();
    // The thread has ended before the check that follows, so the empty event list shows that the
    // prompt wasn't raised on the calling thread but passed on to the main one.
    std::thread([&] { prompt->versionCheck(answer); }).join();   // an API thread's answer
    EXPECT_TRUE(eventNames().empty());
    ASSERT_TRUE(eventually([&] { return !eventNames().empty(); }));
    // Lets everything else queued on the main thread run, so that a second event would be there to
    // be seen by the exact comparison.
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(eventNames(), std::vector<std::string>{"update_dialog"});

    // No upgrade (2) reports nothing; the upgrade button does, "下次提醒" does not.
    auto none = std::make_shared<CARespVersionCheck>(*answer);
    none->upgrade = 2;
    UpgradeAlert::initWithUpgradeAlert()->versionCheck(none);
    using Click = void(UpgradeAlert&, platform::ui::AlertView&, std::int64_t);
    platform::ui::AlertView alert("", "", "");
    // Button 0 puts the upgrade off and is silent, button 1 upgrades. In a forced upgrade button 0
    // is the upgrade button, so the same index is reported once the flag is set. Two clicks are
    // expected from the three.
    runHooks<Click>(UpgradeAlert::kClassName, "UpgradeAlert::alertViewClickedButtonAtIndex", *prompt, alert, 0);
    runHooks<Click>(UpgradeAlert::kClassName, "UpgradeAlert::alertViewClickedButtonAtIndex", *prompt, alert, 1);
    prompt->isForceUpgrade = true;
    runHooks<Click>(UpgradeAlert::kClassName, "UpgradeAlert::alertViewClickedButtonAtIndex", *prompt, alert, 0);
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"update_dialog", "update_now_click", "update_now_click"}));
    // Alerts stay on a shared list while they are visible, so those raised here are closed for the
    // next test.
    for (const auto& shown : platform::ui::AlertView::visibleAlerts()) shown->dismiss();
}

TEST_F(ReportHooksTest, OnlyTheSettingsTransferRowReportsTheTransferList) {
    using Press = void(InAppSetting&, platform::ui::Button&);
    // Three neighbouring tags are pressed and exactly one event is expected. The comparison shows
    // that a single row reports, not which of the three it is.
    for (const std::int64_t tag : {13, 14, 15}) {
        platform::ui::Button button;
        button.setTag(tag);
        runHooks<Press>(InAppSetting::kClassName, "InAppSetting::click_cellBtn", InAppSetting::instance(), button);
    }
    EXPECT_EQ(eventNames(), std::vector<std::string>{"transfer_list"});
}

TEST_F(ReportHooksTest, TheDailyGateIsPerUserTagAndCalendarDay) {
    auto& reports = ReportManager::instance();
    const std::string name = "cloud_photos_per_day";
    EXPECT_TRUE(reports.canReportUserNumber(name));
    reports.setReportDate(platform::currentDate(), name);
    EXPECT_FALSE(reports.canReportUserNumber(name));
    // The date is stored under the tag, an underscore and the account, here
    // "cloud_photos_per_day_demo". That is why the other user still may report and why both can
    // use the same device on one day.
    EXPECT_TRUE(platform::UserDefaults::standard().dateForKey(name + "_demo"));
    signIn("friend");
    EXPECT_TRUE(reports.canReportUserNumber(name));
    signIn("demo");
    // Back with the first user a full day later, the stored date lies on an earlier calendar day
    // and the gate opens, even though the stored value is still there.
    clock().advance(24 * 3600);
    EXPECT_TRUE(reports.canReportUserNumber(name));
    reports.setReportDate(platform::currentDate(), "");   // no name: nothing stored
    EXPECT_FALSE(reports.getReportDate(""));
}

}  // namespace
}  // namespace reporttest
