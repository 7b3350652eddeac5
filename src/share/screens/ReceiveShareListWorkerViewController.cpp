#include "share/screens/ReceiveShareListWorkerViewController.h"

#include <algorithm>
#include <set>
#include <utility>

#include "CloudAPI/Classes/CARespFile.h"
#include "CmnLib/Swizzle.h"
#include "CmnLib/UIUtil.h"
#include "CloudAPI/Classes/CAShareListTasks.h"
#include "CloudAPI/Classes/CAUserInfoTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "UI/CommonUI/BaseListController/SingleSelectItem.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "files/BatchSaveFileProcessor.h"
#include "files/FileOper.h"
#include "files/FileSystemManager.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "share/screens/ReceiveShareFolderListWorkerViewController.h"
#include "share/screens/ShareScreensCommon.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/FileListManager.h"
#include "storage/NetWorkManager.h"
#include "storage/Util.h"
#include "storage/UtilUI.h"

CV_DECLARE_METHODS("ReceiveShareListWorkerViewController::onClickOper",
                   "ReceiveShareListWorkerViewController::didSelectCloudFileItemData");
CV_REGISTER_CLASS(ReceiveShareListWorkerViewController, "ReceiveShareListWorkerViewController",
                  "FileListWorkerViewController");
CV_REGISTER_CLASS(ReceiveShareListWorkerData, "ReceiveShareListWorkerData", "BaseAutoTypeItemData");
CV_REGISTER_CLASS(ReceiveShareTableViewCell, "ReceiveShareTableViewCell", "UIView");

using platform::Color;
using platform::Rect;

namespace {

constexpr std::size_t kSharerBatch = 30;

platform::ui::Nib::Objects buildReceiveShareHeader(const std::shared_ptr<platform::Object>&) {
    auto header = std::make_shared<ReceiveShareTableViewCell>();
    header->setFrame({0, 0, 320, ReceiveShareTableViewCell::kHeight});
    header->setAutoresizingMask(platform::ui::View::FlexibleWidth);
    header->setBackgroundColor(Color::rgb(244, 245, 247));
    header->headImageView = std::make_shared<RemoteImageView>(Rect(12, 3, 24, 24));
    header->userName = std::make_shared<platform::ui::Label>(Rect(44, 0, 150, 30));
    header->userName->setFont(platform::Font::system(13));
    header->userName->setTextColor(Color::rgb(51, 51, 51));
    header->receiveTime = std::make_shared<platform::ui::Label>(Rect(196, 0, 112, 30));
    header->receiveTime->setAutoresizingMask(platform::ui::View::FlexibleLeftMargin);
    header->receiveTime->setFont(platform::Font::system(12));
    header->receiveTime->setTextAlignment(platform::TextAlignment::Right);
    header->receiveTime->setTextColor(Color::rgb(153, 153, 153));
    header->addSubview(header->headImageView);
    header->addSubview(header->userName);
    header->addSubview(header->receiveTime);
    header->awakeFromNib();
    return {header};
}

CV_REGISTER_NIB("ReceiveShareTableViewCell", buildReceiveShareHeader);

}  // namespace

// --- Header

std::shared_ptr<ReceiveShareListWorkerData> ReceiveShareListWorkerData::initReceiveShareUserItemWorkerData(
    std::shared_ptr<ReceiveShareListItemWorkerData> data) {
    auto item = std::make_shared<ReceiveShareListWorkerData>();
    item->receiveShareUserData = std::move(data);
    return item;
}

ReceiveShareTableViewCell::ReceiveShareTableViewCell() = default;

void ReceiveShareTableViewCell::awakeFromNib() {
    if (!headImageView) return;
    headImageView->layer()->setMasksToBounds(true);
    headImageView->layer()->setCornerRadius(headImageView->frame().width() / 2);
}

ViewPtr ReceiveShareItemWorker::newHeaderItemView(std::int64_t) {
    const auto objects = platform::ui::Nib::load(kNibName);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<platform::ui::View>(objects.front());
}

void ReceiveShareItemWorker::updateHeaderItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<ReceiveShareTableViewCell>(view);
    const auto model = std::dynamic_pointer_cast<ReceiveShareListItemWorkerData>(data);
    if (!cell || !model) return;
    cell->receiveTime->setText(model->strTime);
    const auto& user = model->UserInfo;
    if (user) cell->userName->setText(Util::isEmptyStr(user->nickname) ? user->userAccount : user->nickname);
    cell->headImageView->setImage(UIUtil::imageWithName("man.png"));
    if (user && !user->headPortraitUrl.empty()) cell->headImageView->loadImageFromURL(user->headPortraitUrl);
}

