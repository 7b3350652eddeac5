// The plain reading of a folder list cache file, shared by the benchmarks that compare with it:
// libplist's own parser over the keyed archive, each record's id, name, size and time taken into
// a plain struct.
#pragma once

#include <plist/plist.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/foundation/file_manager.h"

namespace bench {

// The plain way: libplist's own parser over the keyed archive, the rows as plain structs.
struct PlainRow {
    std::int64_t id = 0;
    std::string name;
    std::int64_t size = 0;
    double lastOpTime = 0;
};

// The archive's objects by their number, read once (an array lookup by index walks the array).
inline std::vector<plist_t> objectTable(plist_t objects) {
    std::vector<plist_t> table;
    plist_array_iter iter = nullptr;
    plist_array_new_iter(objects, &iter);
    for (plist_t item = nullptr;;) {
        plist_array_next_item(objects, iter, &item);
        if (!item) break;
        table.push_back(item);
    }
    std::free(iter);
    return table;
}

inline plist_t resolved(const std::vector<plist_t>& objects, plist_t node) {
    uint64_t uid = 0;
    if (!node || plist_get_node_type(node) != PLIST_UID) return node;
    plist_get_uid_val(node, &uid);
    return uid < objects.size() ? objects[uid] : nullptr;
}

inline std::int64_t integerOf(plist_t node) {
    uint64_t value = 0;
    if (node && plist_get_node_type(node) == PLIST_UINT) plist_get_uint_val(node, &value);
    return static_cast<std::int64_t>(value);
}

inline std::vector<PlainRow> plainRead(const std::string& path) {
    std::vector<PlainRow> rows;
    const auto bytes = platform::fs::readFile(path);
    if (!bytes) return rows;
    plist_t archive = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(bytes->data()), static_cast<uint32_t>(bytes->size()), &archive);
    if (!archive) return rows;
    const std::vector<plist_t> objects = objectTable(plist_dict_get_item(archive, "$objects"));
    plist_t root = resolved(objects, plist_dict_get_item(plist_dict_get_item(archive, "$top"), "root"));
    // The root is an archived dictionary: its keys and values stand in two arrays.
    plist_t list = nullptr;
    plist_t keys = plist_dict_get_item(root, "NS.keys");
    plist_t values = plist_dict_get_item(root, "NS.objects");
    for (uint32_t i = 0; keys && values && i < plist_array_get_size(keys); ++i) {
        char* key = nullptr;
        plist_t text = resolved(objects, plist_array_get_item(keys, i));
        if (text && plist_get_node_type(text) == PLIST_STRING) plist_get_string_val(text, &key);
        const bool found = key && std::string(key) == "fileList";
        std::free(key);
        if (found) list = resolved(objects, plist_array_get_item(values, i));
    }
    plist_t items = plist_dict_get_item(list, "NS.objects");
    const std::vector<plist_t> records = items ? objectTable(items) : std::vector<plist_t>{};
    rows.reserve(records.size());
    for (plist_t item : records) {
        plist_t record = resolved(objects, item);
        PlainRow row;
        row.id = integerOf(plist_dict_get_item(record, "id"));
        row.size = integerOf(plist_dict_get_item(record, "size"));
        if (plist_t name = resolved(objects, plist_dict_get_item(record, "fileName"));
            name && plist_get_node_type(name) == PLIST_STRING) {
            char* text = nullptr;
            plist_get_string_val(name, &text);
            if (text) row.name = text;
            std::free(text);
        }
        if (plist_t date = resolved(objects, plist_dict_get_item(record, "lastOpTime")))
            if (plist_t time = plist_dict_get_item(date, "NS.time")) plist_get_real_val(time, &row.lastOpTime);
        rows.push_back(std::move(row));
    }
    plist_free(archive);
    return rows;
}

// Newest first, as the list shows them by default.
inline void sortNewestFirst(std::vector<PlainRow>& rows) {
    std::sort(rows.begin(), rows.end(), [](const PlainRow& a, const PlainRow& b) {
        return a.lastOpTime != b.lastOpTime ? a.lastOpTime > b.lastOpTime : a.id < b.id;
    });
}

}  // namespace bench
