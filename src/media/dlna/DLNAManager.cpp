/*
 * Builds, publishes and drops the kit objects and turns the casting calls into work on the
 * renderer bridge. The first registered object starts the kit through kitQueue_ and the last
 * removal queues the teardown there; in between, callers copy a kit pointer under kitMutex_ and
 * use the copy after unlocking. A cast of a local file goes through mediaUrlWithDocument, then
 * playMediaWithUrl, then mediaRenderer_Play once the renderer has accepted the media. servedUrl_
 * and cloudUrl_ remember what the renderer was handed, so that a new cast, a stop or a sign-out
 * can end it.
 */
#include "DLNAManager.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>

#include "DLNAMediaController.h"
#include "DLNARendererBridge.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/upnp/upnp_kit.h"
#include "storage/Util.h"

namespace {

constexpr const char* kFriendlyName = "Aurin云 DLNA Media Server";
constexpr const char* kModel = "CloudVelto File Media Server";
// Posted by the sign-out; observed by name so that the engine links no account library.
constexpr const char* kSignOutNotification = "UMUserLogoutDidFinishedNotification";

// Makes a new object on each call, so two lookups of one renderer give different pointers; compare
// by uuid.
std::shared_ptr<DLNAServiceObject> serviceObject(const platform::upnp::DeviceData& device) {
    auto object = std::make_shared<DLNAServiceObject>();
    object->uuid = device.uuid;
    object->name = device.friendlyName;
    object->iconUrl = device.iconUrl;
    return object;
}

}  // namespace

DLNAManager& DLNAManager::instance() {
    // Allocated once and not deleted, so timer and queue callbacks that go through instance() find
    // it even late in the process's exit.
    static auto* manager = new DLNAManager;
    return *manager;
}

DLNAManager::DLNAManager() : kitQueue_(platform::DispatchQueue::serial("DLNAManager.kit")) {
    // What was cast goes on being served only for the user who cast it.
    signOutObserver_ = platform::NotificationCenter::defaultCenter().observe(
        kSignOutNotification, nullptr,
        [](const platform::Notification&) { DLNAManager::instance().endServedFile(false); });
}

void DLNAManager::endServedFile(bool tellService) {
    if (const auto server = mediaServer()) server->forgetFiles();
    servedUrl_.clear();
    // Has to come before the clear below, because endCloudAddress reads cloudUrl_. Without
    // tellService the address is merely forgotten.
    if (tellService) endCloudAddress();
    cloudUrl_.clear();
}

void DLNAManager::endCloudAddress() {
    // A renderer that kept the address could otherwise go on fetching the file for as long as the
    // service lets the address live.
    if (!cloudUrl_.empty()) CloudAPI::instance().endFileDownloadUrl(cloudUrl_);
    // Emptied so that a second call does not ask the service again for the same address.
    cloudUrl_.clear();
}

// The key comes from the pointer alone and the object is not dereferenced, so a destructor may
// still pass `this`.
std::uint64_t DLNAManager::deviceKey(const DLNAMediaController* device) const {
    return static_cast<std::uint64_t>(std::hash<const void*>()(device));
}

// Only the first object starts the kit; later ones find the map filled and just register. The
// object is entered after a successful start, so a failed one leaves the map empty and the next
// call tries again.
bool DLNAManager::addDevice(const DLNAMediaController* device) {
    createTimer();
    bool started = true;
    if (dlnaDevice.empty()) {
        // Waits for a teardown handed to the queue before: start and teardown never interleave.
        kitQueue_->sync([&] { started = openUPnPDevice(); });
    }
    if (!started) {
        releaseDevice(device);
        return false;
    }
    const auto key = deviceKey(device);
    // The map serves as a set: adding the same object twice leaves one entry, which one
    // removeDevice takes out.
    dlnaDevice[key] = key;
    return true;
}

void DLNAManager::releaseDevice(const DLNAMediaController*) {
    // An object the kit never took: the poll it started (or a play started since) ends once no
    // registered object is left.
    if (dlnaDevice.empty()) cancelTimer();
}

bool DLNAManager::removeDevice(const DLNAMediaController* device) {
    cancelTimer();
    dlnaDevice.erase(deviceKey(device));
    if (dlnaDevice.empty()) {
        // Queued so that the main thread does not wait for the engine to stop. closeUPnP goes
        // first because it needs the engine and server pointers that deleteAll drops.
        kitQueue_->async([] {
            auto& self = DLNAManager::instance();
            self.closeUPnP();
            self.deleteAll();
        });
    }
    return true;
}

void DLNAManager::createTimer() {
    // A second timer would overwrite the only handle to the first, which cancelTimer could then no
    // longer stop.
    if (timer_) return;
    timer_ = platform::RunLoop::current().scheduleTimer(0.5, true, [](platform::Timer&) {
        DLNAManager::instance().updateInfoTime();
    });
}

void DLNAManager::cancelTimer() {
    if (!timer_) return;
    timer_->invalidate();
    timer_.reset();
}

