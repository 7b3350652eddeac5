/*
 * Keeps a list of short action records, saves it to the user's archive and sends it in XML
 * batches. A new record is queued to the worker thread, put at the front of the list and written
 * to disk, at once or together with later ones. A report writes the XML file, remembers which
 * records it holds and sends the file's bytes; success removes those records and starts the next
 * batch, failure tries again a limited number of times. The list and the sending state belong to
 * the worker, so methods that change them first queue themselves there. Screen visits are timed
 * separately and end up as ordinary records.
 */
#include "report/DataReportManager.h"

#include <algorithm>
#include <functional>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAClientTasks.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CmnLib/CLWorkingThread.h"
#include "CmnLib/CmnFunc.h"
#include "CmnLib/DeviceIdentifier.h"
#include "platform/device/device.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/thread.h"
#include "platform/foundation/xml.h"
#include "platform/ui/application_delegate.h"
#include "report/ReportBodyStream.h"
#include "storage/MEUserDefaults.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(UserAction, "UserAction", "NSObject");
CV_REGISTER_CLASS(DataReportManager, "DataReportManager", "NSObject");

namespace {

constexpr std::size_t kMaxRecordsPerReport = 1000;
constexpr unsigned kMaxRepeat = 8;                   // retries after the first failed send
constexpr std::int64_t kWriteCoalesceNanos = 3'000'000;   // 3 ms

std::int64_t monotonicNow() { return platform::Clock::current().monotonicNanos(); }

void addEntries(platform::XmlNode parent, const std::vector<std::pair<const char*, std::string>>& entries) {
    for (const auto& [key, value] : entries) {
        // An empty value leaves no entry at all, so a reader of the document sees a missing key,
        // not an empty one.
        if (APIUtil::isEmptyStr(value)) continue;
        if (auto entry = parent.addChild("entry", value)) entry->setAttribute("key", key);
    }
}

}  // namespace

// --- UserAction

void UserAction::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeText("code", code);
    coder.encodeText("operTime", operTime);
    coder.encodeText("moduleCode", moduleCode);
    coder.encodeText("stayTime", stayTime);
    coder.encodeText("amount", amount);
    coder.encodeText("flow", flow);
    coder.encodeText("fileId", fileId);
}

bool UserAction::initWithCoder(platform::KeyedUnarchiver& coder) {
    // A key missing from the archive reads as empty text and never fails the record, so lists
    // saved without one of the fields still load.
    code = coder.decodeText("code").value_or("");
    operTime = coder.decodeText("operTime").value_or("");
    moduleCode = coder.decodeText("moduleCode").value_or("");
    stayTime = coder.decodeText("stayTime").value_or("");
    amount = coder.decodeText("amount").value_or("");
    flow = coder.decodeText("flow").value_or("");
    fileId = coder.decodeText("fileId").value_or("");
    return true;
}

// --- The report operation's delegate

class DataReportManager::Delegate : public CADelegateReportData {
public:
    void reportingDataReponse(CloudAPITask& /*task*/, const CloudAPIError& error) override {
        // The reply goes through the singleton, which is never destroyed, so the delegate needs no
        // pointer that could outlive its manager.
        DataReportManager::instance().reportingDataReponse(error);
    }
};

// --- DataReportManager

DataReportManager& DataReportManager::instance() {
    static DataReportManager* const manager = new DataReportManager();   // never destroyed
    return *manager;
}

DataReportManager::DataReportManager()
    : workThread_(std::make_unique<CLWorkingThread>(std::string("DataReportManager"))),
      delegate_(std::make_shared<Delegate>()) {
    loadFirstLevelType();
    // The process ends once the observers of the terminate have returned: the records the write
    // coalescing has left for later are written on the worker first, and waited for.
    terminateObserver_ = platform::NotificationCenter::defaultCenter().observe(
        platform::ui::kApplicationWillTerminateNotification, nullptr, [this](const platform::Notification&) {
            const auto write = [this] {
                // An empty owner_ means that no list has been loaded yet, so there is neither a
                // file to write to nor a record to save.
                if (needToWrite_ && !owner_.empty()) needToWrite_ = !writeList();
            };
            // The wait keeps the process alive until the write is done; if the worker does not
            // take the job, it runs right here.
            if (!workThread_->perform(write, true)) write();
        });
}

