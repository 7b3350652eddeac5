// Operations of the cloud service for the daily sign-in reward, coins, marketing tasks, feedback
// and the binding of scanned QR codes. Sign-in rewards and granted tasks add coins; a marketing
// task is done once the client reports it; share rewards are granted up to a daily number per user
// while the day's pool lasts.
#include "server/cloud_service.h"
#include "server/store_statement.h"
#include "server/xml_writer.h"

#include <httplib.h>

#include <ctime>

namespace emu {
namespace {

constexpr std::int64_t kSignCoins = 10;
constexpr std::int64_t kTaskCoins = 20;

// Results of the check: not yet signed in today, signed in.
constexpr std::int64_t kNotSignedToday = 0;
constexpr std::int64_t kSignedToday = 1;
// Results of the sign-in reward: signed in now, already signed in today.
constexpr std::int64_t kSignedNow = 1;
constexpr std::int64_t kAlreadySigned = -1;
// Results of granting a task's coins: granted, the user's daily limit reached, today's pool empty.
constexpr std::int64_t kGranted = 1;
constexpr std::int64_t kDailyLimitReached = 2;
constexpr std::int64_t kPoolExhausted = 3;
// Grants a user may receive in one day.
constexpr std::int64_t kDailyGrants = 3;

std::string today(std::int64_t now) {
    const std::time_t time = now;
    std::tm tm{};
    localtime_r(&time, &tm);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
    return text;
}

std::int64_t coins(Store& store, Id user) {
    auto row = store.prepare("SELECT coins FROM cv_rewards WHERE user_id = ?1");
    row.bind(user);
    return row.step() ? row.integer(0) : 0;
}

void addCoins(Store& store, Id user, std::int64_t more) {
    store.prepare("INSERT INTO cv_rewards (user_id, coins) VALUES (?1, ?2) "
                  "ON CONFLICT(user_id) DO UPDATE SET coins = coins + ?2")
        .bind(user, more)
        .step();
}

bool signedToday(Store& store, const Call& call) {
    auto row = store.prepare("SELECT last_sign_day FROM cv_rewards WHERE user_id = ?1");
    row.bind(call.session.userId);
    return row.step() && row.text(0) == today(call.now);
}

constexpr const char* kControlsTable =
    "CREATE TABLE IF NOT EXISTS cv_reward_controls (name TEXT PRIMARY KEY, value TEXT NOT NULL)";

std::optional<std::string> rewardControl(Store& store, const std::string& name) {
    auto row = store.prepare("SELECT value FROM cv_reward_controls WHERE name = ?1");
    row.bind(name);
    if (!row.step()) return std::nullopt;
    return row.text(0);
}

// A one-time control: read and removed.
std::optional<std::string> takeRewardControl(Store& store, const std::string& name) {
    auto value = rewardControl(store, name);
    if (value) store.prepare("DELETE FROM cv_reward_controls WHERE name = ?1").bind(name).step();
    return value;
}

void setRewardControl(Store& store, const std::string& name, const std::optional<std::string>& value) {
    store.execute(kControlsTable);
    if (!value) {
        store.prepare("DELETE FROM cv_reward_controls WHERE name = ?1").bind(name).step();
        return;
    }
    store.prepare("INSERT INTO cv_reward_controls (name, value) VALUES (?1, ?2) "
                  "ON CONFLICT(name) DO UPDATE SET value = ?2")
        .bind(name, *value)
        .step();
}

constexpr const char* kSignFields[] = {"result", "activityFlag", "resultTip", "prizeListUrl",
                                       "buttonTip", "buttonUrl", "activityTip"};

// The check-in answer a test set, once: its fields in the order of kSignFields.
std::optional<std::string> scriptedSign(Store& store) {
    if (!takeRewardControl(store, "sign")) return std::nullopt;
    XmlWriter xml;
    xml.open("userSignResult");
    for (const char* field : kSignFields) {
        const auto value = takeRewardControl(store, std::string("sign.") + field).value_or("");
        if (std::string_view(field) == "result" || std::string_view(field) == "activityFlag")
            xml.number(field, std::stoll(value.empty() ? "0" : value));
        else
            xml.text(field, value);
    }
    return xml.finish();
}

std::string signCheck(Store& store, Call& call) {
    return XmlWriter()
        .open("userSignCheckResult")
        .number("result", signedToday(store, call) ? kSignedToday : kNotSignedToday)
        .finish();
}

std::string sign(Store& store, Call& call) {
    if (auto scripted = scriptedSign(store)) return *scripted;
    XmlWriter xml;
    xml.open("userSignResult");
    if (signedToday(store, call)) {
        xml.number("result", kAlreadySigned).text("resultTip", "今天已签到，明天再来吧");
    } else {
        addCoins(store, call.session.userId, kSignCoins);
        store.prepare("UPDATE cv_rewards SET last_sign_day = ?2 WHERE user_id = ?1")
            .bind(call.session.userId, today(call.now))
            .step();
        xml.number("result", kSignedNow).text("resultTip", "签到成功，获得" + std::to_string(kSignCoins) + "金币");
    }
    return xml.number("activityFlag", 0).finish();
}

std::string taskId(const Call& call) {
    std::string id = call.required("taskId");
    if (id.empty()) throw ApiError{"InvalidArgument", "参数taskId为空"};
    return id;
}

// The task's state: nullopt when never reported, else whether its coins were granted.
std::optional<bool> taskGranted(Store& store, Id user, const std::string& task) {
    auto row = store.prepare("SELECT granted FROM cv_user_tasks WHERE user_id = ?1 AND task_id = ?2");
    row.bind(user, task);
    if (!row.step()) return std::nullopt;
    return row.integer(0) != 0;
}

std::int64_t grantsToday(Store& store, Id user, const std::string& day) {
    auto row = store.prepare("SELECT count FROM cv_coin_grants WHERE user_id = ?1 AND day = ?2");
    row.bind(user, day);
    return row.step() ? row.integer(0) : 0;
}

bool poolEmpty(Store& store) {
    auto row = store.prepare("SELECT empty FROM cv_coin_pool WHERE id = 1");
    return row.step() && row.integer(0) != 0;
}

// A share reward: granted while the user has grants left today and the day's pool is not empty.
std::string grantCoin(Store& store, Call& call) {
    const std::string task = taskId(call);
    const Id user = call.session.userId;
    const std::string day = today(call.now);
    XmlWriter xml;
    xml.open("grantCoinResult");
    if (const auto scripted = takeRewardControl(store, "grant")) {
        xml.number("result", std::stoll(*scripted)).text("memo", "Scripted answer.");
    } else if (poolEmpty(store)) {
        xml.number("result", kPoolExhausted).text("memo", "Today's coins are all given away.");
    } else if (grantsToday(store, user, day) >= kDailyGrants) {
        xml.number("result", kDailyLimitReached).text("memo", "The daily limit of rewards is reached.");
    } else {
        addCoins(store, user, kTaskCoins);
        store.prepare("INSERT INTO cv_coin_grants (user_id, day, count) VALUES (?1, ?2, 1) "
                      "ON CONFLICT(user_id, day) DO UPDATE SET count = count + 1")
            .bind(user, day)
            .step();
        store.prepare("INSERT INTO cv_user_tasks (user_id, task_id, granted) VALUES (?1, ?2, 1) "
                      "ON CONFLICT(user_id, task_id) DO UPDATE SET granted = 1")
            .bind(user, task)
            .step();
        xml.number("result", kGranted).text("memo", std::to_string(kTaskCoins) + " coins granted.");
    }
    return xml.finish();
}

std::string checkUserTask(Store& store, Call& call) {
    const bool done = taskGranted(store, call.session.userId, taskId(call)).has_value();
    return XmlWriter().open("checkUserTaskResult").number("result", done ? 1 : 0).finish();
}

std::string doTask(Store& store, Call& call) {
    store.prepare("INSERT OR IGNORE INTO cv_user_tasks (user_id, task_id) VALUES (?1, ?2)")
        .bind(call.session.userId, taskId(call))
        .step();
    return XmlWriter().open("doTaskResult").number("result", 0).finish();
}

// The token must be the operator access token issued to the session's own user.
std::string userCoin(CloudService& service, Call& call) {
    if (!call.request.ssl) throw ApiError{"PermissionDenied", "访问令牌只能通过https提交", 403};
    const auto owner = service.store().accessTokenUser(call.required("eAccessToken"));
    if (!owner || *owner != call.session.userId)
        throw ApiError{"UserInvalidOpenToken", "访问令牌不属于该用户"};
    const auto fixed = rewardControl(service.store(), "balance");
    const std::int64_t balance = fixed ? std::stoll(*fixed) : coins(service.store(), call.session.userId);
    return XmlWriter().open("userCoinResult").number("coin", balance).finish();
}

std::string feedback(Store& store, Call& call) {
    const std::string text = call.required("feedback");
    if (text.empty()) throw ApiError{"InvalidArgument", "反馈内容不能为空"};
    store.prepare("INSERT INTO cv_feedback (user_id, name, mobile, email, qq, feedback, created) "
                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)")
        .bind(call.session.userId, call.param("name").value_or(""), call.param("mobile").value_or(""),
              call.param("email").value_or(""), call.param("qq").value_or(""), text, call.now)
        .step();
    return {};
}

std::string bindQRCode(Store& store, Call& call) {
    const std::string code = call.required("qrCode");
    if (code.empty()) throw ApiError{"QRCodeNotFound", "二维码内容为空"};
    auto row = store.prepare("SELECT user_id FROM cv_qr_bindings WHERE qr_code = ?1");
    row.bind(code);
    if (row.step()) {
        if (row.integer(0) != call.session.userId)
            throw ApiError{"PermissionDenied", "该码已被其他用户使用"};
        return {};
    }
    store.prepare("INSERT INTO cv_qr_bindings (qr_code, user_id, created) VALUES (?1, ?2, ?3)")
        .bind(code, call.session.userId, call.now)
        .step();
    return {};
}

}  // namespace

void emptyCoinPool(Store& store, bool empty) {
    store.execute("CREATE TABLE IF NOT EXISTS cv_coin_pool (id INTEGER PRIMARY KEY, empty INTEGER NOT NULL DEFAULT 0)");
    store.prepare("INSERT INTO cv_coin_pool (id, empty) VALUES (1, ?1) ON CONFLICT(id) DO UPDATE SET empty = ?1")
        .bind(static_cast<std::int64_t>(empty ? 1 : 0))
        .step();
}

void setNextGrantResult(Store& store, std::optional<std::int64_t> result) {
    setRewardControl(store, "grant", result ? std::optional<std::string>(std::to_string(*result)) : std::nullopt);
}

void setCoinBalance(Store& store, std::optional<std::int64_t> coins) {
    setRewardControl(store, "balance", coins ? std::optional<std::string>(std::to_string(*coins)) : std::nullopt);
}

void setNextSignAnswer(Store& store, const SignAnswer& answer) {
    const std::string values[] = {std::to_string(answer.result), std::to_string(answer.activityFlag), answer.resultTip,
                                  answer.prizeListUrl, answer.buttonTip, answer.buttonUrl, answer.activityTip};
    for (std::size_t i = 0; i < std::size(kSignFields); ++i)
        setRewardControl(store, std::string("sign.") + kSignFields[i], values[i]);
    setRewardControl(store, "sign", "1");
}

std::vector<Route> rewardRoutes(CloudService& service) {
    Store& store = service.store();
    store.execute(kControlsTable);
    store.execute("CREATE TABLE IF NOT EXISTS cv_rewards (user_id INTEGER PRIMARY KEY, coins INTEGER NOT NULL DEFAULT 0,"
                  " last_sign_day TEXT NOT NULL DEFAULT '')");
    store.execute("CREATE TABLE IF NOT EXISTS cv_user_tasks (user_id INTEGER NOT NULL, task_id TEXT NOT NULL,"
                  " granted INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (user_id, task_id))");
    store.execute("CREATE TABLE IF NOT EXISTS cv_coin_grants (user_id INTEGER NOT NULL, day TEXT NOT NULL,"
                  " count INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (user_id, day))");
    store.execute("CREATE TABLE IF NOT EXISTS cv_coin_pool (id INTEGER PRIMARY KEY, empty INTEGER NOT NULL DEFAULT 0)");
    store.execute("CREATE TABLE IF NOT EXISTS cv_feedback (user_id INTEGER NOT NULL, name TEXT, mobile TEXT,"
                  " email TEXT, qq TEXT, feedback TEXT NOT NULL, created INTEGER NOT NULL)");
    store.execute("CREATE TABLE IF NOT EXISTS cv_qr_bindings (qr_code TEXT PRIMARY KEY, user_id INTEGER NOT NULL,"
                  " created INTEGER NOT NULL)");
    const auto op = [&store](std::string (*operation)(Store&, Call&)) {
        return [&store, operation](Call& call) { return operation(store, call); };
    };
    return {
        {"GET", "/userSignCheck.action", Access::session, op(signCheck)},
        {"GET", "/mkt/userSignCheck.action", Access::session, op(signCheck)},
        {"GET", "/userSign.action", Access::session, op(sign)},
        {"GET", "/mkt/userSign.action", Access::session, op(sign)},
        {"GET", "/getUserCoin.action", Access::session, [&service](Call& call) { return userCoin(service, call); }},
        {"GET", "/mkt/grantCoin.action", Access::session, op(grantCoin)},
        {"GET", "/mkt/checkUserTask.action", Access::session, op(checkUserTask)},
        {"GET", "/mkt/doTask.action", Access::session, op(doTask)},
        {"POST", "/userFeedback.action", Access::session, op(feedback)},
        {"POST", "/bindQRCode.action", Access::session, op(bindQRCode)},
    };
}

}  // namespace emu
