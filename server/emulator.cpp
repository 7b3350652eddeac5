#include "server/emulator.h"
#include "server/cloud_groups.h"

#include "server/cloud_pictures.h"
#include "server/cloud_share_lists.h"
#include "server/cloud_service.h"
#include "server/crypto.h"
#include "server/listener.h"
#include "server/outside_hosts.h"
#include "server/analytics_collector.h"
#include "server/ad_server.h"
#include "server/performance_collector.h"
#include "server/seed.h"
#include "server/store.h"
#include "server/store_statement.h"
#include "server/tls.h"
#include "server/transfer_data.h"

#include "platform/store/sqlite_files.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <set>
#include <cctype>
#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <iostream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace emu {
namespace {

bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// The cloud's store, its damaged files set aside first; a database that does not open or check
// whole is set aside with its log and index, and a new one made (and seeded again).
std::unique_ptr<Store> openStore(const std::string& dataDir) {
    constexpr const char* kOwner = "cloud emulator";
    const std::string path = (std::filesystem::path(dataDir) / "cloud.db").string();
    platform::sqlite::setAsideDamagedFiles(path, kOwner);
    try {
        auto opened = std::make_unique<Store>(dataDir);
        auto check = opened->prepare("PRAGMA quick_check");
        const std::string verdict = check.step() ? check.text(0) : std::string("no verdict");
        if (verdict != "ok") throw std::runtime_error("its check finds: " + verdict);
        return opened;
    } catch (const std::exception& error) {
        platform::sqlite::setAsideDatabase(path, kOwner, error.what());
    }
    return std::make_unique<Store>(dataDir);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (!(in && text << in.rdbuf())) throw std::runtime_error("cannot read " + path);
    return text.str();
}

RecordedRequest recordedFrom(const httplib::Request& request) {
    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.path = request.path;
    if (const auto mark = request.target.find('?'); mark != std::string::npos)
        recorded.query = request.target.substr(mark + 1);
    recorded.secure = request.ssl != nullptr;
    const httplib::Headers headers = Listener::headersAsSent(request);
    recorded.headers.assign(headers.begin(), headers.end());
    recorded.params.assign(request.params.begin(), request.params.end());
    return recorded;
}

// What tests ask of requests before they are answered: the log of arrivals, held answers and
// malformed answers.
class AnswerControls {
public:
    // Logs the request, makes it wait while its path is held; true when it was answered here. A
    // request whose body the service reads before it answers (`bodyFirst`) waits in arrived()
    // instead, once its body is in: a held request has been sent whole, and only waits for its answer.
    bool before(const httplib::Request& request, httplib::Response& response, bool bodyFirst) {
        std::unique_lock lock(mutex_);
        RecordedRequest recorded = recordedFrom(request);
        log_.push_back(recorded);
        if (auto it = malformed_.find(request.path); it != malformed_.end() && it->second.count > 0) {
            response.status = 200;
            response.set_content(it->second.body, "text/xml");
            // Answered before a form body was read: the connection must not serve another request.
            response.set_header("Connection", "close");
            Listener::closeAfterAnswer();
            if (--it->second.count == 0) malformed_.erase(it);
            return true;
        }
        if (!bodyFirst) holdWhileAsked(lock, std::move(recorded));
        return false;
    }
    // A request the service read, body and all, before answering it: waits while its path is held.
    void arrived(const httplib::Request& request) {
        std::unique_lock lock(mutex_);
        holdWhileAsked(lock, recordedFrom(request));
    }

    std::vector<RecordedRequest> log() const {
        std::lock_guard lock(mutex_);
        return {log_.begin(), log_.end()};
    }
    void clearLog() {
        std::lock_guard lock(mutex_);
        log_.clear();
    }
    void hold(const std::string& path, bool on) {
        std::lock_guard lock(mutex_);
        if (on)
            heldPaths_.insert(path);
        else
            heldPaths_.erase(path);
    }
    std::vector<RecordedRequest> held(const std::string& path) const {
        std::lock_guard lock(mutex_);
        std::vector<RecordedRequest> found;
        for (const Held& h : held_)
            if (h.request.path == path) found.push_back(h.request);
        return found;
    }
    bool release(const std::string& path, const std::function<bool(const RecordedRequest&)>& which) {
        {
            std::lock_guard lock(mutex_);
            const auto it = std::find_if(held_.begin(), held_.end(),
                                         [&](const Held& h) { return h.request.path == path && which(h.request); });
            if (it == held_.end()) return false;
            held_.erase(it);
        }
        changed_.notify_all();
        return true;
    }
    void releaseAll() {
        {
            std::lock_guard lock(mutex_);
            held_.clear();
        }
        changed_.notify_all();
    }
    void malformNext(const std::string& path, int count, std::string body) {
        std::lock_guard lock(mutex_);
        if (count <= 0)
            malformed_.erase(path);
        else
            malformed_[path] = Malformed{count, std::move(body)};
    }
    // Lets every waiting request go and holds no more (the server is stopping); starting clears it.
    void setStopping(bool stopping) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = stopping;
        }
        changed_.notify_all();
    }

