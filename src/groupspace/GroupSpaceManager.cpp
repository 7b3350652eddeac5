#include "groupspace/GroupSpaceManager.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "CloudAPI/Classes/CAFacadeGroupMembers.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CloudAPI/Classes/CloudAPITask.h"
#include "account/UserManagerNotifications.h"
#include "discovery/MsgManagerCenter.h"
#include "groupspace/GroupSpaceNotifications.h"
#include "groupspace/GroupSpacePosting.h"
#include "groupspace/GroupSpaceUIHooks.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/run_loop.h"
#include "storage/Util.h"

namespace {

constexpr std::int64_t kGroupActivityMessage = 2;

std::string stampText(std::int64_t stamp) {
    char text[32];
    std::snprintf(text, sizeof text, "%" PRId64, stamp);
    return text;
}

std::size_t recordCount(const std::shared_ptr<CAResGroupSpaceFiles>& record) {
    return record && record->files ? record->files->size() : 0;
}

void sortRecord(const std::shared_ptr<CAResGroupSpaceFiles>& record) {
    if (record && record->files) *record->files = GroupSpaceManager::sortArrWithArr(*record->files, 1);
}

// A feed request from the stamp, in the direction, of the page size.
template <class Request>
Request feedRequest(const std::string& timeStamp, std::int64_t loadType, std::int64_t pageSize) {
    Request request;
    request.timeStamp = timeStamp;
    request.loadType = loadType;
    request.pageSize = pageSize;
    return request;
}

// The answer of a news check (page size 1): whether news exists, and the cached feed's oldest stamp.
void postHaveNew(bool news, const std::shared_ptr<CAResGroupSpaceFiles>& cached) {
    platform::Dictionary info;
    info.set(GROUPSPACEVALUE, news);
    info.set(MINTIMESTAMP, cached ? cached->minTimeStamp : 0);
    groupspace::post(GETHAVENEWINFONOTIFICATION, std::move(info));
}

platform::Dictionary answer(const std::shared_ptr<platform::Object>& record, const CloudAPIError& error) {
    platform::Dictionary info;
    if (record) info.set(GROUPSPACEVALUE, platform::Value(record));
    info.set(GROUPSPACEERROR, groupspace::errorValue(error));
    return info;
}

}  // namespace

GroupSpaceManager& GroupSpaceManager::instance() {
    // Never destroyed: its timers and observers live as long as the process.
    static const auto* const manager = new std::shared_ptr<GroupSpaceManager>([] {
        std::shared_ptr<GroupSpaceManager> made(new GroupSpaceManager());
        made->start();
        return made;
    }());
    return **manager;
}

GroupSpaceManager::~GroupSpaceManager() {
    if (dyNamicTimer_) dyNamicTimer_->invalidate();
    if (checkDynamicCountTimer_) checkDynamicCountTimer_->invalidate();
}

void GroupSpaceManager::start() {
    std::weak_ptr<GroupSpaceManager> weak = shared_from_this();
    auto& center = platform::NotificationCenter::defaultCenter();
    observers_.push_back(center.observe(UMUserLoginDidFinishedNotification, nullptr, [weak](const platform::Notification& note) {
        if (auto self = weak.lock()) self->loginFinishedNotification(note);
    }));
    observers_.push_back(center.observe(UMUserLogoutDidFinishedNotification, nullptr, [weak](const platform::Notification&) {
        if (auto self = weak.lock()) self->clearForSignOut();
    }));
    dyNamicTimer_ = platform::RunLoop::main().scheduleTimer(kCheckInterval, true, [weak](platform::Timer&) {
        if (auto self = weak.lock()) self->checkNewGSInfo();
    });
}

void GroupSpaceManager::loginFinishedNotification(const platform::Notification& note) {
    if (note.object) GroupSpaceManager::instance().getPersonGroupSpaceHasNew();
}

void GroupSpaceManager::replaceSlot(TaskPtr& slot, TaskPtr task) {
    TaskPtr old;
    {
        std::lock_guard lock(mutex_);
        old = std::exchange(slot, std::move(task));
    }
    if (old) CloudAPI::cancelTask(old);
}