// --- Worker

ReceiveShareListWorker::~ReceiveShareListWorker() = default;

ItemWorkerMap ReceiveShareListWorker::constructItemWorkerMap() {
    auto map = CloudFileListWorker::constructItemWorkerMap();
    map[BaseAutoTypeItemData::getDataType<ReceiveShareListWorkerData>()] = std::make_shared<ReceiveShareItemWorker>();
    return map;
}

std::shared_ptr<ListWorkerData> ReceiveShareListWorker::constructItemDataList() {
    listWorkerData = std::make_shared<ListWorkerData>();
    curSingSelIndex.reset();
    for (const auto& object : sourceList()) {
        const auto item = std::dynamic_pointer_cast<CARespBeSharedFile>(object);
        if (!item) continue;
        auto section = std::make_shared<SectionWorkerData>();
        auto header = std::make_shared<ReceiveShareListItemWorkerData>();
        header->UserInfo = std::dynamic_pointer_cast<CARespGetBatchUserInfo_Item>(item->userInfo);
        header->strTime = Util::textForDate(item->shareDate).value_or("");
        section->headerData = ReceiveShareListWorkerData::initReceiveShareUserItemWorkerData(std::move(header));
        auto model = std::make_shared<CloudFileItemWorkerData>();
        model->fileInf = item;
        section->itemDataList.push_back(CloudFileItemData::initWithItemWorkerData(model));
        addOperRowIfOpen(section, model, static_cast<std::int64_t>(listWorkerData->sectionDataList.size()));
        listWorkerData->sectionDataList.push_back(std::move(section));
    }
    curListData = listWorkerData;
    return listWorkerData;
}

void ReceiveShareListWorker::addOperForData(SingleSelectItemWorkerData& data, const CARespFile& file) {
    data.addOper(9);
    const CAFileList files{std::make_shared<CARespFile>(file)};
    if (FileSystemManager::canDownload(&files)) data.addOper(2);
}

std::optional<IndexPath> ReceiveShareListWorker::indexPathForItemWorkerData(
    const std::shared_ptr<CloudFileItemWorkerData>& data) const {
    if (!data) return std::nullopt;
    const auto& list = sourceList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == std::static_pointer_cast<platform::Object>(data->fileInf))
            return IndexPath{static_cast<std::int64_t>(i), 0};
    return std::nullopt;
}

// --- Screen

ReceiveShareListWorkerViewController::~ReceiveShareListWorkerViewController() = default;

std::shared_ptr<ReceiveShareListWorkerViewController> ReceiveShareListWorkerViewController::initLoadFolder(
    std::shared_ptr<CARespFile> folder, std::int64_t systemFolderId) {
    return std::make_shared<ReceiveShareListWorkerViewController>(std::move(folder), systemFolderId);
}

void ReceiveShareListWorkerViewController::viewDidLoad() {
    callSuper(typeid(FileListWorkerViewController), "viewDidLoad", [&] { FileListWorkerViewController::viewDidLoad(); });
    selectFileArray.clear();
    fileList.clear();
}

std::shared_ptr<CloudFileListWorker> ReceiveShareListWorkerViewController::createCloudFileListWorker() {
    receiveShareListWorker = std::make_shared<ReceiveShareListWorker>(
        std::dynamic_pointer_cast<CloudFileListWorkerDelegate>(shared_from_this()), currentFolderId, currentSFolderId);
    return receiveShareListWorker;
}

void ReceiveShareListWorkerViewController::requestShareList(bool force, bool refresh, FileListManager::ResultBlock done) {
    currentFileListManager->listBeShareFiles(true, force, refresh, loadListRecursive(), std::move(done));
}

void ReceiveShareListWorkerViewController::showLoadedShares(const std::vector<std::shared_ptr<CARespFile>>& list) {
    fileList = list;
    receiveShareUsers(fileList);
}