bool DLNAManager::isPolling() const { return timer_ != nullptr; }

// Assembles the kit in locals and publishes the four pointers under one lock, so a reader sees
// either none or all of them. If the engine does not start, they are all dropped again.
bool DLNAManager::openUPnPDevice() {
    auto engine = std::make_unique<platform::upnp::Engine>();
    auto ctrlPoint = std::make_shared<platform::upnp::CtrlPoint>("");
    auto bridge = std::make_shared<DLNARendererBridge>(ctrlPoint);
    // The home folder given here is the one mediaUrlWithDocument strips from a path.
    auto server = std::make_shared<platform::upnp::FileMediaServer>(platform::Sandbox::home(), kFriendlyName, true, "", 0);
    server->setModelDescription(kModel);
    server->setModelName(kModel);
    server->setModelNumber("1.0");
    server->setManufacturer("Orlan");
    server->setModelURL("http://www.cloudvelto.example/");
    server->setManufacturerURL("http://www.orlan.example/");
    engine->addDevice(server);
    // Keeps the client's own media server out of the devices the control point reports.
    ctrlPoint->ignoreUUID(server->uuid());
    engine->addCtrlPoint(ctrlPoint);
    {
        std::lock_guard lock(kitMutex_);
        engine_ = std::move(engine);
        ctrlPoint_ = std::move(ctrlPoint);
        bridge_ = std::move(bridge);
        mediaServer_ = std::move(server);
    }
    // Called after the block above has released kitMutex_: startingUPnP locks it again, and
    // std::mutex is not recursive.
    if (startingUPnP()) return true;
    closeUPnP();
    deleteAll();
    return false;
}

bool DLNAManager::startingUPnP() {
    std::lock_guard lock(kitMutex_);
    return engine_ && engine_->start() == 0;
}

// The lock is held while the engine stops, so bridge() and mediaServer() wait that long. The
// pointers stay set until deleteAll.
void DLNAManager::closeUPnP() {
    std::lock_guard lock(kitMutex_);
    if (!engine_) return;
    if (mediaServer_) engine_->removeDevice(mediaServer_);
    engine_->stop();
}

void DLNAManager::deleteAll() {
    // The bridge and engine are swapped into these locals so that their references are released
    // after the unlock. Locals go in reverse order, the engine before the bridge.
    std::shared_ptr<DLNARendererBridge> bridge;
    std::unique_ptr<platform::upnp::Engine> engine;
    {
        std::lock_guard lock(kitMutex_);
        ctrlPoint_.reset();
        bridge.swap(bridge_);
        mediaServer_.reset();
        engine.swap(engine_);
    }
}

bool DLNAManager::isKitRunning() const {
    std::lock_guard lock(kitMutex_);
    return engine_ && engine_->isRunning();
}

std::string DLNAManager::mediaServerUUID() const {
    std::lock_guard lock(kitMutex_);
    return mediaServer_ ? mediaServer_->uuid() : std::string();
}

std::shared_ptr<platform::upnp::FileMediaServer> DLNAManager::mediaServer() const {
    std::lock_guard lock(kitMutex_);
    return mediaServer_;
}

void DLNAManager::waitForKitQueue() {
    kitQueue_->sync([] {});
}

// The returned copy keeps the bridge alive through a call even if deleteAll runs meanwhile; it is
// null while no kit exists, which callers must check.
std::shared_ptr<DLNARendererBridge> DLNAManager::bridge() const {
    std::lock_guard lock(kitMutex_);
    return bridge_;
}

// DLNAMediaController::handle compares this with the count noted before a poll: noted 3 and now 4
// means a command went out since, and the polled state is dropped.
std::uint64_t DLNAManager::transportCommandsSent(const std::string& uuid) const {
    const auto b = bridge();
    return b ? b->transportCommandsSent(uuid) : 0;
}

