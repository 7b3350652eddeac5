// Operations of the cloud service for microblog bindings and sharing a file to a bound microblog.
// A binding keeps the microblog and its account name, never the password.
#include "server/cloud_service.h"
#include "server/store_statement.h"
#include "server/xml_writer.h"

#include <httplib.h>

#include <algorithm>
#include <array>
#include <atomic>

namespace emu {
namespace {

// Given to the two routes a browser opens; their answers are pages and not XML.
constexpr const char* kHtmlType = "text/html; charset=utf-8";
// The codes a client may name, compared exactly and with regard to case. oauthRedirect writes
// 'SINA' directly, so that entry has to stay here for such a binding to be removable through
// unbind.
constexpr std::array<const char*, 4> kMicroblogs = {"163", "QQ", "SINA", "SOHU"};

// The single check of the parameter for binding, unbinding and the authorisation address, so the
// codes stored from requests are limited to the list above.
std::string microblogCode(const Call& call) {
    std::string code = call.required("microblogCode");
    if (std::ranges::find(kMicroblogs, code) == kMicroblogs.end())
        throw ApiError{"InvalidArgument", "不支持该微博"};
    return code;
}

std::vector<std::string> bindings(Store& store, Id user) {
    // Ordering by rowid lists the microblogs in the order they were first bound. Binding again
    // updates the existing row and so keeps its place.
    auto rows = store.prepare("SELECT code FROM cv_microblog_binds WHERE user_id = ?1 ORDER BY rowid");
    rows.bind(user);
    std::vector<std::string> codes;
    while (rows.step()) codes.push_back(rows.text(0));
    return codes;
}

// One binding of any kind is enough; the caller is not asked which microblog the share is meant
// for.
void requireBinding(Store& store, Id user) {
    if (bindings(store, user).empty()) throw ApiError{"NoMicroblogBind", "尚未绑定微博"};
}

// One flag for the whole process, not per user: refuseNextMicroblogBind sets it and the next
// authorisation with a valid session uses it up. The function-local static is created on first
// use, and the atomic lets request threads share it.
std::atomic<bool>& refuseNextBind() {
    static std::atomic<bool> refuse{false};
    return refuse;
}

// The proposed text travels percent-encoded (UTF-8, blanks as "+").
std::string formEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string encoded;
    // Reading the bytes as unsigned keeps c >> 4 within 0 to 15; a negative char would index
    // outside the digit table.
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            encoded.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            // A literal plus sign takes the percent branch and becomes %2B, so a "+" in the result
            // can only mean a blank.
            encoded.push_back('+');
        } else {
            // The high half of the byte comes first. A quotation mark is 0x22 and becomes %22; a
            // character of three UTF-8 bytes becomes three such groups.
            encoded.push_back('%');
            encoded.push_back(hex[c >> 4]);
            encoded.push_back(hex[c & 15]);
        }
    }
    return encoded;
}

std::string shareFileMsg(CloudService& service, Call& call) {
    // The binding is checked before the file is looked up, so a user without one gets
    // "NoMicroblogBind" whatever file the request names.
    requireBinding(service.store(), call.session.userId);
    const Entry entry = service.reachable(call, call.requiredNumber("fileId"));
    // The text is encoded as a whole after the name is put in: a file named a b.txt appears as
    // %22a+b.txt%22. The writer then only has plain ASCII to carry.
    return XmlWriter().text("shareFileMsg", formEncode("I shared \"" + entry.name + "\" on CloudVelto.")).finish();
}

// The microblog's authorisation as the service hands it back: the session's user is bound to SINA
// and the page moves itself (the web view submits no forms) to the address that carries the result.
std::string oauthRedirect(Store& store, Call& call) {
    // The route is open, because a web view loads it as an ordinary page, so the session key comes
    // as a query parameter and is checked here by hand.
    const std::string key = call.request.get_param_value("sessionKey");
    const auto session = key.empty() ? std::nullopt : store.session(key);
    // A session is still accepted in the very second it expires, since only an earlier expiry is
    // refused. An empty key is treated like an unknown one without asking the store.
    if (!session || session->expires < call.now) throw ApiError{"InvalidSession", "会话不存在", 401};
    // exchange reads and clears the flag in one step, so of two simultaneous requests only one is
    // refused. It comes after the session check, so that a request with a bad session does not use
    // up the refusal.
    const bool refused = refuseNextBind().exchange(false);
    // An existing binding keeps its account and its creation time, and the page still reports
    // success.
    if (!refused)
        store.prepare("INSERT INTO cv_microblog_binds (user_id, code, account, created) VALUES (?1, 'SINA', 'sina-user', ?2) "
                      "ON CONFLICT(user_id, code) DO NOTHING")
            .bind(session->userId, call.now)
            .step();
    // bindResult is 0 after a refusal and 1 otherwise. The address leads to the plain result page
    // registered below, and a client can read the outcome from the address itself.
    const std::string target = "http://" + call.request.get_header_value("Host") + "/microblogBindResult.action?bindResult=" +
                               (refused ? "0" : "1") + "&microblogCode=3#microblogBind";
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>微博授权</title></head>\n<body><p>正在授权...</p>"
           "<script>window.location.href = '" + target + "';</script></body></html>\n";
}

