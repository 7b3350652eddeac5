/*
 * Runs SQL on one SQLite connection and keeps the last noted failure as an error. Database::open
 * hands the connection over only once the journal mode reads back as "wal". Statements come from
 * prepare, owned by the caller, or from cached, owned by the connection; they are bound, stepped
 * row by row, read by column, and reset before they are bound again. A Statement refers to its
 * Database and records failures there through noteError, so the Database must outlive it.
 */
#include "platform/store/sqlite.h"

#include <sqlite3.h>

#include <cstring>

namespace platform::sqlite {

Statement::~Statement() { sqlite3_finalize(stmt_); }

bool Statement::bind(int index, const Value& value) { return bindValue(index, value, SQLITE_TRANSIENT); }

bool Statement::bindInPlace(int index, const Value& value) { return bindValue(index, value, SQLITE_STATIC); }

// SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns, SQLITE_STATIC makes it
// keep the pointer; only text and blobs use `lifetime`. A statement that has been stepped must be
// reset first, or SQLite refuses the binding.
bool Statement::bindValue(int index, const Value& value, void (*lifetime)(void*)) {
    int rc = SQLITE_OK;
    switch (value.type()) {
    case Value::Type::Bool:
    case Value::Type::Integer:
        rc = sqlite3_bind_int64(stmt_, index, value.toInt());
        break;
    case Value::Type::Real:
        rc = sqlite3_bind_double(stmt_, index, value.toDouble());
        break;
    case Value::Type::Date:
        rc = sqlite3_bind_double(stmt_, index, value.date().secondsSince1970);
        break;
    case Value::Type::Text: {
        const std::string& text = value.text();
        rc = sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), lifetime);
        break;
    }
    case Value::Type::Data: {
        const Data& data = value.data();
        // An empty blob is still a blob, not null.
        rc = sqlite3_bind_blob(stmt_, index, data.empty() ? "" : static_cast<const void*>(data.data()),
                               static_cast<int>(data.size()), lifetime);
        break;
    }
    default:
        rc = sqlite3_bind_null(stmt_, index);
        break;
    }
    if (rc != SQLITE_OK) db_.noteError(rc);
    return rc == SQLITE_OK;
}

bool Statement::bindInt64(int index, std::int64_t value) {
    const int rc = sqlite3_bind_int64(stmt_, index, value);
    if (rc != SQLITE_OK) db_.noteError(rc);
    return rc == SQLITE_OK;
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
        // Stays set until reset, since a false return alone does not tell the end of the rows from
        // an error.
        failed_ = true;
        db_.noteError(rc);
    }
    return false;
}

// sqlite3_reset alone keeps the bindings; clearing them drops pointers left by bindInPlace and
// makes parameters that are not bound again null. The result of sqlite3_reset is ignored because
// it repeats the error step already noted.
void Statement::reset() {
    failed_ = false;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }
bool Statement::columnIsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
std::int64_t Statement::columnInt64(int column) const { return sqlite3_column_int64(stmt_, column); }
double Statement::columnDouble(int column) const { return sqlite3_column_double(stmt_, column); }

std::string Statement::columnText(int column) const {
    // The text is fetched before its byte count: the fetch may convert the value, and the count
    // has to describe the converted form. Going by the count keeps embedded zero bytes.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

Data Statement::columnBlob(int column) const {
    // SQLite gives a null pointer for an empty blob as well as for NULL, so both come back as
    // empty Data; columnIsNull tells them apart.
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
    const int size = sqlite3_column_bytes(stmt_, column);
    return bytes ? Data(bytes, bytes + size) : Data();
}

Database::~Database() {
    cache_.clear();
    // The last connection to close checkpoints the log and removes it.
    sqlite3_close_v2(db_);
}

std::unique_ptr<Database> Database::open(const std::string& path, Error* error, int busyTimeoutMs) {
    std::unique_ptr<Database> db(new Database());
    db->path_ = path;
    const int rc = sqlite3_open_v2(path.c_str(), &db->db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        db->noteError(rc);
        if (error) *error = db->lastError_;
        return nullptr;
    }
    sqlite3_extended_result_codes(db->db_, 1);
    sqlite3_busy_timeout(db->db_, busyTimeoutMs);
    // Reading the journal mode reads the file: a file that is no database fails here.
    auto mode = db->prepare("PRAGMA journal_mode=WAL");
    const bool wal = mode && mode->step() && mode->columnText(0) == "wal";
    mode.reset();
    if (!wal) {
        if (db->lastError_.code == 0) {
            db->lastError_ = Error{kSQLiteErrorDomain, SQLITE_CANTOPEN,
                                   Dictionary{{Error::kLocalizedDescriptionKey, "write-ahead log not available"}}};
        }
        if (error) *error = db->lastError_;
        return nullptr;
    }
    // The page cache stays at SQLite's default: a larger one made a batch of thousands of rows slower
    // (every page of the batch freshly allocated and faulted in) than the spills it saved.
    return db;
}

bool Database::exec(std::string_view sql) {
    const int rc = sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) noteError(rc);
    return rc == SQLITE_OK;
}

// The exact SQL text is the key, so asking for the same text again rewinds a statement that an
// earlier caller may still be reading.
Statement* Database::cached(const std::string& sql) {
    auto it = cache_.find(sql);
    if (it != cache_.end()) {
        it->second->reset();
        return it->second.get();
    }
    auto stmt = prepare(sql);
    if (!stmt) return nullptr;
    return cache_.emplace(sql, std::move(stmt)).first->second.get();
}

std::unique_ptr<Statement> Database::prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        noteError(rc);
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return std::unique_ptr<Statement>(new Statement(*this, stmt));
}

// Takes the write lock at once, so the wait for another writer happens here and not at the first
// write.
bool Database::begin() { return exec("BEGIN IMMEDIATE"); }
bool Database::commit() { return exec("COMMIT"); }

void Database::rollback() {
    // Some errors end the transaction by themselves, and then there is nothing to roll back. exec
    // is bypassed so that lastError_ still tells what led here.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::int64_t Database::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

void Database::noteError(int code) {
    const char* message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    lastError_ = Error{kSQLiteErrorDomain, code,
                       Dictionary{{Error::kLocalizedDescriptionKey, std::string(message ? message : sqlite3_errstr(code))}}};
}

}  // namespace platform::sqlite
