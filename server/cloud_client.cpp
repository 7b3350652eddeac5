// Operations of the cloud service for the traffic and action reports, space cards, recommendations
// and the splash image.
#include "server/cloud_service.h"
#include "server/emulator.h"
#include "server/store_statement.h"
#include "server/xml_writer.h"

#include <httplib.h>

namespace emu {
namespace {

// The card every fresh data folder holds: 1024 MB (the answer counts megabytes) for 2026.
constexpr const char* kDemoCard = "VELTO-2026-0001";
// The newest client the service offers; unless a test sets an answer, no upgrade is offered.
constexpr const char* kCurrentClientVersion = "1.0.0";
// The answer a test set for the version check (one row at most).
constexpr const char* kVersionAnswerTable =
    "CREATE TABLE IF NOT EXISTS cv_version_answer (id INTEGER PRIMARY KEY, upgrade INTEGER NOT NULL,"
    " client_version TEXT NOT NULL, download_url TEXT NOT NULL, upgrade_tip TEXT NOT NULL)";

std::int64_t count(const Call& call, const char* name) {
    const std::int64_t value = call.requiredNumber(name);
    if (value < 0) throw ApiError{"InvalidArgument", std::string("参数") + name + "不能为负数"};
    return value;
}

std::string dataflowReport(Store& store, Call& call) {
    const std::int64_t uploadFiles = count(call, "uploadFileCount");
    const std::int64_t downloadFiles = count(call, "downloadFileCount");
    const std::int64_t uploadBytes = count(call, "uploadDataflow");
    const std::int64_t downloadBytes = count(call, "downloadDataflow");
    const std::string accessMode = call.required("networkAccessMode");
    call.required("telecomsOperator");
    store.prepare("INSERT INTO cv_dataflow_reports (user_id, upload_files, download_files, upload_bytes,"
                  " download_bytes, access_mode, created) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)")
        .bind(call.session.userId, uploadFiles, downloadFiles, uploadBytes, downloadBytes, accessMode, call.now)
        .step();
    return {};
}

std::string actionReport(Store& store, Call& call) {
    if (call.request.body.empty()) throw ApiError{"InvalidArgument", "上报内容为空"};
    store.prepare("INSERT INTO cv_action_reports (user_id, body, created) VALUES (?1, ?2, ?3)")
        .bind(call.session.userId, call.request.body, call.now)
        .step();
    return {};
}

std::string spaceCardExchange(CloudService& service, Call& call) {
    Store& store = service.store();
    const std::string serial = call.required("cardSerial");
    auto card = store.prepare("SELECT space_value, auth_start, auth_end, exchanged_by FROM cv_space_cards WHERE serial = ?1");
    card.bind(serial);
    if (serial.empty() || !card.step()) throw ApiError{"CardNotFound", "名片不存在"};
    if (card.integer(3) != 0) throw ApiError{"CardExchanged", "名片已交换过"};
    store.prepare("UPDATE cv_space_cards SET exchanged_by = ?2 WHERE serial = ?1").bind(serial, call.session.userId).step();
    return XmlWriter()
        .open("exchangeResult")
        .text("cardSerial", serial)
        .text("loginName", service.currentUser(call).loginName)
        .text("authStart", card.text(1))
        .text("authEnd", card.text(2))
        .number("spaceValue", card.integer(0))
        .finish();
}

std::optional<Id> recommender(Store& store, Id user) {
    auto row = store.prepare("SELECT recommender_id FROM cv_recommenders WHERE user_id = ?1");
    row.bind(user);
    return row.step() ? std::optional<Id>(row.integer(0)) : std::nullopt;
}

std::string doRecommend(Store& store, Call& call) {
    const auto other = store.userByLogin(call.required("recommend"));
    if (!other || other->id == call.session.userId) throw ApiError{"NoSuchRecommendUser", "推荐人不存在"};
    if (recommender(store, call.session.userId)) throw ApiError{"RecommendUserExist", "已填写过推荐人"};
    store.prepare("INSERT INTO cv_recommenders (user_id, recommender_id) VALUES (?1, ?2)")
        .bind(call.session.userId, other->id)
        .step();
    return {};
}

std::string splashImage(Call& call) {
    const std::string screen = call.required("screenSize");
    return XmlWriter()
        .open("splashImage")
        .text("ImageUrl", "http://" + call.request.get_header_value("Host") + "/splash/" + (screen.empty() ? "default" : screen) + ".png")
        .text("MD5", "d41d8cd98f00b204e9800998ecf8427e")
        .finish();
}

}  // namespace

void setClientVersionAnswer(Store& store, const std::optional<VersionCheckAnswer>& answer) {
    store.execute(kVersionAnswerTable);
    store.prepare("DELETE FROM cv_version_answer").step();
    if (!answer) return;
    store.prepare("INSERT INTO cv_version_answer (id, upgrade, client_version, download_url, upgrade_tip)"
                  " VALUES (1, ?1, ?2, ?3, ?4)")
        .bind(static_cast<std::int64_t>(answer->upgrade),
              answer->clientVersion.empty() ? std::string(kCurrentClientVersion) : answer->clientVersion,
              answer->downloadUrl, answer->upgradeTip)
        .step();
}

std::vector<Route> clientRoutes(CloudService& service) {
    Store& store = service.store();
    store.execute("CREATE TABLE IF NOT EXISTS cv_dataflow_reports (user_id INTEGER NOT NULL, upload_files INTEGER,"
                  " download_files INTEGER, upload_bytes INTEGER, download_bytes INTEGER, access_mode TEXT,"
                  " created INTEGER NOT NULL)");
    store.execute("CREATE TABLE IF NOT EXISTS cv_action_reports (user_id INTEGER NOT NULL, body TEXT NOT NULL,"
                  " created INTEGER NOT NULL)");
    store.execute("CREATE TABLE IF NOT EXISTS cv_space_cards (serial TEXT PRIMARY KEY, space_value INTEGER NOT NULL,"
                  " auth_start TEXT NOT NULL, auth_end TEXT NOT NULL, exchanged_by INTEGER NOT NULL DEFAULT 0)");
    store.execute("CREATE TABLE IF NOT EXISTS cv_recommenders (user_id INTEGER PRIMARY KEY,"
                  " recommender_id INTEGER NOT NULL)");
    store.prepare("INSERT OR IGNORE INTO cv_space_cards (serial, space_value, auth_start, auth_end)"
                  " VALUES (?1, 1024, '2026-01-01', '2026-12-31')")
        .bind(std::string(kDemoCard))
        .step();
    return {
        {"POST", "/dataflowReport.action", Access::session, [&store](Call& call) { return dataflowReport(store, call); }},
        {"POST", "/userActionReport.action", Access::session, [&store](Call& call) { return actionReport(store, call); },
         false},
        {"GET", "/clientVersionCheck.action", Access::open,
         [&store](Call&) {
             store.execute(kVersionAnswerTable);
             auto row = store.prepare("SELECT upgrade, client_version, download_url, upgrade_tip FROM cv_version_answer"
                                      " WHERE id = 1");
             const bool set = row.step();
             return XmlWriter()
                 .open("versionCheckResult")
                 .number("upgrade", set ? row.integer(0) : 0)
                 .text("clientVersion", set ? row.text(1) : std::string(kCurrentClientVersion))
                 .text("downloadUrl", set ? row.text(2) : std::string())
                 .text("upgradeTip", set ? row.text(3) : std::string())
                 .finish();
         }},
        {"GET", "/spaceCardExchange.action", Access::session,
         [&service](Call& call) { return spaceCardExchange(service, call); }},
        {"GET", "/mkt/checkRecommendTask.action", Access::session,
         [&store](Call& call) {
             const bool has = recommender(store, call.session.userId).has_value();
             // -1: the user has no referrer yet and may name one.
             return XmlWriter().open("checkRecommendTaskResult").number("result", has ? 1 : -1).finish();
         }},
        {"GET", "/mkt/doRecommend.action", Access::session, [&store](Call& call) { return doRecommend(store, call); }},
        {"POST", "/mailApi/api/getImage.do", Access::session, splashImage},
    };
}

}  // namespace emu
