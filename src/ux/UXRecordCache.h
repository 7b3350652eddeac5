// The record cache: "apm.sqlite" (page visits, user events, custom events, HTTP records) and
// "apm_exception.sqlite" (exceptions) in Documents, one table of (insertTime, insertData) rows per
// kind. A DAO holds one connection, opened by its constructor (isOpen() tells whether that worked),
// with a busy time-out so that an insert meeting a flush's lock waits instead of losing its record.
// A flush sends at most 20 rows of a table in one batch and deletes them only after the batch
// upload reported success.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform::sqlite {
class Database;
}

class UXCacheDatabase {
public:
    virtual ~UXCacheDatabase();
    bool isOpen() const { return database_ != nullptr; }
    const std::string& databasePath() const { return path_; }
    // Rows of the table now; -1 when the database or table cannot be read.
    int rowCount(const std::string& table);

    static constexpr int kBatchRows = 20;
    static constexpr int kMaxBatchesPerFlush = 50;   // a flush sends at most this many batches a table
    static constexpr int kMaxRows = 5000;            // rows kept a table; older ones give way

protected:
    explicit UXCacheDatabase(std::string path);
    bool openTable(const std::string& table);
    void insertRecord(const std::string& table, const std::string& line, const char* failMessage);
    void deleteOldData(const std::string& table, const char* failMessage);
    // `minimumRows` > 0: nothing is sent below that many rows.
    void uploadAll(const std::string& table, const std::function<bool(const std::string&)>& upload,
                   const char* deleteFailMessage, int minimumRows = 0);

private:
    // One batch; true when a full one went out (so another may follow).
    bool uploadBatch(const std::string& table, const std::function<bool(const std::string&)>& upload,
                     const char* deleteFailMessage, int minimumRows);
    std::string path_;
    std::unique_ptr<platform::sqlite::Database> database_;
};

class UXBaseDao : public UXCacheDatabase {
public:
    UXBaseDao();
    static std::string databasePathName();   // Documents/apm.sqlite
};

class UBDao : public UXBaseDao {
public:
    bool openUBTable() { return openTable("ub_cache"); }
    void insertUBRecord(const std::string& line);
    void deleteOldUBData();
    void uploadAllUBRecord();
};

class UEDao : public UXBaseDao {
public:
    bool openUETable() { return openTable("ue_cache"); }
    void insertUERecord(const std::string& line);
    void deleteOldUEData();
    void uploadAllUERecord();
};

class CustomEventDao : public UXBaseDao {
public:
    bool openCustomEventTable() { return openTable("customevent_cache"); }
    void insertCustomEventRecord(const std::string& line);
    void deleteOldCustomEventData();
    void uploadAllCustomEventRecord();
};

class HttpDao : public UXBaseDao {
public:
    bool openHttpTable() { return openTable("http_cache"); }
    void insertHttpRecord(const std::string& line);
    void deleteOldHttpData();
    void uploadAllHttpRecord();
};

class ExceptionDao : public UXCacheDatabase {
public:
    ExceptionDao();
    static std::string databasePathName();   // Documents/apm_exception.sqlite
    bool openExceptionTable() { return openTable("exception_cache"); }
    void insertExceptionRecord(const std::string& line);
    void uploadAllExceptionRecord();
};