void ReceiveShareListWorkerViewController::receiveShareUsers(const std::vector<std::shared_ptr<CARespFile>>& items) {
    if (items.empty()) {
        dataListSource.clear();
        reloadData();
        doneLoadingFileList(0);
        return;
    }
    if (NetWorkManager::instance().networkStatus() == 0) {
        const std::weak_ptr<ReceiveShareListWorkerViewController> weak =
            std::static_pointer_cast<ReceiveShareListWorkerViewController>(shared_from_this());
        currentFileListManager->readCacheForShareBatchUserInfo([weak](const std::optional<platform::Array>& cached) {
            std::vector<std::shared_ptr<CARespGetBatchUserInfo_Item>> users;
            if (cached)
                for (const auto& value : *cached)
                    if (auto user = value.asObject<CARespGetBatchUserInfo_Item>()) users.push_back(std::move(user));
            platform::RunLoop::main().post([weak, users] {
                if (const auto self = weak.lock()) self->updateBatchUserInfo(users);
            });
        });
        return;
    }
    std::vector<std::string> batch;
    for (const auto& item : items) {
        const auto received = std::dynamic_pointer_cast<CARespBeSharedFile>(item);
        if (received && !received->ownerAccount.empty()) {
            const std::string account = sharescreens::requestAccount(received->ownerAccount);
            if (std::find(batch.begin(), batch.end(), account) == batch.end()) {
                if (batch.size() == kSharerBatch) {
                    sendGetBatchUstrInfoData(batch);
                    batch.clear();
                }
                batch.push_back(account);
            }
        }
    }
    if (!batch.empty()) {
        sendGetBatchUstrInfoData(batch);
    } else {
        // No item names a sharer: the items are listed under no name.
        updateBatchUserInfo({});
    }
}

namespace {

// One batch's answer, moved to the main thread; keeps the screen until it has run.
class ReceiveShareSharerAnswer : public CADelegateGetBatchUserInfo {
public:
    explicit ReceiveShareSharerAnswer(std::shared_ptr<ReceiveShareListWorkerViewController> screen)
        : screen_(std::move(screen)) {}
    void getBatchUserInfo(CloudAPITask&, std::shared_ptr<CARespGetBatchUserInfo> users, const CloudAPIError& error) override {
        platform::RunLoop::main().post([screen = screen_, users, error] { screen->getBatchUserInfo(users, error); });
    }

private:
    std::shared_ptr<ReceiveShareListWorkerViewController> screen_;
};

}  // namespace

void ReceiveShareListWorkerViewController::sendGetBatchUstrInfoData(const std::vector<std::string>& accounts) {
    std::string joined;
    for (const auto& account : accounts) {
        if (!joined.empty()) joined += ";";
        joined += account;
    }
    CAReqGetBatchUserInfo request;
    request.account = joined;
    CloudAPI::instance().getBatchUserInfo(
        request, std::make_shared<ReceiveShareSharerAnswer>(
                     std::static_pointer_cast<ReceiveShareListWorkerViewController>(shared_from_this())));
}

void ReceiveShareListWorkerViewController::getBatchUserInfo(const std::shared_ptr<CARespGetBatchUserInfo>& userLists,
                                                            const CloudAPIError& error) {
    std::vector<std::shared_ptr<CARespGetBatchUserInfo_Item>> users;
    if (error.code == 0 && userLists && userLists->userList) users = *userLists->userList;
    for (const auto& user : users)
        if (user) sharers[sharescreens::requestAccount(user->userAccount)] = user;
    if (error.code == 0) {
        platform::Array cache;
        for (const auto& [account, user] : sharers) cache.push_back(platform::Value(user));
        currentFileListManager->saveCacheForShareBatchUserInfo(std::move(cache));
    }
    // A failed batch leaves its items listed under their accounts.
    updateBatchUserInfo({});
}

void ReceiveShareListWorkerViewController::updateBatchUserInfo(
    const std::vector<std::shared_ptr<CARespGetBatchUserInfo_Item>>& users) {
    for (const auto& user : users)
        if (user) sharers.try_emplace(sharescreens::requestAccount(user->userAccount), user);
    const auto shown = getUserShareFiles();
    dataListSource.assign(shown.begin(), shown.end());
    allFileList = dataListSource;
    reloadData();
    doneLoadingFileList(static_cast<std::int64_t>(shown.size()));
}

std::vector<std::shared_ptr<CARespFile>> ReceiveShareListWorkerViewController::getUserShareFiles() const {
    std::vector<std::shared_ptr<CARespFile>> shown;
    for (const auto& item : fileList) {
        const auto received = std::dynamic_pointer_cast<CARespBeSharedFile>(item);
        if (!received) continue;
        const auto found = sharers.find(sharescreens::requestAccount(received->ownerAccount));
        if (found != sharers.end()) {
            received->userInfo = found->second;
        } else {
            auto plain = std::make_shared<CARespGetBatchUserInfo_Item>();
            plain->userAccount = received->ownerAccount;
            received->userInfo = plain;
        }
        shown.push_back(received);
    }
    return shown;
}

// --- Rows

