// Shared pieces of the cloud service's list answers.
#include "server/cloud_listing.h"

#include "server/cloud_pictures.h"
#include "server/media_attributes.h"
#include "server/xml_writer.h"

#include <httplib.h>

#include <algorithm>
#include <charconv>
#include <cctype>
#include <ctime>
#include <string_view>
#include <tuple>

namespace emu {

namespace {

// The "Host" of the list request being answered on this thread (every list operation reads its
// listing first), for the absolute addresses of the entries' icons.
thread_local std::string listingRequestHost;


// Entries of a folder's own page carry their icons; the nested lists of a recursive answer do not.
void writeListedEntry(XmlWriter& xml, const Store& store, Id user, const Entry& entry, const Listing& listing,
                      bool recursive, bool withIcons) {
    // The recursion calls this once per entry, so an element stays open until all entries below it
    // are written. The two close() calls must stay paired with the opens for the nesting to hold.
    xml.open(entry.isFolder() ? "folder" : "file");
    writeFields(xml, entry);
    if (listing.mediaAttributes) writeMediaAttributes(xml, store, entry);
    // The host comes from the thread's variable rather than from a parameter, so the request's
    // listing has to be read on this thread before any entry is written.
    if (withIcons) writeIcons(xml, store, user, entry, listingRequestHost);
    if (entry.isFolder() && recursive) {
        // The nested list is written for an empty folder too, as an empty fileList. A listing that
        // is not recursive leaves the element out.
        xml.open("fileList");
        // The filter is applied on each level before the descent, so a folder that it drops takes
        // everything below it out of the answer. Paging is not applied here: a nested list holds
        // all its matches.
        for (const Entry& child : select(store.children(user, entry.id), listing))
            writeListedEntry(xml, store, user, child, listing, recursive, false);
        xml.close();
    }
    xml.close();
}

}  // namespace

std::string lowered(std::string_view text) {
    std::string out(text);
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which the bytes of UTF-8 text would be where char is signed.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string wireDate(std::int64_t seconds) {
    const std::time_t time = seconds;
    std::tm tm{};
    // localtime_r fills the caller's tm; plain localtime shares one buffer between threads, and
    // requests may be answered at the same time.
    localtime_r(&time, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}


void sortEntries(std::vector<Entry>& entries, const Listing& listing) {
    // Only one half of the key varies for a given order word, and the other is constant, so a
    // single tuple comparison serves text and numbers alike. "filename" and the empty word both
    // fall through to the name.
    const auto key = [&listing](const Entry& e) -> std::tuple<std::string, std::int64_t> {
        if (listing.orderBy == "lastOpTime") return {std::string(), e.modified};
        if (listing.orderBy == "filesize") return {std::string(), e.size};
        return {lowered(e.name), 0};
    };
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        // This test stands before the direction is looked at, so folders lead in a descending list
        // too.
        if (a.isFolder() != b.isFolder()) return a.isFolder();
        const auto ka = key(a), kb = key(b);
        if (ka != kb) return listing.descending ? kb < ka : ka < kb;
        // Ids break ties, so entries with equal keys still have one fixed order although std::sort
        // is not stable, and pages cut from two requests fit together. Names "B" (id 5) and "b"
        // (id 7) have the same key: 5, 7 ascending and 7, 5 descending.
        return listing.descending ? b.id < a.id : a.id < b.id;
    });
}

std::vector<Entry> select(std::vector<Entry> entries, const Listing& listing) {
    // A kind of "all" and a media type of 0 each switch their test off; otherwise an entry must
    // pass both to stay.
    std::erase_if(entries, [&listing](const Entry& e) {
        return (listing.kind == Kind::files && e.isFolder()) || (listing.kind == Kind::folders && !e.isFolder()) ||
               (listing.mediaType != 0 && e.mediaType != listing.mediaType);
    });
    sortEntries(entries, listing);
    return entries;
}

// Expects entries already filtered and sorted, as select() returns them.
std::vector<Entry> page(std::vector<Entry> entries, const Listing& listing) {
    if (listing.pageSize <= 0) return entries;
    const auto size = static_cast<std::int64_t>(entries.size());
    // The page number is compared by division before anything is multiplied, so a huge "pageNum"
    // cannot overflow the product. With 25 entries and pages of 10, page 3 gives 2 > 2, false, so
    // it starts at 20; page 4 gives 3 > 2 and starts at 25, which is an empty page.
    const std::int64_t first =
        listing.pageNum - 1 > size / listing.pageSize ? size : (listing.pageNum - 1) * listing.pageSize;
    // Taking the minimum with what is left keeps the end within the vector: in the example above
    // page 3 ends at 20 + min(10, 5) = 25.
    const std::int64_t last = first + std::min(listing.pageSize, size - first);
    return {entries.begin() + first, entries.begin() + last};
}

void writeIcons(XmlWriter& xml, const Store& store, Id owner, const Entry& e, const std::string& host) {
    // Without a host no absolute address can be built, so the whole icon element is left out, as
    // it is for folders and other media types.
    if (e.isFolder() || (e.mediaType != 1 && e.mediaType != 3) || host.empty()) return;
    const std::string base = "http://" + host;
    // The token is the owner's for this one file, so the addresses of two files never share a
    // lookup; all four sizes of one file use the same token.
    const std::string token = store.pictureToken(owner, e.id);
    const char* picture = e.mediaType == 1 ? "photo.png" : "photo.jpg";
    xml.open("icon")
        .text("smallUrl", base + storedThumbnailPath(token, e.id, "small", picture))
        .text("mediumUrl", base + storedThumbnailPath(token, e.id, "medium", picture))
        .text("max600", base + storedThumbnailPath(token, e.id, "max600", picture))
        .text("largeUrl", base + storedThumbnailPath(token, e.id, "large", picture))
        .close();
}

std::vector<Entry> childPage(const Store& store, Id user, Id folder, const Listing& listing, std::int64_t& count) {
    // These order words must stay in step with the keys in sortEntries, or a paged and an unpaged
    // listing of the same folder would disagree.
    const Store::ChildOrder order = listing.orderBy == "lastOpTime" ? Store::ChildOrder::modified
                                    : listing.orderBy == "filesize" ? Store::ChildOrder::size
                                                                    : Store::ChildOrder::name;
    // Folders come first; a media type is a file's, so it leaves no folder.
    const bool wantFolders = listing.kind != Kind::files && listing.mediaType == 0;
    const bool wantFiles = listing.kind != Kind::folders;
    // Folders and files are counted apart because the page is cut from two ranges laid end to end:
    // positions 0 to folders - 1 are folders, the files follow.
    const std::int64_t folders = wantFolders ? store.childCount(user, folder, true, 0) : 0;
    const std::int64_t files = wantFiles ? store.childCount(user, folder, false, listing.mediaType) : 0;
    count = folders + files;
    // A limit of -1 stands for "no limit" and is passed on to childRange as it is; 0 is a real
    // limit, met on a page past the end.
    std::int64_t first = 0, limit = -1;
    if (listing.pageSize > 0) {
        // The same overflow-proof start as in page(), with the counted total in place of a
        // vector's size.
        first = listing.pageNum - 1 > count / listing.pageSize ? count : (listing.pageNum - 1) * listing.pageSize;
        limit = std::min(listing.pageSize, count - first);
    }
    std::vector<Entry> rows;
    if (first < folders) {
        // The folder part of the page ends at the last folder. With 3 folders, 10 files and pages
        // of 5, page 1 takes min(5, 3) = 3 folders.
        const std::int64_t take = limit < 0 ? -1 : std::min(limit, folders - first);
        rows = store.childRange(user, folder, true, order, listing.descending, 0, first, take);
    }
    const std::int64_t taken = static_cast<std::int64_t>(rows.size());
    // Files fill what the folders left over. In that example page 1 reads 2 files from offset 0,
    // and page 2 (first = 5) reads 5 files from offset 5 - 3 = 2. A page past the end has limit 0
    // and reads nothing.
    if (wantFiles && (limit < 0 || taken < limit)) {
        auto more = store.childRange(user, folder, false, order, listing.descending, listing.mediaType,
                                     std::max<std::int64_t>(first - folders, 0), limit < 0 ? -1 : limit - taken);
        rows.insert(rows.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    return rows;
}

void writeFields(XmlWriter& xml, const Entry& e) {
    xml.number("id", e.id).number("parentFolderId", e.parentId).text("name", e.name);
    // Folders have neither size nor checksum nor media type in the answer. The writing order of
    // the fields is the order in the XML.
    if (!e.isFolder()) xml.number("size", e.size).text("md5", e.md5);
    xml.text("createDate", wireDate(e.created))
        .text("lastOpTime", wireDate(e.modified))
        .number("rev", e.rev)
        .number("starLabel", e.starred ? 1 : 0);
    if (!e.isFolder()) xml.number("mediaType", e.mediaType);
}

void writeListed(XmlWriter& xml, const Store& store, Id user, const Entry& entry, const Listing& listing,
                 bool recursive) {
    // Only this outermost call asks for icons; the recursion passes false.
    writeListedEntry(xml, store, user, entry, listing, recursive, true);
}

std::vector<Entry> subtree(const Store& store, Id user, Id folder, bool recursive) {
    std::vector<Entry> entries = store.children(user, folder);
    if (recursive) {
        // The vector doubles as the queue of a breadth-first walk: children are appended while the
        // loop runs, and size() is read again on each turn until no folder is left. The loop uses
        // an index because the insertion may move the elements and invalidate iterators.
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (!entries[i].isFolder()) continue;
            const std::vector<Entry> below = store.children(user, entries[i].id);
            entries.insert(entries.end(), below.begin(), below.end());
        }
    }
    return entries;
}

Entry expect(const Entry& entry, bool folder) {
    // Both kinds answer with the same code and differ only in the text, so a client asking for a
    // folder with a file's id sees it as not found.
    if (entry.isFolder() != folder) throw ApiError{"FileNotFound", folder ? "文件夹不存在" : "文件不存在"};
    return entry;
}

Listing readListing(const Call& call) {
    // Overwritten on every call, so a host left by an earlier request on the same thread is not
    // used again. Without a "Host" header it becomes empty, and writeIcons then writes nothing.
    listingRequestHost = call.request.get_header_value("Host");
    Listing listing;
    const std::int64_t kind = call.number("fileType", 0);
    // Checked before the cast, so the enum only ever holds one of its three named values.
    if (kind < 0 || kind > 2) throw ApiError{"InvalidArgument", "参数fileType超出范围"};
    listing.kind = static_cast<Kind>(kind);
    listing.mediaType = static_cast<int>(call.number("mediaType", 0));
    listing.orderBy = call.param("orderBy").value_or("");
    if (!listing.orderBy.empty() && listing.orderBy != "filename" && listing.orderBy != "filesize" &&
        listing.orderBy != "lastOpTime")
        throw ApiError{"InvalidArgument", "参数orderBy不是已知的排序方式"};
    listing.descending = call.flag("descending");
    listing.pageSize = call.number("pageSize", 0);
    // Raising the number to at least 1 keeps pageNum - 1 from being negative, which page() and
    // childPage() rely on for their offsets.
    listing.pageNum = std::max<std::int64_t>(1, call.number("pageNum", 1));
    listing.mediaAttributes = call.number("mediaAttr", 0) == 1;
    return listing;
}

std::vector<Id> idList(const std::string& text, const char* name) {
    std::vector<Id> ids;
    // The condition is "less than", so a trailing separator is accepted: "1;2;" gives 1 and 2. An
    // empty piece in between, as in "1;;2", is refused.
    for (std::size_t start = 0; start < text.size();) {
        // find returns npos when no separator follows, which the minimum turns into the end of the
        // text.
        const std::size_t end = std::min(text.find(';', start), text.size());
        Id id = 0;
        const auto [last, ec] = std::from_chars(text.data() + start, text.data() + end, id);
        // Both tests are needed: ec reports a piece without digits or a number too large for an
        // Id, while the position catches trailing characters as in "12a".
        if (ec != std::errc() || last != text.data() + end)
            throw ApiError{"InvalidArgument", std::string("参数") + name + "不是编号列表"};
        ids.push_back(id);
        start = end + 1;
    }
    return ids;
}

std::vector<Id> readIdList(const Call& call, const char* name) {
    std::vector<Id> ids = idList(call.required(name), name);
    // idList accepts empty text, so a parameter that is present but blank is refused here.
    if (ids.empty()) throw ApiError{"InvalidArgument", std::string("参数") + name + "为空"};
    return ids;
}

}  // namespace emu