void GroupSpaceManager::sendInSlot(TaskPtr& slot, const std::function<TaskPtr()>& send) {
    replaceSlot(slot, nullptr);
    std::lock_guard lock(mutex_);
    slot = send();
}

void GroupSpaceManager::clearForSignOut() {
    std::vector<TaskPtr> running;
    {
        std::lock_guard lock(mutex_);
        for (TaskPtr* slot : {&allGroupSpaceTask_, &checkHasGroupSpaceTask_, &oneOfAllGroupSpaceTask_, &personalTask_,
                              &singleDynamicTask_})
            if (*slot) running.push_back(std::exchange(*slot, nullptr));
        tempDynamicLists_.clear();
        hasNew_ = false;
        needShow_ = true;
    }
    for (const auto& task : running) CloudAPI::cancelTask(task);
}

// --- Caches.

std::string GroupSpaceManager::cacheDirectory() {
    const std::string directory = platform::fs::join(Util::currentUserAppDataDirectory(), "groupSpaceFileCache");
    if (!platform::fs::isDirectory(directory)) platform::fs::createDirectory(directory);
    return directory;
}

std::string GroupSpaceManager::getPersonSpaceListPath(std::int64_t type, std::int64_t spaceId) {
    std::string name;
    switch (type) {
    case kAllGroups: name = "allSpaceData"; break;
    case kOneGroup: name = stampText(spaceId) + "_singleSpaceData"; break;
    case kPersonal: name = "personSpaceData"; break;
    case kNewestMarker: name = "allSpaceData_newOne"; break;
    default: return {};
    }
    return cacheDirectory() + "/" + name + ".plist";
}

std::shared_ptr<CAResGroupSpaceFiles> GroupSpaceManager::getGroupSpaceInfo(std::int64_t type, std::int64_t spaceId) {
    const std::string path = getPersonSpaceListPath(type, spaceId);
    if (path.empty() || !platform::fs::exists(path)) return nullptr;
    const auto value = platform::KeyedUnarchiver::unarchiveFile(path);
    return value ? value->asObject<CAResGroupSpaceFiles>() : nullptr;
}

bool GroupSpaceManager::saveGroupSpaceList(const std::shared_ptr<CAResGroupSpaceFiles>& record, std::int64_t type,
                                           std::int64_t spaceId) {
    const std::string path = getPersonSpaceListPath(type, spaceId);
    if (path.empty() || !record) return false;
    return platform::KeyedArchiver::archiveToFile(path, platform::Value(record));
}

void GroupSpaceManager::deleteSpaceListWithType(std::int64_t type) {
    if (type != kAllGroups && type != kPersonal) return;
    const std::string path = getPersonSpaceListPath(type, 0);
    if (platform::fs::exists(path)) platform::fs::removeItem(path);
}

void GroupSpaceManager::modifyGroupSpaceList(std::int64_t spaceId) {
    auto cached = getGroupSpaceInfo(kAllGroups, 0);
    if (!cached || !cached->files) return;
    auto& files = *cached->files;
    const auto found = std::find_if(files.begin(), files.end(), [spaceId](const auto& entry) {
        auto record = std::dynamic_pointer_cast<CAResGroupSpaceRecode>(entry);
        return record && record->spaceId == spaceId;
    });
    if (found == files.end()) return;
    files.erase(found);
    saveGroupSpaceList(cached, kAllGroups, 0);
}

GroupSpaceManager::ObjectList GroupSpaceManager::sortArrWithArr(const ObjectList& list, std::int64_t type) {
    ObjectList sorted = list;
    if (type != 1) return sorted;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        auto left = std::dynamic_pointer_cast<CAResGroupSpaceRecode>(a);
        auto right = std::dynamic_pointer_cast<CAResGroupSpaceRecode>(b);
        if (!left || !right) return false;
        return left->lastOpTime > right->lastOpTime;
    });
    return sorted;
}

// --- Requests.