// True means the worker took the function and the caller must return. False means the caller goes
// on inline, which is how a method that queued itself gets to its real work on its second run.
bool DataReportManager::onWorker(std::function<void()> fn) { return workThread_->perform(std::move(fn), false); }

std::string DataReportManager::getReportDataPath() const { return Util::getUserDirectory("ReportData", "reportData.data"); }

std::string DataReportManager::getReportDataXmlPath() const {
    return Util::getUserDirectory("ReportData", "reportXmlData.xml");
}

// The list belongs to the user whose "ReportData" holds it: when another user is signed in, the
// list goes back to the previous user's file and the new user's list is read.
void DataReportManager::syncOwner() {
    const std::string path = getReportDataPath();
    if (path == owner_) return;
    // Unsaved records must be written while owner_ still names the previous user's file; after the
    // assignment below they would go into the new user's.
    if (!owner_.empty() && needToWrite_)
        platform::KeyedArchiver::archiveToFile(owner_, [&] {
            platform::Array list;
            for (const auto& record : actionList_) list.emplace_back(std::shared_ptr<platform::Object>(record));
            return platform::Value(std::move(list));
        }());
    owner_ = path;
    loadList();
}

void DataReportManager::loadList() {
    // Everything tied to the old list is reset with it, so a retry count or a half-sent batch does
    // not carry over to another user. A zero reportedTime_ also lets the first new record be
    // written without delay.
    actionList_.clear();
    recordArr_.clear();
    needToWrite_ = false;
    repeatCount_ = 0;
    reportedTime_ = 0;
    const auto stored = platform::KeyedUnarchiver::unarchiveFile(owner_, platform::ArchiveReading{{"UserAction"}, 1});
    if (!stored || !stored->isArray()) return;
    // A missing or unreadable archive leaves the list empty, and an element that is not a
    // UserAction is skipped without losing the rest.
    for (const auto& value : stored->array())
        if (auto record = std::dynamic_pointer_cast<UserAction>(value.isObject() ? value.object() : nullptr))
            actionList_.push_back(std::move(record));
}

bool DataReportManager::writeList() {
    // The whole list is written each time. Callers store the negated result in needToWrite_, so a
    // failed write stays marked and is tried again at the next chance.
    platform::Array list;
    list.reserve(actionList_.size());
    for (const auto& record : actionList_) list.emplace_back(std::shared_ptr<platform::Object>(record));
    return platform::KeyedArchiver::archiveToFile(owner_, platform::Value(std::move(list)));
}

void DataReportManager::addActionToList(const std::string& code, const std::string& module, const std::string& stayTime,
                                        const std::string& flow, const std::string& operTime) {
    auto record = std::make_shared<UserAction>();
    record->code = code;
    record->moduleCode = module;
    record->stayTime = stayTime;
    record->flow = flow;
    record->amount = "1";
    record->operTime = operTime.empty() ? platform::DateFormatter("yyyyMMddHHmmss").string(platform::currentDate())
                                        : operTime;
    _addActionToList(std::move(record));
}

void DataReportManager::_addActionToList(std::shared_ptr<UserAction> record) {
    if (onWorker([this, record] { _addActionToList(record); })) return;
    syncOwner();
    // Batches are taken from the front, so this position is what makes the newest records go out
    // first.
    actionList_.insert(actionList_.begin(), std::move(record));
    needToWrite_ = true;
    const std::int64_t now = monotonicNow();
    // With a write at 10 ms, a record at 12 ms is only marked as unsaved, and one at 14 ms writes
    // both. The time moves only when a write is made, so a steady stream of records cannot put
    // writing off forever.
    if (reportedTime_ != 0 && now - reportedTime_ < kWriteCoalesceNanos) return;
    needToWrite_ = !writeList();
    reportedTime_ = now;
}

void DataReportManager::reportData() {
    if (onWorker([this] { reportData(); })) return;
    syncOwner();
    if (needToWrite_) {
        needToWrite_ = !writeList();
        reportedTime_ = monotonicNow();
    }
    // With 2500 records, the successful batches hold 1000, 1000 and 500.
    const std::size_t count = std::min(actionList_.size(), kMaxRecordsPerReport);
    // If the document could not be built or saved, nothing is sent and the records stay in the
    // list.
    if (!changeDataToXml(count)) return;
    if (!CmnFunc::checkCanUseNetwork()) return;
    recordArr_.assign(actionList_.begin(), actionList_.begin() + static_cast<std::ptrdiff_t>(count));
    sendReportRequest();
}