void ReceiveShareListWorkerViewController::didSelectCloudFileItemData(const std::shared_ptr<CloudFileItemWorkerData>& data,
                                                                      const platform::ui::IndexPath& indexPath) {
    platform::Interceptors::run<void(ReceiveShareListWorkerViewController&, const std::shared_ptr<CloudFileItemWorkerData>&,
                                     const platform::ui::IndexPath&)>(
        className(), "ReceiveShareListWorkerViewController::didSelectCloudFileItemData",
        [](ReceiveShareListWorkerViewController& self, const std::shared_ptr<CloudFileItemWorkerData>& d,
           const platform::ui::IndexPath& path) { self.didSelectCloudFileItemDataBody(d, path); },
        *this, data, indexPath);
}

void ReceiveShareListWorkerViewController::didSelectCloudFileItemDataBody(
    const std::shared_ptr<CloudFileItemWorkerData>& data, const platform::ui::IndexPath& indexPath) {
    if (tickRowInSelection(indexPath)) return;
    if (const auto table = dataTableView()) table->deselectRowAtIndexPath(indexPath, true);
    const auto file = data ? data->fileInf : nullptr;
    if (file && !file->isFile()) {
        auto screen = ReceiveShareFolderListWorkerViewController::initLoadFolder(file, currentSFolderId);
        screen->setParentFolderId(currentFolderId);
        if (const auto navigation = navigationController()) navigation->pushViewController(screen, true);
        return;
    }
    FileListWorkerViewController::didSelectCloudFileItemData(data, indexPath);
}

void ReceiveShareListWorkerViewController::didSingleSelectFile(const std::shared_ptr<CARespFile>& file,
                                                               const std::optional<platform::ui::IndexPath>& indexPath) {
    selectFileArray.clear();
    if (file) selectFileArray.push_back(file);
    openOperRow(*receiveShareListWorker, file, indexPath);
}

void ReceiveShareListWorkerViewController::didCancelSingleSelect() {
    singleSelectIndex.reset();
    singleSelectFile.reset();
    selectFileArray.clear();
    closeOperRow(*receiveShareListWorker);
}

std::vector<std::shared_ptr<CARespFile>> ReceiveShareListWorkerViewController::getSelectFiles() {
    if (!isNormalState()) return FileListWorkerViewController::getSelectFiles();
    return selectFileArray;
}

void ReceiveShareListWorkerViewController::onClickOper(std::uint64_t type) {
    platform::Interceptors::run<void(ReceiveShareListWorkerViewController&, std::uint64_t)>(
        className(), "ReceiveShareListWorkerViewController::onClickOper",
        [](ReceiveShareListWorkerViewController& self, std::uint64_t t) { self.onClickOperBody(t); }, *this, type);
}

void ReceiveShareListWorkerViewController::onClickOperBody(std::uint64_t type) {
    if (type == 9)
        transferBeShareFiles();
    else if (type == 2)
        downloadFiles();
}

std::vector<std::shared_ptr<FileOper>> ReceiveShareListWorkerViewController::getMutilSelectOperList() {
    const auto files = getSelectFiles();
    std::vector<std::shared_ptr<FileOper>> list{FileOper::FileOperWithType(9)};
    if (FileSystemManager::canDownload(&files)) list.push_back(FileOper::FileOperWithType(2));
    return list;
}

std::shared_ptr<BatchSaveFileProcessor> ReceiveShareListWorkerViewController::currentBatchSaveFileProcessor() {
    if (!batchSaveFileProc) batchSaveFileProc = std::make_shared<BatchSaveFileProcessor>();
    return batchSaveFileProc;
}

void ReceiveShareListWorkerViewController::transferBeShareFiles() {
    const auto files = getSelectFiles();
    if (sharescreens::saveOverLimit(files.size())) return;
    showWaitProgress("转存中...");
    const std::weak_ptr<ReceiveShareListWorkerViewController> weak =
        std::static_pointer_cast<ReceiveShareListWorkerViewController>(shared_from_this());
    const bool started = currentBatchSaveFileProcessor()->batchSaveFile(files, [weak](const CloudAPIError& error) {
        platform::RunLoop::main().post([weak, error] {
            if (const auto self = weak.lock()) self->handleBatchTransResult(&error);
        });
    });
    if (!started) {
        hideWaitProgress();
        CloudToast::makeFailToast(view(), "转存失败");
    }
    cancelMutilSelect();
}

void ReceiveShareListWorkerViewController::handleBatchTransResult(const CloudAPIError* error) {
    hideWaitProgress();
    const auto outcome = sharescreens::saveOutcome(error ? error->code : 0, true);
    if (outcome.ok)
        CloudToast::makeOKToast(view(), outcome.text);
    else
        CloudToast::makeFailToast(view(), outcome.text);
}
