// Operations of the cloud service for the user's messages, kept per user and source in their own
// table: the service (or a test, through Emulator::addMessage) adds them unread (read status 1), the
// client lists them, reports their arrival (type 0, an opened message, marks it read: status 2) and
// marks a source read.
#include "server/cloud_listing.h"
#include "server/cloud_service.h"
#include "server/store_statement.h"
#include "server/xml_writer.h"

#include <charconv>

namespace emu {
namespace {

constexpr std::int64_t kMarkAllChecked = 1;   // the only update the service knows
// The read status that both updates write; rows start with the column's default of 1.
constexpr std::int64_t kRead = 2;

// Stricter than idList: the comma is the separator and every piece must be a number.
std::vector<std::int64_t> messageIds(const std::string& text) {
    std::vector<std::int64_t> ids;
    std::size_t start = 0;
    // The "less or equal" lets the loop see an empty piece at the very end, so both "" and "3,"
    // are refused. For "3,5" the pieces start at 0 and 2, and the next start, 4, is past the size
    // of 3 and ends the loop.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        std::int64_t id = 0;
        const auto [last, ec] = std::from_chars(text.data() + start, text.data() + end, id);
        if (ec != std::errc() || last != text.data() + end) throw ApiError{"InvalidArgument", "消息编号不合法"};
        ids.push_back(id);
        start = end + 1;
    }
    return ids;
}

std::string queryUserMessage(Store& store, Call& call) {
    // 0 means "any" for the source and the read status, because the filter below skips its
    // comparison when the bound value is 0.
    const std::int64_t source = call.number("source", 0);
    const std::int64_t readStatus = call.number("readStatus", 0);
    const std::int64_t pageNum = call.number("pageNum", 0);
    const std::int64_t pageSize = call.number("pageSize", 0);
    // Shared by the count and the row query, so that both see the same messages. Parameters ?1 to
    // ?3 belong to it, and the row query adds ?4 and ?5 behind them.
    const char* filter =
        " FROM cv_messages WHERE user_id = ?1 AND (?2 = 0 OR source = ?2) AND (?3 = 0 OR read_status = ?3)";
    auto counted = store.prepare((std::string("SELECT COUNT(*)") + filter).c_str());
    counted.bind(call.session.userId, source, readStatus);
    // An aggregate without GROUP BY gives exactly one row, also when no message matches, so the
    // step needs no test.
    counted.step();
    const std::int64_t count = counted.integer(0);

    // Paging needs both numbers to be positive; with either one missing the whole list is
    // returned.
    const bool paged = pageNum > 0 && pageSize > 0;
    // The id as second sort key gives messages of the same second a fixed order, so that none is
    // repeated or skipped between pages. The column order here is what the numbered reads below
    // depend on.
    auto rows = store.prepare(
        (std::string("SELECT id, title, content, location, url, read_time, read_status, created, source, ext_info") +
         filter + " ORDER BY created DESC, id DESC LIMIT ?4 OFFSET ?5")
            .c_str());
    // SQLite takes a negative LIMIT as no limit. Page 3 of 20 binds LIMIT 20 and OFFSET 40.
    rows.bind(call.session.userId, source, readStatus, paged ? pageSize : -1, paged ? (pageNum - 1) * pageSize : 0);
    XmlWriter xml;
    // This is the number of all matching messages, not of those on the page, so that a client can
    // work out how many pages there are.
    xml.open("messageList").number("count", count);
    while (rows.step()) {
        // The read time is stored as text and goes out as it is, while the creation time is stored
        // in seconds and is formatted on the way.
        xml.open("userMsg")
            .number("id", rows.integer(0))
            .text("title", rows.text(1))
            .text("content", rows.text(2))
            .number("location", rows.integer(3))
            .text("url", rows.text(4))
            .text("readTime", rows.text(5))
            .number("readStatus", rows.integer(6))
            .text("createTime", wireDate(rows.integer(7)))
            .number("source", rows.integer(8))
            .text("extInfo", rows.text(9))
            .close();
    }
    return xml.finish();
}

// Only the caller's own messages are marked; other ids are ignored.
std::string messageArrive(Store& store, Call& call) {
    // The whole list is parsed before the first update, so a malformed id is refused with no
    // message changed.
    const auto ids = messageIds(call.required("messageId"));
    const bool preInsert = call.number("preInsert", 0) == 1;
    for (const std::int64_t id : ids) {
        // With preInsert 0 the message becomes read and gets the current time, unless it was read
        // before, in which case its first read time stays. With preInsert 1 only the arrival and
        // the flag are stored. SQLite evaluates the right-hand sides against the old row, so the
        // read_time case still sees the previous read_status.
        store.prepare("UPDATE cv_messages SET arrived = 1, pre_insert = ?3,"
                      " read_status = CASE WHEN ?3 = 0 THEN ?4 ELSE read_status END,"
                      " read_time = CASE WHEN ?3 = 0 AND read_status != ?4 THEN ?5 ELSE read_time END"
                      " WHERE id = ?1 AND user_id = ?2")
            .bind(id, call.session.userId, preInsert ? 1 : 0, kRead, wireDate(call.now))
            .step();
    }
    return {};
}

std::string updateMessageInfo(Store& store, Call& call) {
    const std::int64_t source = call.number("source", 0);
    // Tested before the update; a request without "opType" counts as 0 and is refused too.
    if (call.number("opType", 0) != kMarkAllChecked) throw ApiError{"InvalidArgument", "参数opType不合法"};
    // Source 0 covers all sources of the user. Rows that are already read are left out by the last
    // condition, so their read time is not overwritten.
    store.prepare("UPDATE cv_messages SET read_status = ?4, read_time = ?3 "
                  "WHERE user_id = ?1 AND (?2 = 0 OR source = ?2) AND read_status != ?4")
        .bind(call.session.userId, source, wireDate(call.now), kRead)
        .step();
    return {};
}

// Both messageRoutes and seedDemoMessages call this, in whichever order they run; IF NOT EXISTS
// makes the second call do nothing. AUTOINCREMENT keeps the id of a deleted message from being
// given out again.
void createMessageTable(Store& store) {
    store.execute(
        "CREATE TABLE IF NOT EXISTS cv_messages ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER NOT NULL, source INTEGER NOT NULL DEFAULT 0,"
        " title TEXT NOT NULL DEFAULT '', content TEXT NOT NULL DEFAULT '', location INTEGER NOT NULL DEFAULT 0,"
        " url TEXT NOT NULL DEFAULT '', read_status INTEGER NOT NULL DEFAULT 1, read_time TEXT NOT NULL DEFAULT '',"
        " created INTEGER NOT NULL DEFAULT 0, ext_info TEXT NOT NULL DEFAULT '',"
        " arrived INTEGER NOT NULL DEFAULT 0, pre_insert INTEGER NOT NULL DEFAULT 0)");
}

}  // namespace