void DataReportManager::sendReportRequest() {
    if (onWorker([this] { sendReportRequest(); })) return;
    // One request at a time; the task is cleared by cleanParam() or repeatToReportData(), and
    // until then this returns without sending.
    if (reportTask_) return;
    auto bytes = platform::fs::readFile(getReportDataXmlPath());
    if (!bytes) return;
    std::string body(bytes->begin(), bytes->end());
    // The size must be read before the body is moved into the stream, as a moved-from string no
    // longer has a dependable length.
    const auto size = static_cast<std::int64_t>(body.size());
    CAReqReportData request{std::make_shared<ReportBodyStream>(std::move(body)), size};
    // A reply that arrives on another thread is queued behind this function, so its handler finds
    // the task already stored.
    reportTask_ = CloudAPI::instance().reportingData(request, delegate_);
    // A task that could not be queued ends the attempt as a failure would.
    if (!reportTask_) repeatToReportData();
}

void DataReportManager::reportingDataReponse(const CloudAPIError& error) {
    // Both branches queue themselves to the worker, so this may run on whatever thread delivers
    // the reply.
    if (error.code == 0)
        cleanParam();
    else
        repeatToReportData();
}

void DataReportManager::cleanParam() {
    if (onWorker([this] { cleanParam(); })) return;
    // The task has to go first: the reportData() call at the end would otherwise stop at the check
    // in sendReportRequest().
    reportTask_.reset();
    repeatCount_ = 0;
    // Sent records are matched by pointer and not by position, because new ones may have been put
    // in front of them while the request ran.
    std::erase_if(actionList_, [this](const std::shared_ptr<UserAction>& record) {
        return std::find(recordArr_.begin(), recordArr_.end(), record) != recordArr_.end();
    });
    recordArr_.clear();
    // This write is not put off, so that confirmed records do not come back from disk and get sent
    // again after a restart.
    needToWrite_ = !writeList();
    reportedTime_ = monotonicNow();
    // The check ends the chain. reportData() does not look for an empty list itself and would go
    // on sending documents with only the client and config parts.
    if (!actionList_.empty()) reportData();
}

void DataReportManager::repeatToReportData() {
    if (onWorker([this] { repeatToReportData(); })) return;
    reportTask_.reset();
    // Only the batch is forgotten; its records are still in actionList_, and the next try picks
    // its batch anew from the front.
    recordArr_.clear();
    ++repeatCount_;
    // The first eight failures in a row each lead to another try. The ninth sets the count back to
    // 0 and stops, leaving the records for the next reportData() call.
    if (repeatCount_ <= kMaxRepeat) {
        reportData();
        return;
    }
    repeatCount_ = 0;
}

ClientInfo DataReportManager::getClientInfo_t() const {
    const auto device = platform::Device::profile();
    ClientInfo info;
    info.clientId = CmnFunc::URLEncode(uniqueGlobalDeviceIdentifier());
    info.osVersion = CmnFunc::URLEncode(device.systemVersion);
    info.clientModel = CmnFunc::URLEncode(device.model);
    info.clientType = CmnFunc::URLEncode(APIUtil::getClientType());
    info.clientVersion = CmnFunc::URLEncode(APIUtil::getAppVersion());
    // Without a user the account stays empty, and addEntries() then leaves it out of the document.
    if (const auto user = APIUtil::getUserInfo()) info.userAccount = user->loginName;
    return info;
}

ConfigInfo DataReportManager::getConfigInfo_t() const {
    ConfigInfo info;
    const auto operTime = MEUserDefaults::GetVeltoOperTime();
    // Without a stored time the switch is not reported either: both fields stay empty and the
    // config element gets no entries.
    if (!operTime || APIUtil::isEmptyStr(*operTime)) return info;
    info.operTime = *operTime;
    info.openVeltoMailNotifySwitch = MEUserDefaults::GetIsShowVeltoEmails() ? "1" : "0";
    return info;
}