private:
    void holdWhileAsked(std::unique_lock<std::mutex>& lock, RecordedRequest recorded) {
        if (!heldPaths_.contains(recorded.path) || stopping_) return;
        const std::uint64_t ticket = ++lastTicket_;
        held_.push_back(Held{ticket, std::move(recorded)});
        changed_.wait(lock, [&] {
            return stopping_ || std::none_of(held_.begin(), held_.end(), [ticket](const Held& h) { return h.ticket == ticket; });
        });
    }

    struct Held {
        std::uint64_t ticket = 0;
        RecordedRequest request;
    };
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<RecordedRequest> log_;
    std::set<std::string> heldPaths_;
    std::vector<Held> held_;
    std::uint64_t lastTicket_ = 0;
    struct Malformed {
        int count = 0;
        std::string body;
    };
    std::map<std::string, Malformed> malformed_;
    bool stopping_ = false;
};

}  // namespace

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (sameName(key, name)) return value;
    return std::nullopt;
}

std::optional<std::string> RecordedRequest::param(std::string_view name) const {
    for (const auto& [key, value] : params)
        if (key == name) return value;
    return std::nullopt;
}

struct Emulator::Impl {
    Options options;
    std::mutex mutex;  // guards everything below
    std::unique_ptr<Store> store;
    std::unique_ptr<CloudService> service;
    std::unique_ptr<TransferData> transfers;
    Pictures pictures;
    OutsideHosts outside;
    AnalyticsCollector analytics;
    PerformanceCollector performance;
    AdServer ads;
    AnswerControls answers;
    SslContext tls;
    std::unique_ptr<Listener> listener;
    std::thread thread;
    std::atomic<bool> ended{false};  // the listening thread returned
    int port = 0;

    void open() {
        if (store) return;
        auto opened = openStore(options.dataDir);
        opened->tidyContent();
        const std::string accounts = options.seedFile.empty() ? demoAccountJson() : readFile(options.seedFile);
        std::string parts = "accounts";
        if (options.demoPhotos) parts += " photos";
        if (options.demoGroups) parts += " groups";
        if (options.demoMessages) parts += " messages";
        seedOnce(*opened, options.dataDir, seedStamp(accounts, parts), [&] {
            seedAccounts(*opened, accounts, std::time(nullptr));
            if (options.demoPhotos) {
                seedDemoPhotos(*opened, std::time(nullptr));
                seedDemoAlbum(*opened, std::time(nullptr));
                seedDemoMedia(*opened, std::time(nullptr));
            }
            if (options.demoGroups) seedDemoGroups(*opened, std::time(nullptr));
            if (options.demoMessages) seedDemoMessages(*opened, std::time(nullptr));
        });
        service = std::make_unique<CloudService>(*opened, options.log, options.largeBodyPace);
        service->loadLimits(options.dataDir);
        transfers = std::make_unique<TransferData>(options.dataDir);
        store = std::move(opened);
    }

