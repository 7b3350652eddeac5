#include "server/limits_table.h"

#include "server/store_statement.h"

#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>

namespace emu {

LimitsTable::LimitsTable(const std::filesystem::path& file, std::string table)
    : table_(std::move(table)), file_(file.string()) {
    if (sqlite3_open(file_.c_str(), &db_) != SQLITE_OK) {
        const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("cannot open " + file_ + ": " + reason);
    }
    try {
        sqlite3_busy_timeout(db_, 5000);
        execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                "CREATE TABLE IF NOT EXISTS " + table_ +
                " (kind TEXT NOT NULL, key TEXT NOT NULL, a INTEGER NOT NULL,"
                " b INTEGER NOT NULL DEFAULT 0, c INTEGER NOT NULL DEFAULT 0, d INTEGER NOT NULL DEFAULT 0);"
                "CREATE INDEX IF NOT EXISTS " + table_ + "_by_key ON " + table_ + " (kind, key)");
        Store::Statement(db_, ("SELECT kind, key, a, b, c, d FROM " + table_ + " LIMIT 0").c_str()).step();
    } catch (const std::exception& error) {
        sqlite3_close(db_);
        throw std::runtime_error("cannot read the limits of " + file_ + ": " + error.what());
    }
}

LimitsTable::~LimitsTable() { sqlite3_close(db_); }

void LimitsTable::execute(const std::string& sql) const {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string reason = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw std::runtime_error("database: " + reason);
    }
}

std::vector<LimitsTable::Row> LimitsTable::rows() const {
    std::lock_guard lock(writing_);
    std::vector<Row> rows;
    for (Store::Statement row(db_, ("SELECT kind, key, a, b, c, d FROM " + table_).c_str()); row.step();)
        rows.push_back({row.text(0), row.text(1), row.integer(2), row.integer(3), row.integer(4), row.integer(5)});
    return rows;
}

void LimitsTable::queue(Change change) {
    std::lock_guard lock(queued_);
    queue_.push_back(std::move(change));
}

void LimitsTable::put(Row row) { queue(Put{std::move(row)}); }
void LimitsTable::add(Row row) { queue(Add{std::move(row)}); }
void LimitsTable::erase(std::string kind, std::string key) { queue(Erase{std::move(kind), std::move(key)}); }
void LimitsTable::eraseUpTo(std::string kind, char column, std::int64_t atMost) {
    queue(EraseUpTo{std::move(kind), column == 'b' ? 'b' : 'a', atMost});
}
void LimitsTable::clear() { queue(Clear{}); }

void LimitsTable::keep(const std::string& kind, const std::vector<TryLimits::Change>& changes) {
    for (const TryLimits::Change& change : changes) {
        if (change.tries)
            put({kind, change.key, change.tries->count, change.tries->last, change.tries->until, change.tries->forgetAfter});
        else
            erase(kind, change.key);
    }
}

void LimitsTable::flush() {
    std::lock_guard lock(writing_);
    std::vector<Change> changes;
    {
        std::lock_guard queuedLock(queued_);
        changes.swap(queue_);
    }
    if (changes.empty()) return;
    const std::string erase = "DELETE FROM " + table_ + " WHERE kind = ? AND key = ?";
    const std::string insert = "INSERT INTO " + table_ + " (kind, key, a, b, c, d) VALUES (?, ?, ?, ?, ?, ?)";
    try {
        execute("BEGIN IMMEDIATE");
        try {
            for (const Change& change : changes) {
                if (const auto* put = std::get_if<Put>(&change)) {
                    Store::Statement(db_, erase.c_str()).bind(put->row.kind, put->row.key).step();
                    const Row& r = put->row;
                    Store::Statement(db_, insert.c_str()).bind(r.kind, r.key, r.a, r.b, r.c, r.d).step();
                } else if (const auto* add = std::get_if<Add>(&change)) {
                    const Row& r = add->row;
                    Store::Statement(db_, insert.c_str()).bind(r.kind, r.key, r.a, r.b, r.c, r.d).step();
                } else if (const auto* gone = std::get_if<Erase>(&change)) {
                    Store::Statement(db_, erase.c_str()).bind(gone->kind, gone->key).step();
                } else if (const auto* passed = std::get_if<EraseUpTo>(&change)) {
                    const std::string sql = "DELETE FROM " + table_ + " WHERE kind = ? AND " +
                                            std::string(1, passed->column) + " <= ?";
                    Store::Statement(db_, sql.c_str()).bind(passed->kind, passed->atMost).step();
                } else {
                    execute("DELETE FROM " + table_);
                }
            }
            execute("COMMIT");
        } catch (const std::exception&) {
            // A full disk may have rolled it back already.
            if (!sqlite3_get_autocommit(db_)) execute("ROLLBACK");
            throw;
        }
    } catch (const std::exception& error) {
        // They go on counting in memory.
        std::fprintf(stderr, "the limits cannot be kept in %s: %s; they are counted in memory\n", file_.c_str(),
                     error.what());
    }
}

}  // namespace emu