std::string DataReportManager::buildXml(std::size_t count) {
    auto document = platform::XmlDocument::create("actionReport");
    auto root = document->root();
    const ClientInfo client = getClientInfo_t();
    addEntries(*root->addChild("client"), {{"clientId", client.clientId},
                                           {"osVersion", client.osVersion},
                                           {"clientModel", client.clientModel},
                                           {"clientType", client.clientType},
                                           {"clientVersion", client.clientVersion},
                                           {"userAccount", client.userAccount}});
    // The caller's count may be larger than the list, so it is cut to what is there before
    // indexing.
    count = std::min(count, actionList_.size());
    for (std::size_t i = 0; i < count; ++i) {
        const UserAction& record = *actionList_[i];
        addEntries(*root->addChild("action"), {{"code", record.code},
                                               {"operTime", record.operTime},
                                               {"moduleCode", record.moduleCode},
                                               {"stayTime", record.stayTime},
                                               {"amount", record.amount},
                                               {"flow", record.flow}});
    }
    const ConfigInfo config = getConfigInfo_t();
    addEntries(*root->addChild("config"),
               {{"operTime", config.operTime}, {"openVeltoMailNotifySwitch", config.openVeltoMailNotifySwitch}});
    // A failed serialization becomes empty text, which changeDataToXml() treats as failure.
    return document->serialize("UTF-8").value_or("");
}

bool DataReportManager::changeDataToXml(std::size_t count) {
    const std::string xml = buildXml(count);
    if (xml.empty()) return false;
    const std::string path = getReportDataXmlPath();
    // The old document is removed first, so a failed write cannot leave an earlier batch on disk
    // to be taken for this one.
    platform::fs::removeItem(path);
    return platform::fs::writeAtomically(path, std::string_view(xml));
}

// --- Readers

std::size_t DataReportManager::pendingCount() { return pendingActions().size(); }

std::vector<std::shared_ptr<UserAction>> DataReportManager::pendingActions() {
    std::vector<std::shared_ptr<UserAction>> copy;
    auto read = [&] {
        // Syncing first makes the copy show the list of the user signed in now, even if no record
        // was added since the switch.
        syncOwner();
        copy = actionList_;
    };
    // The lambda refers to a local variable, which is sound only because this call waits for the
    // worker to finish.
    if (!workThread_->perform(read, true)) read();
    return copy;
}

bool DataReportManager::isSending() {
    bool sending = false;
    auto read = [&] { sending = reportTask_ != nullptr; };
    if (!workThread_->perform(read, true)) read();
    return sending;
}

unsigned DataReportManager::repeatCount() {
    unsigned count = 0;
    auto read = [&] { count = repeatCount_; };
    if (!workThread_->perform(read, true)) read();
    return count;
}

// --- First-level screens

void DataReportManager::loadFirstLevelType() {
    const auto path = platform::Bundle::main().pathForResource("FirstLevelOperObject", "xml");
    // Without the resource the map stays empty, and needToAddFirstLevelObj() then answers false
    // for every screen.
    if (!path) return;
    const auto bytes = platform::fs::readFile(*path);
    if (!bytes) return;
    const auto document = platform::XmlDocument::parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!document) return;
    for (const auto& item : document->xpath("//item")) {
        const auto value = item.attribute("value");
        const auto viewName = item.attribute("viewname");
        if (!value || !viewName) continue;
        // Maps the screen's class name to the module code used in its record; if a name occurs
        // twice, the later item wins.
        firstLevelDic_[*viewName] = *value;
    }
}

bool DataReportManager::needToAddFirstLevelObj(const std::string& screenClassName) const {
    return firstLevelDic_.contains(screenClassName);
}

void DataReportManager::tempAddFirstObj(const FirstLevelObj& visit) {
    for (const auto& entry : firstLevelList_)
        if (entry.viewControllerName == visit.viewControllerName) return;
    firstLevelList_.push_back(visit);
}

void DataReportManager::saveFirstLevelObj(const FirstLevelObj& visit) {
    for (const auto& entry : firstLevelList_) {
        if (entry.hash != visit.hash) continue;
        // The start comes from the stored entry and the end from the visit passed in. Part seconds
        // are dropped: 7,900,000,000 ns gives 7.
        const auto stay = static_cast<std::int64_t>((visit.endTime - entry.starTime) / 1'000'000'000ULL);
        const auto module = firstLevelDic_.find(entry.viewControllerName);
        // The record carries the time stored when the visit was added, not the time it ended. A
        // screen without a known module gets an empty code, which the XML leaves out.
        addActionToList("firstLevelModuleUse", module == firstLevelDic_.end() ? std::string() : module->second,
                        std::to_string(static_cast<int>(stay)), "0", entry.operTime);
        return;
    }
}