    void serve() {
        tls = makeTlsContext(std::filesystem::path(options.dataDir) / "tls", options.host);
        listener = std::make_unique<Listener>(tls.get(), options.headerTimeout, options.connectionThreads);
        listener->set_keep_alive_timeout(options.keepAlive.count());
        listener->setCompressesAnswers(true);   // the service's post-routing step compresses
        transfers->install(*listener);   // ahead of the operations' catch-all
        pictures.setStoredPictureSource([dir = options.dataDir](std::int64_t fileId,
                                                                const std::string& token) -> std::optional<std::string> {
            Store store(dir);  // a connection of its own: the listener's threads read it
            auto query = store.prepare(
                "SELECT md5, user_id FROM entries WHERE id = ? AND md5 IS NOT NULL AND md5 != '' LIMIT 1");
            query.bind(fileId);
            if (!query.step() || !crypto::sameText(token, store.pictureToken(query.integer(1), fileId)))
                return std::nullopt;
            // A picture of the private space only while its owner has the space open.
            const Id owner = query.integer(1);
            if (store.inPrivateSpace(owner, fileId) &&
                !store.prepare("SELECT 1 FROM sessions WHERE user_id = ?1 AND expires > ?2 AND safe_access_until > ?2")
                     .bind(owner, static_cast<std::int64_t>(std::time(nullptr)))
                     .step())
                return std::nullopt;
            std::ifstream in(store.contentPath(query.text(0)), std::ios::binary);
            if (!in) return std::nullopt;
            return std::string(std::istreambuf_iterator<char>(in), {});
        });
        pictures.install(*listener);
        service->install(*listener);
        answers.setStopping(false);
        service->onBodyRead([this](const httplib::Request& request) { answers.arrived(request); });
        listener->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
            return service->screenBody(request, response) ||
                           answers.before(request, response,
                                          service->readsBodyFirst(request) && !transfers->failsNext(request.path)) ||
                           transfers->intercept(request, response)
                       ? httplib::Server::HandlerResponse::Handled
                       : httplib::Server::HandlerResponse::Unhandled;
        });
        port = options.port == 0 ? listener->bind_to_any_port(options.host)
                                 : (listener->bind_to_port(options.host, options.port) ? options.port : -1);
        if (port < 0) throw std::runtime_error("cannot listen on " + options.host + ":" + std::to_string(options.port));
        ended = false;
        thread = std::thread([this] {
            listener->listenUntilHalted();
            ended = true;
        });
        // halt() only takes effect on a running listener.
        while (!listener->is_running() && !ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!outside.start() || !analytics.start() || !performance.start() || !ads.start()) throw std::runtime_error("cannot start the outside services");
    }

    void shutdown() {
        outside.stop();
        analytics.stop();
        performance.stop();
        ads.stop();
        if (thread.joinable()) {
            transfers->stopping();
            pictures.stopping();
            answers.setStopping(true);
            listener->halt();
            thread.join();
        }
        listener.reset();
        tls.reset();
        port = 0;
    }

    // The service outlives every start and stop once the data folder was opened.
    CloudService* openedService() {
        std::lock_guard lock(mutex);
        return service.get();
    }
    TransferData* openedTransfers() {
        std::lock_guard lock(mutex);
        return transfers.get();
    }
};

Emulator::Emulator(Options options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
}

Emulator::~Emulator() {
    stop();
}

bool Emulator::start() {
    std::lock_guard lock(impl_->mutex);
    if (impl_->listener) return true;
    try {
        if (impl_->options.dataDir.empty()) throw std::runtime_error("no data folder given");
        impl_->open();
        impl_->serve();
        return true;
    } catch (const std::exception& e) {
        std::cerr << "cloudvelto emulator: " << e.what() << '\n';
        impl_->shutdown();
        return false;
    }
}

void Emulator::stop() {
    std::lock_guard lock(impl_->mutex);
    impl_->shutdown();
}

int Emulator::port() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->port;
}

std::size_t Emulator::openConnections() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->listener ? impl_->listener->openConnections() : 0;
}

std::string Emulator::baseUrl() const {
    return "http://" + impl_->options.host + ":" + std::to_string(port());
}

AnalyticsCollector& Emulator::analyticsCollector() { return impl_->analytics; }
PerformanceCollector& Emulator::performanceCollector() { return impl_->performance; }
AdServer& Emulator::adServer() { return impl_->ads; }

OutsideHosts& Emulator::outsideHosts() {
    return impl_->outside;
}

std::string Emulator::caFile() const {
    return (std::filesystem::path(impl_->options.dataDir) / "tls" / "ca.pem").string();
}

std::optional<SessionGrant> Emulator::openSession(const std::string& loginName) {
    CloudService* service = impl_->openedService();
    return service ? service->openSession(loginName) : std::nullopt;
}

