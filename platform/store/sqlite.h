// A thin SQLite 3 wrapper: a connection in write-ahead-log mode with a busy time-out, prepared
// statements that take values only through bindings, and errors as platform::Error (domain
// "NSSQLiteErrorDomain", SQLite's extended result code, its message). Not thread-safe: the owner
// serialises its use.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform::sqlite {

inline constexpr const char* kSQLiteErrorDomain = "NSSQLiteErrorDomain";

class Database;

class Statement {
public:
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // Bindings count from 1. A Value binds as its kind: null, integer (bools as 0/1), real, text,
    // blob; a date as its seconds since 1970 (real); other kinds as null.
    bool bind(int index, const Value& value);
    // As bind, but text and blob bytes are read in place, not copied: the value must stay alive and
    // unchanged until the statement is stepped to its end or reset.
    bool bindInPlace(int index, const Value& value);
    bool bindInt64(int index, std::int64_t value);
    // True while a row is there; false at the end or on an error (then failed() holds, and
    // Database::lastError tells why).
    bool step();
    bool failed() const { return failed_; }
    // Back to the start, bindings cleared.
    void reset();

    int columnCount() const;
    bool columnIsNull(int column) const;
    std::int64_t columnInt64(int column) const;
    double columnDouble(int column) const;
    std::string columnText(int column) const;
    Data columnBlob(int column) const;

private:
    friend class Database;
    Statement(Database& db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    bool bindValue(int index, const Value& value, void (*lifetime)(void*));
    Database& db_;
    sqlite3_stmt* stmt_;
    bool failed_ = false;
};

class Database {
public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens or creates the file, in write-ahead-log mode, waiting up to `busyTimeoutMs` for other
    // connections' locks. Null with `error` set when the file cannot be opened or is no database.
    static std::unique_ptr<Database> open(const std::string& path, Error* error, int busyTimeoutMs = 5000);

    // Runs statements without results (no values: those go through bindings).
    bool exec(std::string_view sql);
    // A statement kept by the connection for its life and reset before it is handed out again;
    // null on a syntax or schema error.
    Statement* cached(const std::string& sql);
    // A statement of the caller's own.
    std::unique_ptr<Statement> prepare(std::string_view sql);

    bool begin();   // BEGIN IMMEDIATE
    bool commit();
    void rollback();

    std::int64_t lastInsertRowId() const;
    // The error of the last failed call.
    const Error& lastError() const { return lastError_; }
    const std::string& path() const { return path_; }

private:
    friend class Statement;
    Database() = default;
    void noteError(int code);

    sqlite3* db_ = nullptr;
    std::string path_;
    Error lastError_;
    std::unordered_map<std::string, std::unique_ptr<Statement>> cache_;
};

}  // namespace platform::sqlite
