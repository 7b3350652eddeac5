#include "ux/UXRecordCache.h"

#include <map>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "platform/store/sqlite.h"
#include "platform/store/sqlite_files.h"
#include "ux/ApiManager.h"
#include "ux/ApplicationUtil.h"
#include "ux/Utilities/UXLogger.h"

namespace {

constexpr int kBusyTimeoutMs = 5000;

std::string formatted(const char* format, const std::string& value) {
    const std::string f(format);
    const auto at = f.find("%s");
    return at == std::string::npos ? f : f.substr(0, at) + value + f.substr(at + 2);
}

}  // namespace

UXCacheDatabase::UXCacheDatabase(std::string path) : path_(std::move(path)) {
    constexpr const char* kOwner = "analytics agent";
    platform::fs::createDirectory(platform::fs::deletingLastComponent(path_), true);
    platform::sqlite::setAsideDamagedFiles(path_, kOwner);
    platform::Error error;
    database_ = platform::sqlite::Database::open(path_, &error, kBusyTimeoutMs);
    // A file that is not a readable database is set aside and a new one begun, instead of every
    // count and write failing for the whole run.
    if (!platform::fs::exists(path_)) return;
    std::string verdict = database_ ? "no verdict" : error.localizedDescription();
    if (database_) {
        if (auto check = database_->prepare("PRAGMA quick_check"); check && check->step()) verdict = check->columnText(0);
    }
    if (verdict == "ok") return;
    database_.reset();
    platform::sqlite::setAsideDatabase(path_, kOwner, "its check finds: " + verdict);
    database_ = platform::sqlite::Database::open(path_, &error, kBusyTimeoutMs);
}

UXCacheDatabase::~UXCacheDatabase() = default;

bool UXCacheDatabase::openTable(const std::string& table) {
    if (!database_) return false;
    return database_->exec("CREATE TABLE IF NOT EXISTS [" + table + "] ( [insertTime] VARCHAR, [insertData] VARCHAR);");
}

int UXCacheDatabase::rowCount(const std::string& table) {
    if (!openTable(table)) return -1;
    auto count = database_->prepare("select count(*) from " + table);
    if (!count || !count->step()) return -1;
    return static_cast<int>(count->columnInt64(0));
}

void UXCacheDatabase::insertRecord(const std::string& table, const std::string& line, const char* failMessage) {
    if (!openTable(table)) return;
    auto insert = database_->prepare("insert into " + table +
                                     " (insertTime, insertData) values (strftime('%Y.%m.%d %H:%M:%f','now','localtime'), ?)");
    if (!insert || !insert->bind(1, platform::Value(line))) {
        UXLogger::message(formatted(failMessage, database_->lastError().localizedDescription()));
        return;
    }
    insert->step();
    if (insert->failed()) UXLogger::message(formatted(failMessage, database_->lastError().localizedDescription()));
    // A backlog never grows past kMaxRows a table: the oldest rows go first.
    database_->exec("delete from " + table + " where rowid <= (select max(rowid) from " + table + ") - " +
                    std::to_string(kMaxRows));
}

void UXCacheDatabase::deleteOldData(const std::string& table, const char* failMessage) {
    if (!openTable(table)) return;
    if (!database_->exec("delete from " + table +
                         " where insertTime < strftime('%Y.%m.%d %H:%M:%f','now','-7 day','localtime') "))
        UXLogger::message(formatted(failMessage, database_->lastError().localizedDescription()));
}

void UXCacheDatabase::uploadAll(const std::string& table, const std::function<bool(const std::string&)>& upload,
                                const char* deleteFailMessage, int minimumRows) {
    // A backlog drains in one flush, a batch after another, while full batches go out.
    for (int batch = 0; batch < kMaxBatchesPerFlush; ++batch)
        if (!uploadBatch(table, upload, deleteFailMessage, minimumRows)) return;
}