bool Emulator::addOperatorAccessToken(const std::string& accessToken, const std::string& loginName) {
    CloudService* service = impl_->openedService();
    return service && service->addAccessToken(accessToken, loginName);
}

bool Emulator::setHeadPortraitUrl(const std::string& loginName, const std::string& url) {
    CloudService* service = impl_->openedService();
    return service && service->setHeadPortraitUrl(loginName, url);
}

bool Emulator::expireSession(const std::string& sessionKey) {
    CloudService* service = impl_->openedService();
    return service && service->expireSession(sessionKey);
}

bool Emulator::expireSafeAccess(const std::string& sessionKey) {
    CloudService* service = impl_->openedService();
    return service && service->expireSafeAccess(sessionKey);
}

void Emulator::forgetLimits() {
    if (CloudService* service = impl_->openedService()) service->forgetLimits();
}

void Emulator::expireTextMessages() {
    if (CloudService* service = impl_->openedService()) service->expireTextMessages();
}

std::optional<std::string> Emulator::lastTextMessage(const std::string& mobile) const {
    CloudService* service = impl_->openedService();
    return service ? service->lastTextMessage(mobile) : std::nullopt;
}

int Emulator::requestCount(const std::string& path) const {
    CloudService* service = impl_->openedService();
    TransferData* transfers = impl_->openedTransfers();
    return service ? service->requestCount(path) + transfers->requestCount(path) + impl_->pictures.requestCount(path) : 0;
}

std::optional<RecordedRequest> Emulator::lastRequest() const {
    CloudService* service = impl_->openedService();
    if (!service) return std::nullopt;
    if (auto own = impl_->openedTransfers()->lastRequestIfOwn()) return own;
    return service->lastRequest();
}

std::optional<RecordedRequest> Emulator::lastRequest(const std::string& path) const {
    CloudService* service = impl_->openedService();
    if (!service) return std::nullopt;
    if (auto own = impl_->openedTransfers()->lastRequestTo(path)) return own;
    return service->lastRequest(path);
}

void Emulator::clearRequests() {
    if (CloudService* service = impl_->openedService()) {
        service->clearRequests();
        impl_->openedTransfers()->clearRequests();
    }
    impl_->pictures.clearRequests();
    impl_->answers.clearLog();
}

void Emulator::failNextRequests(const std::string& path, int count, const std::string& errorCode, int status,
                                const std::string& message) {
    if (TransferData* transfers = impl_->openedTransfers())
        transfers->failNextRequests(path, count, errorCode, status, message);
}

void Emulator::setVersionCheckAnswer(const std::optional<VersionCheckAnswer>& answer) {
    if (!impl_->openedService()) return;
    Store store(impl_->options.dataDir);  // a connection of its own, as a second process would
    setClientVersionAnswer(store, answer);
}

void Emulator::setCoinPoolEmpty(bool empty) {
    if (!impl_->openedService()) return;
    Store store(impl_->options.dataDir);  // a connection of its own, as a second process would
    emptyCoinPool(store, empty);
}

void Emulator::setNextGrantResult(std::optional<std::int64_t> result) {
    if (!impl_->openedService()) return;
    Store store(impl_->options.dataDir);
    emu::setNextGrantResult(store, result);
}

void Emulator::setCoinBalance(std::optional<std::int64_t> coins) {
    if (!impl_->openedService()) return;
    Store store(impl_->options.dataDir);
    emu::setCoinBalance(store, coins);
}

void Emulator::setNextSignAnswer(const SignAnswer& answer) {
    if (!impl_->openedService()) return;
    Store store(impl_->options.dataDir);
    emu::setNextSignAnswer(store, answer);
}

void Emulator::setNextQosSn(std::int64_t sn) {
    if (TransferData* transfers = impl_->openedTransfers()) transfers->setNextQosSn(sn);
}

void Emulator::cutNextUpload(std::int64_t afterBytes) {
    if (TransferData* transfers = impl_->openedTransfers()) transfers->cutNextUpload(afterBytes);
}

void Emulator::cutNextDownload(std::int64_t afterBytes) {
    if (TransferData* transfers = impl_->openedTransfers()) transfers->cutNextDownload(afterBytes);
}

void Emulator::stallNextDownload(std::int64_t afterBytes) {
    if (TransferData* transfers = impl_->openedTransfers()) transfers->stallNextDownload(afterBytes);
}

