// A prepared statement of the emulator's database: values are always bound, never spliced into SQL.
#pragma once

#include "server/store.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace emu {

class Store::Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) fail();
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(Statement&& other) noexcept : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)) {}
    Statement& operator=(Statement&&) = delete;

    template <class... Args>
    Statement& bind(const Args&... args) {
        (bindOne(args), ...);
        return *this;
    }

    // True while rows come.
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) fail();
        return false;
    }

    std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string text(int column) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
    }

private:
    template <class T>
    void bindOne(const T& value) {
        int rc;
        if constexpr (std::is_integral_v<T>)
            rc = sqlite3_bind_int64(stmt_, ++index_, static_cast<sqlite3_int64>(value));
        else
            rc = sqlite3_bind_text(stmt_, ++index_, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        if (rc != SQLITE_OK) fail();
    }
    void bindOne(const std::nullptr_t&) {
        if (sqlite3_bind_null(stmt_, ++index_) != SQLITE_OK) fail();
    }

    [[noreturn]] void fail() const {
        const std::string what = std::string("database: ") + sqlite3_errmsg(db_);
        if (sqlite3_errcode(db_) == SQLITE_FULL || sqlite3_system_errno(db_) == ENOSPC) throw DiskFull(what);
        throw std::runtime_error(what);
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int index_ = 0;
};

}  // namespace emu