std::string shareFile(CloudService& service, Call& call) {
    requireBinding(service.store(), call.session.userId);
    service.reachable(call, call.requiredNumber("fileId"));
    // The share ends with these checks: nothing is stored here, and an accepted request gets an
    // empty answer.
    if (call.required("shareFileMsg").empty()) throw ApiError{"InvalidArgument", "分享内容为空"};
    return {};
}

std::string xauthBind(Store& store, Call& call) {
    // Comes first, so a request over plain http is refused before its name and password are looked
    // at.
    if (!call.request.ssl) throw ApiError{"PermissionDenied", "密码只能通过https提交", 403};
    const std::string code = microblogCode(call);
    const std::string user = call.required("microblogUsername");
    // The password is only tested for being present; it is bound to no statement below. Any
    // account name with a non-empty password is accepted.
    if (user.empty() || call.required("microblogPassword").empty())
        throw ApiError{"MicroblogAuthFailed", "微博帐号或密码错误"};
    // The primary key on user and code turns a second binding into an update: the account is
    // replaced, the original creation time stays.
    store.prepare("INSERT INTO cv_microblog_binds (user_id, code, account, created) VALUES (?1, ?2, ?3, ?4) "
                  "ON CONFLICT(user_id, code) DO UPDATE SET account = ?3")
        .bind(call.session.userId, code, user, call.now)
        .step();
    return {};
}

std::string unbind(Store& store, Call& call) {
    const std::string code = microblogCode(call);
    // RETURNING makes the DELETE yield a row for what it removed, so a single statement both
    // deletes and tells whether there was a binding.
    auto removed = store.prepare("DELETE FROM cv_microblog_binds WHERE user_id = ?1 AND code = ?2 RETURNING code");
    removed.bind(call.session.userId, code);
    if (!removed.step()) throw ApiError{"NoMicroblogBind", "尚未绑定该微博"};
    // The statement is stepped to its end so that it completes instead of staying open on its
    // returned row.
    while (removed.step()) {
    }
    return {};
}

}  // namespace

// Takes effect once, for the next oauthRedirect with a valid session of whichever user; xauthBind
// does not look at it.
void refuseNextMicroblogBind() { refuseNextBind() = true; }

std::vector<Route> microblogRoutes(CloudService& service) {
    Store& store = service.store();
    // The composite primary key is what the ON CONFLICT(user_id, code) clauses above refer to;
    // without it SQLite rejects those statements.
    store.execute("CREATE TABLE IF NOT EXISTS cv_microblog_binds (user_id INTEGER NOT NULL, code TEXT NOT NULL,"
                  " account TEXT NOT NULL, created INTEGER NOT NULL, PRIMARY KEY (user_id, code))");
    return {
        {"GET", "/checkMicroblogBind.action", Access::session,
         [&store](Call& call) {
             // The answer lies in whether this refuses: a bound user gets an empty result, others
             // "NoMicroblogBind".
             requireBinding(store, call.session.userId);
             return std::string();
         }},
        {"GET", "/listMicroblogBind.action", Access::session,
         [&store](Call& call) {
             XmlWriter xml;
             xml.open("microblogBindList");
             // A user without bindings gets an empty list here and no error, unlike in the check
             // above.
             for (const std::string& code : bindings(store, call.session.userId))
                 xml.open("microblogBind").text("microblogCode", code).close();
             return xml.finish();
         }},
        {"POST", "/xauthBindMicroblog.action", Access::session, [&store](Call& call) { return xauthBind(store, call); }},
        {"GET", "/getMicroblogOAuthUrl.action", Access::session,
         [](Call& call) {
             // The address is built on the host the client used for this request, so it leads back
             // to the same server under whatever name the client knows it.
             return XmlWriter()
                 .text("oauthUrl", "https://" + call.request.get_header_value("Host") + "/microblog/oauth?code=" +
                                       microblogCode(call))
                 .finish();
         }},
        {"POST", "/unbindMicroblog.action", Access::session, [&store](Call& call) { return unbind(store, call); }},
        {"GET", "/getMicroblogShareFileMsg.action", Access::session,
         [&service](Call& call) { return shareFileMsg(service, call); }},
        {"POST", "/microblogShareFile.action", Access::session, [&service](Call& call) { return shareFile(service, call); }},
        {"GET", "/microblogOAuthRedirect.action", Access::open, [&store](Call& call) { return oauthRedirect(store, call); },
         false, kHtmlType},
        {"GET", "/microblogBindResult.action", Access::open,
         [](Call&) {
             // The page is the same for both outcomes, since the result travels in the address.
             return std::string("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>微博授权</title></head>"
                                "<body><p>授权完成</p></body></html>\n");
         },
         false, kHtmlType},
    };
}

}  // namespace emu
