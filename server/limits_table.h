// The table a service keeps its limits in across restarts: rows of a kind and a key with four
// numbers, on a database connection of its own. Changes are queued by the service (under its own
// lock) and written by flush() afterwards, outside that lock, only the rows that changed, in the
// order they were queued. Thread-safe.
#pragma once

#include "server/try_limits.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace emu {

class LimitsTable {
public:
    struct Row {
        std::string kind;
        std::string key;
        std::int64_t a = 0, b = 0, c = 0, d = 0;
    };

    // Opens the table `table` of the database file (both made when missing). Throws when the file
    // cannot be opened or its table cannot be read as this one.
    LimitsTable(const std::filesystem::path& file, std::string table);
    ~LimitsTable();
    LimitsTable(const LimitsTable&) = delete;
    LimitsTable& operator=(const LimitsTable&) = delete;

    // Every row kept.
    std::vector<Row> rows() const;

    // The one row of its kind and key, in place of what was kept for them.
    void put(Row row);
    // One more row of its kind and key.
    void add(Row row);
    // The rows of the kind and key.
    void erase(std::string kind, std::string key);
    // The rows of the kind whose column ("a" or "b") is at most `atMost`: those whose window passed.
    void eraseUpTo(std::string kind, char column, std::int64_t atMost);
    void clear();
    // The counted tries that changed, as rows of the kind (a forgotten key's row goes).
    void keep(const std::string& kind, const std::vector<TryLimits::Change>& changes);

    // Writes what was queued, in one transaction; a failure is said on stderr and drops it.
    void flush();

private:
    struct Erase {
        std::string kind, key;
    };
    struct EraseUpTo {
        std::string kind;
        char column;
        std::int64_t atMost;
    };
    struct Clear {};
    struct Put {
        Row row;
    };
    struct Add {
        Row row;
    };
    using Change = std::variant<Put, Add, Erase, EraseUpTo, Clear>;
    void queue(Change change);
    void execute(const std::string& sql) const;

    const std::string table_;
    const std::string file_;
    sqlite3* db_ = nullptr;
    mutable std::mutex writing_;   // the connection; taken before queued_
    mutable std::mutex queued_;    // guards queue_
    std::vector<Change> queue_;
};

}  // namespace emu