void GroupSpaceManager::getGroupSpaceDynamic(const std::string& timeStamp, std::int64_t loadType, std::int64_t pageSize) {
    const auto request = feedRequest<CAReqAllGroupSpaceInfoFile>(timeStamp, loadType, pageSize);
    sendInSlot(allGroupSpaceTask_, [&] { return CloudAPI::instance().newGetAllGroupSpaceInfo(request, shared_from_this()); });
}

void GroupSpaceManager::getOneGroupSpaceDynamic(const std::string& timeStamp, std::int64_t loadType,
                                                std::int64_t pageSize) {
    const auto request = feedRequest<CAReqAllGroupSpaceInfoFile>(timeStamp, loadType, pageSize);
    sendInSlot(oneOfAllGroupSpaceTask_, [&] { return CloudAPI::instance().getAllGroupSpaceInfo(request, shared_from_this()); });
}

void GroupSpaceManager::checkNewGSInfo() {
    const auto marker = getGroupSpaceInfo(kNewestMarker, 0);
    const std::string stamp = marker && marker->maxTimeStamp != 0 ? stampText(marker->maxTimeStamp) : std::string();
    GroupSpaceManager::instance().getOneGroupSpaceDynamic(stamp, 0, 1);
}

void GroupSpaceManager::getSingleGroupSpaceDynimacTimeStamp(std::int64_t groupSpaceId, const std::string& timeStamp,
                                                            std::int64_t loadType, std::int64_t pageSize) {
    auto request = feedRequest<CAReqGetGroupSpaceDynimac>(timeStamp, loadType, pageSize);
    request.groupSpaceId = groupSpaceId;
    sendInSlot(singleDynamicTask_, [&] { return CloudAPI::instance().getGroupSpaceDynimac(request, shared_from_this()); });
}

void GroupSpaceManager::getSingleGroupSpaceDynimacPageNum(std::int64_t groupSpaceId, std::int64_t dynamicType,
                                                          std::int64_t pageNum, std::int64_t pageSize) {
    CAReqGetGroupSpaceDynimac request;
    request.groupSpaceId = groupSpaceId;
    request.dynamicType = dynamicType;
    request.pageNum = pageNum;
    request.pageSize = pageSize;
    sendInSlot(singleDynamicTask_, [&] { return CloudAPI::instance().newGetOneGroupSpaceDynimac(request, shared_from_this()); });
}

void GroupSpaceManager::getSingleGroupSpaceDynimacMoreLoad(std::int64_t groupSpaceId, std::int64_t dynamicType,
                                                           std::int64_t pageSize, bool moreLoad) {
    if (pageSize == 0) return;
    std::int64_t page = 1;
    if (moreLoad) {
        std::lock_guard lock(mutex_);
        const auto held = tempDynamicLists_.find(groupSpaceId);
        page = (held == tempDynamicLists_.end() ? 0 : static_cast<std::int64_t>(held->second.size())) / pageSize + 1;
    }
    getSingleGroupSpaceDynimacPageNum(groupSpaceId, dynamicType, page, pageSize);
}

void GroupSpaceManager::getPersonGroupSpaceHasNew() {
    const auto cached = getGroupSpaceInfo(kPersonal, 0);
    GroupSpaceManager::instance().getPersonGroupSpaceDynimac(stampText(cached ? cached->minTimeStamp : 0), 0, 10, true);
}

void GroupSpaceManager::getPersonGroupSpaceDynimac(const std::string& timeStamp, std::int64_t loadType,
                                                   std::int64_t pageSize, bool isNeed) {
    const auto request = feedRequest<CAReqListCloudDynimac>(timeStamp, loadType, pageSize);
    sendInSlot(personalTask_, [&] {
        needShow_ = isNeed;
        return CloudAPI::instance().listCloudDynamic(request, shared_from_this());
    });
}

bool GroupSpaceManager::getNew() const {
    std::lock_guard lock(mutex_);
    return hasNew_;
}

GroupSpaceManager::ObjectList GroupSpaceManager::tempDynamicList(std::int64_t groupSpaceId) const {
    std::lock_guard lock(mutex_);
    const auto held = tempDynamicLists_.find(groupSpaceId);
    return held == tempDynamicLists_.end() ? ObjectList{} : held->second;
}