// Works byte by byte, so UTF-8 text becomes one escape per byte: "a b" gives "a%20b" and "é" gives
// "%C3%A9". A percent sign is escaped too, so encoding twice changes the result ("%20" becomes
// "%2520").
std::string DLNAManager::URLEncode(const std::string& text) {
    static constexpr std::string_view kAlwaysEscaped = "!*'();@&=+$,%#[] ";
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        const bool legal = std::isalnum(c) || std::strchr("-._~/:?", c) != nullptr;
        // The zero test is needed because strchr also matches the terminator; the 0x80 limit keeps
        // isalnum's locale from passing high bytes.
        if (c < 0x80 && c != 0 && legal && kAlwaysEscaped.find(static_cast<char>(c)) == std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// With home "/h", "/h/a" is accepted, "/h/" is too short and "/h2/a" fails the separator test.
std::optional<std::string> DLNAManager::mediaUrlWithDocument(const std::string& path) {
    const std::string home = platform::Sandbox::home();
    // Only files below the home folder have an address, and only those handed out here are served.
    if (home.empty() || path.size() <= home.size() + 1 || path.compare(0, home.size(), home) != 0 ||
        path[home.size()] != '/')
        return std::nullopt;
    std::string relative = path;
    for (auto at = relative.find(home); at != std::string::npos; at = relative.find(home, at))
        relative.erase(at, home.size());
    std::shared_ptr<platform::upnp::FileMediaServer> server;
    {
        std::lock_guard lock(kitMutex_);
        server = mediaServer_;
    }
    if (!server) return std::nullopt;
    const auto addresses = platform::upnp::ipv4Addresses();
    if (addresses.empty()) return std::nullopt;
    // `relative` still starts with a slash, so it follows the port directly: "/Docs/a b.mp4" ends
    // the address as "/Docs/a%20b.mp4". The server is given the unescaped path beside the address.
    const std::string url = "http://" + addresses.front() + ":" + std::to_string(server->port()) + URLEncode(relative);
    // The file cast is the one the server serves and lists, in place of the one before.
    if (!server->serveFile(relative, url)) return std::nullopt;
    // Recorded only once the server has accepted the file; playMediaWithUrl recognises local media
    // by this exact string.
    servedUrl_ = url;
    return url;
}

std::vector<std::shared_ptr<DLNAServiceObject>> DLNAManager::mediaRenderList() {
    std::vector<std::shared_ptr<DLNAServiceObject>> out;
    if (const auto b = bridge())
        for (const auto& device : b->renderers()) out.push_back(serviceObject(*device));
    return out;
}

bool DLNAManager::setCurrentMediaRender(const std::shared_ptr<DLNAServiceObject>& renderer) {
    // A null renderer is passed on as an empty UUID.
    if (const auto b = bridge()) b->chooseRenderer(renderer ? renderer->uuid : std::string());
    return true;
}

std::shared_ptr<DLNAServiceObject> DLNAManager::getCurrentMediaRender() {
    const auto b = bridge();
    const auto device = b ? b->currentRenderer() : nullptr;
    return device ? serviceObject(*device) : nullptr;
}

bool DLNAManager::playMediaWithUrl(const std::string& url, const std::string& fileName, std::int64_t fileSize,
                                   std::uint64_t sender) {
    // Media from elsewhere (a cloud address) ends what the media server served for the cast before,
    // and any new media ends the cloud address cast before.
    if (const auto server = mediaServer(); server && url != servedUrl_) server->forgetFiles();
    // Ends the old address before the new one is stored, or the new one would be ended instead.
    // Casting the same cloud address again leaves it alive, since the renderer is about to fetch
    // it.
    if (url != cloudUrl_) endCloudAddress();
    // Stored even when no bridge takes the media, so a later stop or cast still ends the address.
    if (!url.empty() && url != servedUrl_) cloudUrl_ = url;
    const auto b = bridge();
    return b && b->open(url, fileName, fileSize, sender);
}

bool DLNAManager::mediaRenderer_Play() {
    // mediaRenderer_Stop cancels the poll, so a play has to start it again; with a timer running
    // this does nothing.
    createTimer();
    if (const auto b = bridge()) b->play();
    return true;
}

bool DLNAManager::mediaRenderer_Pause() {
    // The poll goes on during a pause.
    if (const auto b = bridge()) b->pause();
    return true;
}

bool DLNAManager::mediaRenderer_Stop() {
    cancelTimer();
    if (const auto b = bridge()) b->stop();
    // The cast's address ends with it; a play from the start serves the file again.
    endServedFile(true);
    return true;
}

bool DLNAManager::refreshRenderer() {
    std::shared_ptr<platform::upnp::CtrlPoint> ctrlPoint;
    {
        std::lock_guard lock(kitMutex_);
        ctrlPoint = ctrlPoint_;
    }
    // Searches over the standard SSDP multicast group and port for media renderers, on a copy
    // taken under the lock so that the mutex is not held meanwhile.
    if (ctrlPoint) ctrlPoint->discover("239.255.255.250", 1900, "*", "urn:schemas-upnp-org:device:MediaRenderer:1", 5, 50);
    return true;
}

bool DLNAManager::seekToTime(double seconds) {
    // NaN needs its own test because it compares false with 0. Zero is accepted and seeks to the
    // start.
    if (std::isnan(seconds) || std::isinf(seconds) || seconds < 0) return false;
    if (const auto b = bridge()) b->seek(Util::converToTimeTextForSeconds(seconds));
    return true;
}

bool DLNAManager::mediaRenderer_setVolume(int volume) {
    if (const auto b = bridge()) b->setVolume(volume);
    return true;
}

// Run by the timer every 0.5 s. One copy of the bridge serves all three queries, so a teardown
// between them cannot leave a null pointer; the volume and position answers reach
// DLNAMediaController::handle as notifications.
void DLNAManager::updateInfoTime() {
    const auto b = bridge();
    if (!b) return;
    b->getVolume();
    b->getPositionInfo();
    b->getTransportInfo();
}