void Emulator::releaseDownloads() {
    if (TransferData* transfers = impl_->openedTransfers()) transfers->releaseDownloads();
}

void Emulator::ignoreNextRange() {
    if (TransferData* transfers = impl_->openedTransfers()) transfers->ignoreNextRange();
}

std::string Emulator::thumbnailPath(const std::string& key, const std::string& picture) const {
    return kThumbnailPathPrefix + key + "/" + picture;
}

std::string Emulator::thumbnailUrl(const std::string& key, const std::string& picture) const {
    return baseUrl() + thumbnailPath(key, picture);
}

std::string Emulator::storedPicturePath(std::int64_t fileId, const std::string& size) const {
    Store store(impl_->options.dataDir);
    auto owner = store.prepare("SELECT user_id FROM entries WHERE id = ? LIMIT 1");
    const std::string token = owner.bind(fileId).step() ? store.pictureToken(owner.integer(0), fileId) : "";
    return storedPicturePathOf(token, fileId, size);
}

std::string Emulator::storedPictureUrl(std::int64_t fileId, const std::string& size) const {
    return baseUrl() + storedPicturePath(fileId, size);
}

void Emulator::sendPicturesWithoutContentLength(bool on) { impl_->pictures.setOmitContentLength(on); }

const std::string& Emulator::thumbnailBytes(const std::string& picture) {
    return Pictures::bytes(picture);
}

void Emulator::failNextThumbnails(const std::string& path, int count) {
    impl_->pictures.failNext(path, count);
}

void Emulator::refuseNextMicroblogBind() { emu::refuseNextMicroblogBind(); }

void Emulator::stallNextThumbnails(const std::string& path, int count) {
    impl_->pictures.stallNext(path, count);
}

void Emulator::releaseThumbnails() {
    impl_->pictures.releaseStalls();
}

int Emulator::stalledThumbnails() const { return impl_->pictures.stalledCount(); }

void Emulator::answerThumbnailWithNonPicture(const std::string& path, bool on) {
    impl_->pictures.answerNonPicture(path, on);
}

void Emulator::answerThumbnailWithStatus(const std::string& path, int status) {
    impl_->pictures.answerStatus(path, status);
}

std::vector<RecordedRequest> Emulator::requestLog() const {
    return impl_->answers.log();
}

void Emulator::holdAnswers(const std::string& path, bool on) {
    impl_->answers.hold(path, on);
}

std::vector<RecordedRequest> Emulator::heldRequests(const std::string& path) const {
    return impl_->answers.held(path);
}

bool Emulator::releaseHeldRequest(const std::string& path, const std::function<bool(const RecordedRequest&)>& which) {
    return impl_->answers.release(path, which);
}

void Emulator::releaseHeldRequests() {
    impl_->answers.releaseAll();
}