void GroupSpaceManager::scheduleCheckDynamicCount() {
    if (!platform::RunLoop::isMainThread()) {
        std::weak_ptr<GroupSpaceManager> weak = shared_from_this();
        platform::RunLoop::main().post([weak] {
            if (auto self = weak.lock()) self->scheduleCheckDynamicCount();
        });
        return;
    }
    if (checkDynamicCountTimer_) checkDynamicCountTimer_->invalidate();
    std::weak_ptr<GroupSpaceManager> weak = shared_from_this();
    checkDynamicCountTimer_ = platform::RunLoop::main().scheduleTimer(1.0, false, [weak](platform::Timer&) {
        if (auto self = weak.lock()) self->checkNewSpaceDynamicCount();
    });
}

bool GroupSpaceManager::checkDynamicCountScheduled() const {
    return checkDynamicCountTimer_ && checkDynamicCountTimer_->isValid();
}

void GroupSpaceManager::addSpaceToCenter(const std::shared_ptr<CAResGroupSpaceFiles>& record) {
    char content[64];
    std::snprintf(content, sizeof content, "%lu条群动态", static_cast<unsigned long>(recordCount(record)));
    MsgManagerCenter::instance().addMessageWithMsgType(
        kGroupActivityMessage, "群动态:", "", nullptr, std::string(content),
        platform::Date{platform::Clock::current().now()},
        MsgManagerCenter::Action([](const std::shared_ptr<platform::ui::ViewController>& presenter) {
            if (auto push = groupSpaceUIHooks().pushSpaceFooter) push(presenter);
        }));
}

// --- Replies.

void GroupSpaceManager::getAllGroupSpaceFileRes(CloudAPITask& task, std::optional<std::int64_t> loadType,
                                                std::int64_t pageSize, std::shared_ptr<CAResGroupSpaceFiles> resFile,
                                                const CloudAPIError& error) {
    sortRecord(resFile);
    bool allGroups = false, checkHas = false, newest = false;
    {
        std::lock_guard lock(mutex_);
        allGroups = holds(allGroupSpaceTask_, task);
        checkHas = holds(checkHasGroupSpaceTask_, task);
        newest = holds(oneOfAllGroupSpaceTask_, task);
    }
    if (allGroups) {
        const std::int64_t now = groupspace::nowMillis();
        const auto cached = getGroupSpaceInfo(kAllGroups, 0);
        // The feed was read: the marker moves to now and the activity message goes (before the
        // observers hear of it). A failure changes neither.
        if (error.isSuccess()) {
            auto marker = std::make_shared<CAResGroupSpaceFiles>();
            marker->maxTimeStamp = now;
            saveGroupSpaceList(marker, kNewestMarker, 0);
            MsgManagerCenter::instance().deleteMessageWithMsg(kGroupActivityMessage);
        }
        if (pageSize == 1) {
            postHaveNew((cached ? cached->maxTimeStamp : 0) < (resFile ? resFile->maxTimeStamp : 0), cached);
        } else {
            // A failed page never replaces the stored feed.
            if (loadType.value_or(0) == 0 && error.isSuccess() && resFile) {
                resFile->maxTimeStamp = now;
                saveGroupSpaceList(resFile, kAllGroups, 0);
            }
            groupspace::post(GETALLGROUPSPACEINFONOTIFICATION, answer(resFile, error));
        }
    } else if (checkHas) {
        if (recordCount(resFile) > 0) addSpaceToCenter(resFile);
    } else if (newest) {
        if (error.isSuccess() && recordCount(resFile) > 0) {
            saveGroupSpaceList(resFile, kNewestMarker, 0);
            scheduleCheckDynamicCount();
        }
        groupspace::post(GETONEGROUPSPACEINFONOTIFICATION, answer(resFile, error));
    }
}