std::vector<Route> messageRoutes(CloudService& service) {
    Store& store = service.store();
    // The table has to exist before a handler prepares a statement on it. The handlers keep a
    // reference to the store, so the store must outlive the routes.
    createMessageTable(store);
    return {
        {"GET", "/queryUserMessage.action", Access::session, [&store](Call& call) { return queryUserMessage(store, call); }},
        {"GET", "/messageArrive.action", Access::session, [&store](Call& call) { return messageArrive(store, call); }},
        {"GET", "/updateMessageInfo.action", Access::session,
         [&store](Call& call) { return updateMessageInfo(store, call); }},
    };
}

void seedDemoMessages(Store& store, std::int64_t now) {
    const auto user = store.userByLogin("demo");
    if (!user) return;
    createMessageTable(store);
    auto existing = store.prepare("SELECT COUNT(*) FROM cv_messages WHERE user_id = ?1");
    existing.bind(user->id);
    // Any message at all, seeded or not, stops the seeding, so running it again adds no
    // duplicates.
    if (!existing.step() || existing.integer(0) > 0) return;
    struct Seed {
        std::int64_t source;
        const char* title;
        const char* content;
        std::int64_t readStatus;
        std::int64_t age;   // seconds before now
    };
    static constexpr Seed seeds[] = {
        {1, "邀请好友，双方各得1G空间", "活动期间每成功邀请一位好友注册，双方各得1G永久空间。", 1, 3600},
        {2, "小林分享了文件给你", "旅行计划.docx 等2个文件，点击查看。", 1, 7200},
        {4, "你已加入群空间“家庭相册”", "群主已同意你的加入申请。", 2, 86400},
        {1, "系统维护通知", "本周六凌晨2点至4点系统维护，期间部分功能暂不可用。", 2, 172800},
    };
    for (const auto& seed : seeds) {
        auto insert = store.prepare(
            "INSERT INTO cv_messages (user_id, source, title, content, read_status, created) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        // The age is taken off the given time, so the demo list has a spread of dates: 3600 is one
        // hour before now, 172800 two days. The two seeds of source 1 differ in read status, which
        // gives both filters something to select.
        insert.bind(user->id, seed.source, std::string(seed.title), std::string(seed.content), seed.readStatus,
                    now - seed.age);
        insert.step();
    }
}

}  // namespace emu