void Emulator::answerMalformedNext(const std::string& path, int count) {
    impl_->answers.malformNext(path, count, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<unexpected/>");
}

void Emulator::answerNotXmlNext(const std::string& path, int count) {
    impl_->answers.malformNext(path, count, "this answer is not XML <");
}

std::vector<Emulator::ActionReportRow> Emulator::actionReports() const {
    std::vector<ActionReportRow> rows;
    if (!impl_->openedService()) return rows;
    Store store(impl_->options.dataDir);
    auto query = store.prepare("SELECT user_id, body FROM cv_action_reports ORDER BY rowid");
    while (query.step()) rows.push_back({query.integer(0), query.text(1)});
    return rows;
}

std::vector<Emulator::UserActionReportRow> Emulator::userActionReports() const {
    std::vector<UserActionReportRow> rows;
    if (!impl_->openedService()) return rows;
    Store store(impl_->options.dataDir);
    auto query = store.prepare("SELECT user_id, actions, body FROM cv_user_action_reports ORDER BY rowid");
    while (query.step()) rows.push_back({query.integer(0), query.integer(1), query.text(2)});
    return rows;
}

std::vector<Emulator::DataflowReportRow> Emulator::dataflowReports() const {
    std::vector<DataflowReportRow> rows;
    if (!impl_->openedService()) return rows;
    Store store(impl_->options.dataDir);
    auto query = store.prepare("SELECT user_id, upload_files, download_files, upload_bytes, download_bytes,"
                               " access_mode FROM cv_dataflow_reports ORDER BY rowid");
    while (query.step())
        rows.push_back({query.integer(0), query.integer(1), query.integer(2), query.integer(3), query.integer(4),
                        query.text(5)});
    return rows;
}

bool Emulator::setReportSettings(const ReportSettings& settings) {
    if (!impl_->openedService()) return false;
    Store store(impl_->options.dataDir);
    store.prepare("INSERT OR REPLACE INTO cv_report_settings (id, report_switch, speed_sample_data_limit,"
                  " transfer_error_data_limit, data_reporting_interval, speed_sample_interval)"
                  " VALUES (1, ?1, ?2, ?3, ?4, ?5)")
        .bind(settings.reportSwitch, settings.speedSampleDataLimit, settings.transferErrorDataLimit,
              settings.dataReportingInterval, settings.speedSampleInterval)
        .step();
    return true;
}

bool Emulator::setGroupLimit(std::int64_t limit) {
    if (!impl_->openedService()) return false;
    Store store(impl_->options.dataDir);  // a connection of its own, as a second process would
    setGroupSetting(store, kGroupLimitSetting, std::to_string(limit));
    return true;
}

bool Emulator::setSensitiveWords(const std::vector<std::string>& words) {
    if (!impl_->openedService()) return false;
    Store store(impl_->options.dataDir);
    std::string lines;
    for (const auto& word : words) lines += word + "\n";
    setGroupSetting(store, kSensitiveWordsSetting, lines);
    return true;
}

bool Emulator::freezeGroup(std::int64_t groupId, bool frozen) {
    if (!impl_->openedService()) return false;
    Store store(impl_->options.dataDir);
    return setGroupStatus(store, groupId, frozen ? kGroupFrozen : 1);
}

bool Emulator::setGroupHasNew(std::int64_t groupId, const std::string& loginName, int hasNew) {
    if (!impl_->openedService()) return false;
    Store store(impl_->options.dataDir);
    const auto user = store.userByLogin(loginName);
    return user && setMemberHasNew(store, groupId, user->id, hasNew);
}

bool Emulator::setContactsResult(std::int64_t result) {
    if (!impl_->openedService()) return false;
    Store store(impl_->options.dataDir);  // a connection of its own, as a second process would
    setContactsSwitch(store, "result", result);
    return true;
}

bool Emulator::cutNextContactsAnswer(std::int64_t bytes) {
    if (!impl_->openedService()) return false;
    Store store(impl_->options.dataDir);
    setContactsSwitch(store, "cut", bytes);
    return true;
}

bool Emulator::setContactsBackup(const std::string& loginName, const std::string& vcards, std::int64_t count) {
    if (!impl_->openedService()) return false;
    Store store(impl_->options.dataDir);
    const auto user = store.userByLogin(loginName);
    if (!user) return false;
    store.prepare("INSERT OR REPLACE INTO contacts (user_id, vcards, count, modified) VALUES (?, ?, ?, ?)")
        .bind(user->id, vcards, count, static_cast<std::int64_t>(std::time(nullptr)))
        .step();
    return true;
}

bool Emulator::setPhotoOpenStatus(const std::string& loginName, std::int64_t status) {
    if (!impl_->openedService()) return false;
    Store store(impl_->options.dataDir);  // a connection of its own, as a second process would
    const auto user = store.userByLogin(loginName);
    if (!user) return false;
    store.prepare("INSERT OR REPLACE INTO photo_open_status(user_id, status) VALUES(?, ?)").bind(user->id, status).step();
    return true;
}

std::optional<std::int64_t> Emulator::addPhoto(const std::string& loginName, const std::string& name,
                                               std::int64_t created, std::optional<std::int64_t> shootTime,
                                               std::optional<std::string> content) {
    if (!impl_->openedService()) return std::nullopt;
    Store store(impl_->options.dataDir);  // a connection of its own, as a second process would
    const auto user = store.userByLogin(loginName);
    if (!user) return std::nullopt;
    std::int64_t id = 0;
    store.transaction([&] {
        const auto folder = store.child(user->id, kRootFolder, "Photos");
        const Id parent = folder ? folder->id : store.addFolder(user->id, kRootFolder, "Photos", created);
        id = store.addFile(user->id, parent, name, content.value_or("picture bytes of " + name), false, created);
        if (shootTime)
            store.prepare("INSERT OR REPLACE INTO photo_shoot_times(user_id, file_id, shoot_time) VALUES(?, ?, ?)")
                .bind(user->id, id, *shootTime)
                .step();
    });
    return id;
}

std::optional<std::int64_t> Emulator::addMessage(const MessageSeed& seed) {
    if (!impl_->openedService()) return std::nullopt;
    Store store(impl_->options.dataDir);
    const auto user = store.userByLogin(seed.loginName);
    if (!user) return std::nullopt;
    auto insert = store.prepare(
        "INSERT INTO cv_messages (user_id, source, title, content, url, read_status, created, ext_info)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) RETURNING id");
    insert.bind(user->id, seed.source, seed.title, seed.content, seed.url, seed.readStatus, seed.created, seed.extInfo);
    if (!insert.step()) return std::nullopt;
    const std::int64_t id = insert.integer(0);
    while (insert.step()) {
    }
    return id;
}

bool Emulator::clearMessages(const std::string& loginName) {
    if (!impl_->openedService()) return false;
    Store store(impl_->options.dataDir);
    const auto user = store.userByLogin(loginName);
    if (!user) return false;
    store.prepare("DELETE FROM cv_messages WHERE user_id = ?1").bind(user->id).step();
    return true;
}

std::optional<std::int64_t> Emulator::messageReadStatus(std::int64_t messageId) const {
    if (!impl_->openedService()) return std::nullopt;
    Store store(impl_->options.dataDir);
    auto row = store.prepare("SELECT read_status FROM cv_messages WHERE id = ?1");
    row.bind(messageId);
    if (!row.step()) return std::nullopt;
    return row.integer(0);
}

std::optional<std::int64_t> Emulator::addShare(const ShareSeed& seed) {
    if (!impl_->openedService()) return std::nullopt;
    Store store(impl_->options.dataDir);
    const auto owner = store.userByLogin(seed.owner);
    if (!owner) return std::nullopt;
    Id entry = kRootFolder;
    for (std::size_t start = 0; start <= seed.path.size();) {
        const std::size_t end = std::min(seed.path.find('/', start), seed.path.size());
        const auto child = store.child(owner->id, entry, seed.path.substr(start, end - start));
        if (!child) return std::nullopt;
        entry = child->id;
        start = end + 1;
    }
    std::vector<Id> receivers;
    for (const auto& login : seed.receivers) {
        const auto receiver = store.userByLogin(login);
        if (!receiver) return std::nullopt;
        receivers.push_back(receiver->id);
    }
    Id id = 0;
    store.transaction([&] {
        id = emu::addShare(store, Share{owner->id, entry, seed.shareType, seed.status, seed.reviewStatus, seed.shared},
                           receivers);
    });
    return id;
}

bool Emulator::setShareCounts(std::int64_t shareId, std::int64_t views, std::int64_t downloads) {
    if (!impl_->openedService()) return false;
    Store store(impl_->options.dataDir);
    createShareTables(store);
    auto known = store.prepare("SELECT 1 FROM shares WHERE id = ?");
    if (!known.bind(shareId).step()) return false;
    emu::setShareCounts(store, shareId, views, downloads);
    return true;
}

std::optional<std::int64_t> Emulator::addAlbum(const std::string& loginName, const std::string& name,
                                               const std::vector<std::int64_t>& photos, std::int64_t created,
                                               const std::string& memo) {
    if (!impl_->openedService()) return std::nullopt;
    Store store(impl_->options.dataDir);
    const auto user = store.userByLogin(loginName);
    if (!user) return std::nullopt;
    std::int64_t id = 0;
    store.transaction([&] {
        auto next = store.prepare("SELECT MAX(id) FROM photo_albums");
        next.step();
        constexpr std::int64_t kFirstSeededAlbumId = 20000000001;
        id = std::max(next.integer(0) + 1, kFirstSeededAlbumId);
        store.prepare("INSERT INTO photo_albums(id, user_id, name, memo, created) VALUES(?, ?, ?, ?, ?)")
            .bind(id, user->id, name, memo, created)
            .step();
        for (const std::int64_t photo : photos)
            store.prepare("INSERT OR IGNORE INTO photo_album_files(album_id, file_id) VALUES(?, ?)").bind(id, photo).step();
    });
    return id;
}

}  // namespace emu
