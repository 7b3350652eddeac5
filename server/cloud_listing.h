// Shared pieces of the cloud service's list answers: which entries a request asks for, in which
// order and page, and how an entry is written.
#pragma once

#include "server/cloud_service.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace emu {

class XmlWriter;

enum class Kind { all = 0, files = 1, folders = 2 };

// What a list request asks for: which entries, in which order, which page.
struct Listing {
    Kind kind = Kind::all;
    int mediaType = 0;  // 0: any
    std::string orderBy;
    bool descending = false;
    std::int64_t pageSize = 0;  // 0: no paging
    std::int64_t pageNum = 1;   // counted from 1
    bool mediaAttributes = false;   // files carry their media attributes ("mediaAttr" 1)
};

// Lower-case ASCII of the text.
std::string lowered(std::string_view text);
// The service's time format ("yyyy-MM-dd HH:mm:ss"), in this machine's time zone.
std::string wireDate(std::int64_t seconds);
// Folders first, then by the order word; equal entries by id, in the same direction.
void sortEntries(std::vector<Entry>& entries, const Listing& listing);
// The entries the listing wants, in its order (all pages).
std::vector<Entry> select(std::vector<Entry> entries, const Listing& listing);
// The listing's page of the entries.
std::vector<Entry> page(std::vector<Entry> entries, const Listing& listing);
// The same page of a folder's children, read through the store's indexes: its cost does not grow
// with the folder. `count` receives the number of entries of all pages.
std::vector<Entry> childPage(const Store& store, Id user, Id folder, const Listing& listing, std::int64_t& count);
// The page of rows that "pageNum" and "pageSize" ask for ("pageNum" counts from 1; no size: all).
template <class T>
std::vector<T> pageOf(std::vector<T> rows, const Call& call) {
    const std::int64_t size = call.number("pageSize", 0);
    if (size <= 0) return rows;
    const std::int64_t num = std::max<std::int64_t>(call.number("pageNum", 1), 1);
    const auto count = static_cast<std::int64_t>(rows.size());
    const std::int64_t first = num - 1 > count / size ? count : (num - 1) * size;
    const std::int64_t last = first + std::min(size, count - first);
    return {std::make_move_iterator(rows.begin() + first), std::make_move_iterator(rows.begin() + last)};
}
// The fields of a file or folder record.
void writeFields(XmlWriter& xml, const Entry& e);
// A picture (1) or video (3) has icons in four sizes: thumbnails of the emulator at `host`, keyed
// by the file, the size and the owner's token for the file ("icon" with smallUrl, mediumUrl, max600
// and largeUrl).
void writeIcons(XmlWriter& xml, const Store& store, Id owner, const Entry& e, const std::string& host);
// A "file" or "folder" list entry; a recursive listing nests each folder's own list.
void writeListed(XmlWriter& xml, const Store& store, Id user, const Entry& entry, const Listing& listing,
                 bool recursive);
// The folder's children, or with `recursive` everything below it.
std::vector<Entry> subtree(const Store& store, Id user, Id folder, bool recursive);

// "1;2;3" -> its ids; refused unless every piece is a decimal id. An empty text gives none.
std::vector<Id> idList(const std::string& text, const char* name);
// The required parameter's ids; refused when there is none.
std::vector<Id> readIdList(const Call& call, const char* name);
// The entry when it is of that kind, else refused with "FileNotFound".
Entry expect(const Entry& entry, bool folder);
// The listing parameters of a request ("fileType", "mediaType", "orderBy", "descending", "pageSize", "pageNum",
// "mediaAttr").
Listing readListing(const Call& call);

}  // namespace emu
