#include "server/emulator.h"

#include "server/cloud_pictures.h"
#include "server/cloud_service.h"
#include "server/listener.h"
#include "server/outside_hosts.h"
#include "server/seed.h"
#include "server/store.h"
#include "server/tls.h"
#include "server/transfer_data.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <ctime>
#include <fstream>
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

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (!(in && text << in.rdbuf())) throw std::runtime_error("cannot read " + path);
    return text.str();
}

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
    SslContext tls;
    std::unique_ptr<Listener> listener;
    std::thread thread;
    std::atomic<bool> ended{false};  // the listening thread returned
    int port = 0;

    void open() {
        if (store) return;
        auto opened = std::make_unique<Store>(options.dataDir);
        seedAccounts(*opened, options.seedFile.empty() ? demoAccountJson() : readFile(options.seedFile),
                     std::time(nullptr));
        service = std::make_unique<CloudService>(*opened, options.log);
        transfers = std::make_unique<TransferData>(options.dataDir);
        store = std::move(opened);
    }

    void serve() {
        tls = makeTlsContext(std::filesystem::path(options.dataDir) / "tls");
        listener = std::make_unique<Listener>(tls.get(), options.headerTimeout);
        transfers->install(*listener);   // ahead of the operations' catch-all
        pictures.install(*listener);
        service->install(*listener);
        listener->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
            return transfers->intercept(request, response) ? httplib::Server::HandlerResponse::Handled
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
        if (!outside.start()) throw std::runtime_error("cannot start the outside services");
    }

    void shutdown() {
        outside.stop();
        if (thread.joinable()) {
            transfers->stopping();
            pictures.stopping();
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

std::string Emulator::baseUrl() const {
    return "http://" + impl_->options.host + ":" + std::to_string(port());
}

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

bool Emulator::expireSession(const std::string& sessionKey) {
    CloudService* service = impl_->openedService();
    return service && service->expireSession(sessionKey);
}

bool Emulator::expireSafeAccess(const std::string& sessionKey) {
    CloudService* service = impl_->openedService();
    return service && service->expireSafeAccess(sessionKey);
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
}

void Emulator::failNextRequests(const std::string& path, int count, const std::string& errorCode, int status) {
    if (TransferData* transfers = impl_->openedTransfers()) transfers->failNextRequests(path, count, errorCode, status);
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

const std::string& Emulator::thumbnailBytes(const std::string& picture) {
    return Pictures::bytes(picture);
}

void Emulator::failNextThumbnails(const std::string& path, int count) {
    impl_->pictures.failNext(path, count);
}

void Emulator::stallNextThumbnails(const std::string& path, int count) {
    impl_->pictures.stallNext(path, count);
}

void Emulator::releaseThumbnails() {
    impl_->pictures.releaseStalls();
}

void Emulator::answerThumbnailWithNonPicture(const std::string& path, bool on) {
    impl_->pictures.answerNonPicture(path, on);
}

void Emulator::answerThumbnailWithStatus(const std::string& path, int status) {
    impl_->pictures.answerStatus(path, status);
}

}  // namespace emu