void GroupSpaceManager::getGroupSpaceDynimacResponseLoadType(CloudAPITask& task, std::optional<std::int64_t> loadType,
                                                             std::int64_t pageSize,
                                                             std::shared_ptr<CARespGetGroupSpaceDynimac> resFile,
                                                             const CloudAPIError& error) {
    {
        std::lock_guard lock(mutex_);
        if (!holds(singleDynamicTask_, task)) return;
    }
    sortRecord(resFile);
    const std::int64_t groupId = resFile ? resFile->groupSpaceId : 0;
    if (pageSize == 1) {
        const auto cached = getGroupSpaceInfo(kOneGroup, groupId);
        postHaveNew((cached ? cached->maxTimeStamp : 0) != (resFile ? resFile->maxTimeStamp : 0), cached);
        return;
    }
    if (loadType.value_or(0) == 0 && error.isSuccess() && resFile) saveGroupSpaceList(resFile, kOneGroup, groupId);
    groupspace::post(GETALLGROUPSPACEINFONOTIFICATION, answer(resFile, error));
}

void GroupSpaceManager::getGroupSpaceDynimacResponseResFile(CloudAPITask& task,
                                                            std::shared_ptr<CARespGetGroupSpaceDynimac> resFile,
                                                            const CloudAPIError& error) {
    std::int64_t groupSpaceId = 0;
    {
        std::lock_guard lock(mutex_);
        if (!holds(singleDynamicTask_, task)) return;
        const auto* context = task.context().asDictionary();
        const std::int64_t pageNum = context ? context->at("pageNum").toInt() : 1;
        const std::int64_t pageSize = context ? context->at("pageSize").toInt() : 0;
        groupSpaceId = context ? context->at("groupSpaceId").toInt() : 0;
        const ObjectList records = resFile && resFile->files ? *resFile->files : ObjectList{};
        // Each group pages on its own records; a first page starts the group's list again, also
        // when it holds none.
        auto& held = tempDynamicLists_[groupSpaceId];
        if (pageNum <= 1) {
            held = records;
        } else if (static_cast<std::int64_t>(held.size()) < pageSize * pageNum) {
            held.insert(held.end(), records.begin(), records.end());
        }
    }
    auto info = answer(resFile, error);
    info.set(GROUPSPACEID, groupSpaceId);
    groupspace::post(GETNEWSINGLEGROUPSPACEDYNAMICNOTIFICATION, std::move(info));
}

void GroupSpaceManager::listCloudDynamicResponse(CloudAPITask& task, std::optional<std::int64_t> loadType,
                                                 std::int64_t pageSize, std::shared_ptr<CAResGroupSpaceFiles> resFile,
                                                 const CloudAPIError& error) {
    bool needShow = true;
    {
        std::lock_guard lock(mutex_);
        if (!holds(personalTask_, task)) return;
        needShow = needShow_;
    }
    sortRecord(resFile);
    const auto cached = getGroupSpaceInfo(kPersonal, 0);
    if (pageSize == 1) {
        postHaveNew((cached ? cached->maxTimeStamp : 0) != (resFile ? resFile->maxTimeStamp : 0), cached);
        return;
    }
    bool news = false;
    if (needShow)
        news = cached ? cached->maxTimeStamp < (resFile ? resFile->maxTimeStamp : 0) : recordCount(resFile) > 0;
    {
        std::lock_guard lock(mutex_);
        hasNew_ = news;
    }
    if (loadType.value_or(0) == 0 && error.isSuccess() && resFile) saveGroupSpaceList(resFile, kPersonal, 0);
    performInMainThread(answer(resFile, error));
}

void GroupSpaceManager::performInMainThread(platform::Dictionary userInfo) {
    if (!platform::RunLoop::isMainThread()) {
        platform::RunLoop::main().post([userInfo = std::move(userInfo)]() mutable {
            platform::NotificationCenter::defaultCenter().post(GETPERSONGROUPSPACEINFONOTIFICATION, nullptr,
                                                               std::move(userInfo));
        });
        return;
    }
    platform::NotificationCenter::defaultCenter().post(GETPERSONGROUPSPACEINFONOTIFICATION, nullptr, std::move(userInfo));
}