bool UXCacheDatabase::uploadBatch(const std::string& table, const std::function<bool(const std::string&)>& upload,
                                  const char* deleteFailMessage, int minimumRows) {
    if (!openTable(table)) return false;
    if (minimumRows > 0) {
        auto count = database_->prepare("select count(*) from " + table);
        const int rows = count && count->step() ? static_cast<int>(count->columnInt64(0)) : 0;
        UXLogger::debug("-[HttpDao uploadAllHttpRecord] [Line 0] http count:" + std::to_string(rows));
        if (rows < minimumRows) return false;
    }
    std::map<std::string, std::string> rows;
    {
        auto select = database_->prepare("select * from " + table + " limit " + std::to_string(kBatchRows));
        if (!select) return false;
        while (select->step()) rows[select->columnText(0)] = select->columnText(1);
    }
    std::string lines;
    for (const auto& [time, line] : rows) {
        if (!lines.empty()) lines.push_back('\n');
        lines += line;
    }
    if (lines.empty() || !upload(lines)) return false;
    // One row for each pair sent: two rows of one millisecond holding the same line went out once,
    // and the other waits for the next flush.
    auto remove = database_->prepare("delete from " + table + " where rowid = (select rowid from " + table +
                                     " where insertTime=? and insertData=? limit 1)");
    if (!remove) return false;
    for (const auto& [time, line] : rows) {
        remove->reset();
        remove->bind(1, platform::Value(time));
        remove->bind(2, platform::Value(line));
        remove->step();
        if (remove->failed()) {
            UXLogger::message(formatted(deleteFailMessage, database_->lastError().localizedDescription()));
            return false;
        }
    }
    return rows.size() >= static_cast<std::size_t>(kBatchRows);
}

UXBaseDao::UXBaseDao() : UXCacheDatabase(databasePathName()) {}

std::string UXBaseDao::databasePathName() { return platform::fs::join(platform::Sandbox::documents(), "apm.sqlite"); }

void UBDao::insertUBRecord(const std::string& line) { insertRecord("ub_cache", line, "insert ub fail:%s"); }
void UBDao::deleteOldUBData() { deleteOldData("ub_cache", "delete old ub data fail:%s"); }
void UBDao::uploadAllUBRecord() { uploadAll("ub_cache", UBUtil::upUBSyncBatch, "delete ub data fail:%s"); }

void UEDao::insertUERecord(const std::string& line) { insertRecord("ue_cache", line, "insert userEvent data fail:%s"); }
void UEDao::deleteOldUEData() { deleteOldData("ue_cache", "delete old ue data fail:%s"); }
void UEDao::uploadAllUERecord() { uploadAll("ue_cache", UEUtil::upUESyncBatch, "delete userEvent data fail:%s"); }

void CustomEventDao::insertCustomEventRecord(const std::string& line) {
    insertRecord("customevent_cache", line, "insert customEvent data faile:%s");
}
void CustomEventDao::deleteOldCustomEventData() {
    deleteOldData("customevent_cache", "delete old customevent data fail:%s");
}
void CustomEventDao::uploadAllCustomEventRecord() {
    uploadAll("customevent_cache", CustomEventUtil::upCustomEventSyncBatch, "delete customEvent data fail:%s");
}

void HttpDao::insertHttpRecord(const std::string& line) { insertRecord("http_cache", line, "insert http data fail:%s"); }
void HttpDao::deleteOldHttpData() { deleteOldData("http_cache", "delete old http data fail:%s"); }
void HttpDao::uploadAllHttpRecord() {
    uploadAll("http_cache", UXHttpUtil::upHttpSyncBatch, "delete http data fail:%s", kBatchRows);
}

ExceptionDao::ExceptionDao() : UXCacheDatabase(databasePathName()) {}

std::string ExceptionDao::databasePathName() {
    return platform::fs::join(platform::Sandbox::documents(), "apm_exception.sqlite");
}

void ExceptionDao::insertExceptionRecord(const std::string& line) {
    insertRecord("exception_cache", line, "insert exception data faile:%s");
}

void ExceptionDao::uploadAllExceptionRecord() {
    uploadAll("exception_cache", ExceptionUtil::upExceptionSyncBatch, "delete exception data fail:%s");
}
