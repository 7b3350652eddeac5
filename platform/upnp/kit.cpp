// The engine, control point, media controller and file media server on libupnp.
#include <upnp.h>
#include <upnptools.h>
#include <ixml.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <thread>
#include <utility>

#include "platform/foundation/clock.h"
#include "platform/foundation/xml.h"
#include "platform/net/bounded_read.h"
#include "platform/net/http.h"
#include "platform/net/url_parts.h"
#include "platform/upnp/action_call.h"
#include "platform/upnp/device_listing.h"
#include "platform/upnp/media_server_services.h"
#include "platform/upnp/upnp_kit.h"

namespace platform::upnp {

namespace {

// The mutex and the string below are allocated once and not deleted, so a thread still running
// while the process destroys its static objects can go on using them.
std::mutex& interfaceMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::string& interfaceSetting() {
    static auto* s = new std::string;
    return *s;
}

// Makes the device's UDN, "uuid:" included, from two 64-bit draws. The 4 and the a written in the
// format are the version and variant digits, so 120 of the 128 bits are random.
std::string newUuid() {
    std::random_device device;
    std::mt19937_64 random(device());
    char text[64];
    const auto a = random(), b = random();
    // For a = 0x0123456789abcdef the first three groups are 01234567-89ab-4def: the top 32 bits,
    // the next 16, and the lowest 12 behind the fixed 4. The text takes 41 characters, which fits
    // the buffer.
    std::snprintf(text, sizeof text, "uuid:%08x-%04x-4%03x-a%03x-%012llx", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xffff), static_cast<unsigned>(a & 0xfff),
                  static_cast<unsigned>((b >> 48) & 0xfff), static_cast<unsigned long long>(b & 0xffffffffffffULL));
    return text;
}

// Escapes one character at a time, so a text that is escaped already is escaped again. Apostrophes
// pass through: the result fits element text and attributes in double quotes, which is how the
// callers here use it.
std::string escapeXml(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

// The name is read when Engine::start runs; setting it while an engine runs has no effect before
// the next start. With an empty name start returns kNoInterface.
void setInterface(std::string name) {
    std::lock_guard lock(interfaceMutex());
    interfaceSetting() = std::move(name);
}

std::string interfaceName() {
    std::lock_guard lock(interfaceMutex());
    return interfaceSetting();
}

// ---------------------------------------------------------------------------------------------
// Shared state of the running engine.

struct MediaController::Core {
    // Recursive, so that a delegate may call setDelegate from inside one of its own callbacks, on
    // the thread that already holds the lock.
    std::recursive_mutex mutex;
    MediaControllerDelegate* delegate = nullptr;

    // Runs f with the delegate while the lock is held, or does nothing without one. Holding the
    // lock through the callback is what lets setDelegate(nullptr) promise that no callback is
    // running, or will start, once it returns to another thread.
    template <typename F>
    void tell(F&& f) {
        std::lock_guard lock(mutex);
        if (delegate != nullptr) f(*delegate);
    }
};

// An action to send: its call's id and the client it was made for.
struct ActionJob {
    // Key of the matching entry in global().calls. The job carries what is sent; the entry there
    // carries what is needed to tell the answer.
    std::uintptr_t id = 0;
    // Compared with the registered client when a held command is finally sent, so that one left
    // from before a stop is not sent after a restart.
    int client = -1;
    std::string controlUrl;
    std::string serviceType;
    std::string action;
    // A vector rather than a map: the arguments are written into the request in this order.
    std::vector<std::pair<std::string, std::string>> args;
};

// What the control point shares with the engine, the search threads and the action workers.
// Callbacks copy the shared pointer out of global() first, so the state outlives a stop that
// resets it there.
struct CtrlPoint::State : std::enable_shared_from_this<CtrlPoint::State> {
    State();

    // Guards the fields of this state other than devices, which has its own locks. It is not
    // recursive and read() and liveControllers() take it, so it must be free whenever devices is
    // called.
    std::mutex mutex;
    std::string searchCriterion;
    // Weak, so that a controller can be destroyed without signing off here; liveControllers skips
    // the dead ones.
    std::vector<std::weak_ptr<MediaController::Core>> controllers;
    DeviceListing devices;

    struct Search {
        std::string target;
        int mx = 5;
        double repeat = 50;
    };
    std::vector<Search> searches;   // asked before the engine ran
    std::condition_variable wake;
    bool stopping = false;
    std::vector<std::thread> searchThreads;
    // libupnp's handle of the registered client, -1 while there is none. sendAction and discover
    // take a negative value as an engine that is not running.
    int client = -1;
    // The description reads and action calls under way: the engine's stop ends them, and refuses
    // new ones until it starts again, so that no peer holds the stop.
    std::set<http::Exchange*> exchanges;
    // Set by stopExchanges and cleared by Engine::start. It is checked under the same lock that
    // adds to exchanges, so an exchange is either in the set when the stop cancels them or is not
    // begun.
    bool exchangesStopped = false;
    // Actions not yet sent, and the workers that send them: started as needed, at most
    // kMaxCallers, joined by the engine's stop.
    static constexpr std::size_t kMaxCallers = 8;
    std::deque<ActionJob> calls;
    std::vector<std::thread> callers;
    // Workers waiting in runCalls for a job. post compares it with the queue's length to decide
    // between waking one and starting another.
    std::size_t idleCallers = 0;
    std::condition_variable callWake;

    Description read(const std::string& location);
    // False when the engine is stopping.
    bool post(ActionJob job);
    void runCalls();
    // Ends the exchanges and the workers; joins the workers.
    void stopExchanges();

    // Returns strong references, so the callers can tell the controllers after the lock is
    // released and none is destroyed in between.
    std::vector<std::shared_ptr<MediaController::Core>> liveControllers() {
        std::vector<std::shared_ptr<MediaController::Core>> out;
        std::lock_guard lock(mutex);
        for (const auto& weak : controllers)
            if (auto core = weak.lock()) out.push_back(std::move(core));
        return out;
    }
    // The caller holds mutex, which guards searchThreads; the new thread waits for that lock
    // before it reads anything.
    void startSearch(const Search& search);
};

// The server's data, shared by its owner and libupnp's callbacks. Code that needs both locks takes
// global().mutex first and this mutex second; nesting them the other way round could deadlock.
struct FileMediaServer::State {
    mutable std::mutex mutex;
    std::string root;
    std::string friendlyName;
    std::string uuid;
    std::string manufacturer, manufacturerUrl, modelDescription, modelName, modelNumber, modelUrl;
    bool showIp = true;
    struct Served {
        std::string disk;
        std::string address;
        std::uint64_t size = 0;
    };
    // serveFile empties the map before it adds, so there is at most one entry.
    std::map<std::string, Served> files;   // by served path: the file being cast
    std::uint32_t updateId = 0;            // changes of what is served
    // Opens by served path. Replacing or forgetting the file leaves the counts, so a path served
    // again goes on from its old number.
    std::map<std::string, std::size_t> fetches;
    std::uint16_t port = 0;
    int device = -1;
};

namespace {

// The server's own documents lie under /cvdlna/, a prefix serveFile refuses, so a served file
// cannot stand in for one of them.
constexpr const char* kDescriptionPath = "/cvdlna/description.xml";
constexpr const char* kContentDirectoryPath = "/cvdlna/ContentDirectory.xml";
constexpr const char* kConnectionManagerPath = "/cvdlna/ConnectionManager.xml";


// What actionDone needs once the answer is in. The controller is held weakly: an answer arriving
// after its destruction is dropped, while the device stays alive for the bookkeeping.
struct PendingCall {
    std::weak_ptr<MediaController::Core> core;
    std::shared_ptr<DeviceData> device;
    std::string action;
    std::string channel;
    bool changesTransport = false;   // SetAVTransportURI, Play, Pause, Stop, Seek
    // A transport state query: the device's transport command count when it was sent, and whether
    // none of them was still unanswered then.
    std::uint64_t transportCommands = 0;
    // False makes the answer stale whatever the counts say: a query sent while a Play is
    // unanswered may have been answered by the device before it took the Play.
    bool settled = true;
};

// What a renderer's transport was last told, per device: answers to state queries sent before a
// command, or while one is unanswered, describe the state before it and are dropped. Transport
// commands go one at a time, in the order they were given: the action pool would otherwise let a
// Stop given before a new cast's SetAVTransportURI reach the renderer after it.
struct TransportCommands {
    // Counts commands when they are given, held ones included, and does not go down as they are
    // answered. A query's answer is current only if this number has not moved since the query was
    // made.
    std::uint64_t sent = 0;
    // Commands given and not yet answered, whether sent or still waiting.
    int unanswered = 0;
    // True from the moment a command is handed to the workers until actionDone has its answer.
    // While it is set, further transport commands are put in waiting.
    bool inFlight = false;
    std::deque<ActionJob> waiting;   // held until the one before is answered
};

// The process's one running engine as libupnp's callbacks see it, since they are registered
// without a cookie of their own. Engine::start fills it in and Engine::stop empties it.
struct Global {
    std::mutex mutex;
    bool running = false;
    std::shared_ptr<CtrlPoint::State> ctrlPoint;
    std::shared_ptr<FileMediaServer::State> server;
    std::map<std::uintptr_t, PendingCall> calls;
    // Starts at 1 and only grows, also over a restart, so a late answer from an earlier run finds
    // no entry under its id.
    std::uintptr_t nextCall = 1;
    std::map<std::string, TransportCommands> transport;   // by device UUID
};

Global& global() {
    static auto* g = new Global;
    return *g;
}

// --- Web server: only the registered files and the server's own documents.

struct OpenDocument {
    // Set for a file on disk. When it is null the document is the text in memory, read from
    // position on.
    std::FILE* file = nullptr;
    std::string memory;
    std::size_t position = 0;
};

// Finds a service description or a served file. On success either memory or diskPath is filled,
// and the callers tell the two apart by whether diskPath is empty. With count set, a served file's
// fetch count goes up.
bool lookupDocument(const char* filename, std::string& diskPath, std::string& memory, std::string& type, bool count) {
    if (filename == nullptr) return false;
    std::string path(filename);
    const auto query = path.find('?');
    // A query is not part of the served path: "/film.mp4?x=1" is looked up, and counted, as
    // "/film.mp4".
    if (query != std::string::npos) path.resize(query);
    // global().mutex is held while the server's lock is taken and stays held, so the server cannot
    // be taken out of global() during the lookup.
    std::lock_guard lock(global().mutex);
    const auto server = global().server;
    if (!server) return false;
    std::lock_guard serverLock(server->mutex);
    if (path == kContentDirectoryPath || path == kConnectionManagerPath) {
        memory = serviceDescription(path == kContentDirectoryPath ? kContentDirectoryId : kConnectionManagerId);
        type = "text/xml; charset=\"utf-8\"";
        return true;
    }
    // An exact match in the map is the only way to a file: the requested path is not joined to the
    // root directory here.
    const auto it = server->files.find(path);
    if (it == server->files.end()) return false;
    diskPath = it->second.disk;
    type = mimeTypeForFileName(path);
    if (count) ++server->fetches[path];
    return true;
}

}  // namespace

// The description text of a server state; the caller holds its lock.
static std::string describe(const FileMediaServer::State& s) {
    // Built anew for each request, so changed fields show at the next read. The address is added
    // to the name only while a port is set, that is between the engine's start and stop.
    std::string name = s.friendlyName;
    if (s.showIp && s.port != 0) name += ": " + Engine::serverAddress();
    // An empty value leaves its element out altogether instead of writing an empty one.
    auto field = [](const char* tag, const std::string& value) {
        return value.empty() ? std::string() : "<" + std::string(tag) + ">" + escapeXml(value) + "</" + tag + ">";
    };
    return "<?xml version=\"1.0\"?><root xmlns=\"urn:schemas-upnp-org:device-1-0\"><specVersion><major>1</major>"
           "<minor>0</minor></specVersion><device>"
           "<deviceType>urn:schemas-upnp-org:device:MediaServer:1</deviceType>" +
           field("friendlyName", name) + field("manufacturer", s.manufacturer) +
           field("manufacturerURL", s.manufacturerUrl) + field("modelDescription", s.modelDescription) +
           field("modelName", s.modelName) + field("modelNumber", s.modelNumber) + field("modelURL", s.modelUrl) +
           field("UDN", s.uuid) +
           "<serviceList><service><serviceType>" + kContentDirectoryType + "</serviceType><serviceId>" +
           kContentDirectoryId + "</serviceId><SCPDURL>" + kContentDirectoryPath +
           "</SCPDURL><controlURL>/cvdlna/control/ContentDirectory</controlURL>"
           "<eventSubURL>/cvdlna/event/ContentDirectory</eventSubURL></service>"
           "<service><serviceType>" + kConnectionManagerType + "</serviceType><serviceId>" +
           kConnectionManagerId + "</serviceId><SCPDURL>" + kConnectionManagerPath +
           "</SCPDURL><controlURL>/cvdlna/control/ConnectionManager</controlURL>"
           "<eventSubURL>/cvdlna/event/ConnectionManager</eventSubURL></service></serviceList></device></root>";
}

namespace {

// Answers for the device description and leaves every other path to lookupDocument. count has a
// default so that a mere request for information does not raise the number of fetches.
bool findDocument(const char* filename, std::string& diskPath, std::string& memory, std::string& type,
                  bool count = false) {
    // The path must end right after the name or go on with a query: "/cvdlna/description.xml?a"
    // matches, while "/cvdlna/description.xmls" falls through to the lookup and is not found.
    if (filename != nullptr && std::string_view(filename).substr(0, std::strlen(kDescriptionPath)) == kDescriptionPath &&
        (filename[std::strlen(kDescriptionPath)] == '\0' || filename[std::strlen(kDescriptionPath)] == '?')) {
        std::lock_guard lock(global().mutex);
        if (!global().server) return false;
        std::lock_guard serverLock(global().server->mutex);
        memory = describe(*global().server);
        type = "text/xml";
        return true;
    }
    return lookupDocument(filename, diskPath, memory, type, count);
}

// Tells libupnp the length, time and type of a document before it is opened. A nonzero return
// means that there is none. A text made in memory has no file time and reports 0.
int webGetInfo(const char* filename, UpnpFileInfo* info, const void*) {
    std::string disk, memory, type;
    if (!findDocument(filename, disk, memory, type)) return -1;
    off_t length = static_cast<off_t>(memory.size());
    time_t modified = 0;
    if (!disk.empty()) {
        struct stat st {};
        // The file is looked at again for each request, so one deleted since serveFile is reported
        // as missing and one that has grown gets its present length.
        if (::stat(disk.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
        length = st.st_size;
        modified = st.st_mtime;
    }
    UpnpFileInfo_set_FileLength(info, length);
    UpnpFileInfo_set_LastModified(info, modified);
    UpnpFileInfo_set_IsDirectory(info, 0);
    UpnpFileInfo_set_IsReadable(info, 1);
    UpnpFileInfo_set_ContentType(info, type.c_str());
    return 0;
}

// Opens a document for reading; other modes are refused. The lookup counts here, so timesFetched
// gives the number of opens and not of information requests.
UpnpWebFileHandle webOpen(const char* filename, enum UpnpOpenFileMode mode, const void*) {
    if (mode != UPNP_READ) return nullptr;
    std::string disk, memory, type;
    if (!findDocument(filename, disk, memory, type, true)) return nullptr;
    auto doc = std::make_unique<OpenDocument>();
    if (!disk.empty()) {
        doc->file = std::fopen(disk.c_str(), "rb");
        if (doc->file == nullptr) return nullptr;
    } else {
        doc->memory = std::move(memory);
    }
    // Ownership passes to libupnp as an opaque handle, and webClose deletes it. Until then the
    // unique_ptr frees the document on the early return above.
    return doc.release();
}

int webRead(UpnpWebFileHandle handle, char* buf, size_t length, const void*) {
    auto* doc = static_cast<OpenDocument*>(handle);
    if (doc == nullptr) return -1;
    if (doc->file != nullptr) return static_cast<int>(std::fread(buf, 1, length, doc->file));
    // With 100 bytes in memory, a position of 80 and a buffer of 50, n is 20; the next read gives
    // 0, which means the end.
    const auto n = std::min(length, doc->memory.size() - std::min(doc->position, doc->memory.size()));
    std::memcpy(buf, doc->memory.data() + doc->position, n);
    doc->position += n;
    return static_cast<int>(n);
}

int webWrite(UpnpWebFileHandle, char*, size_t, const void*) { return -1; }

// Moves the read position as fseek does. In a 100-byte text SEEK_END with -10 gives 90, and a
// result before the start is refused and leaves the position alone.
int webSeek(UpnpWebFileHandle handle, off_t offset, int origin, const void*) {
    auto* doc = static_cast<OpenDocument*>(handle);
    if (doc == nullptr) return -1;
    if (doc->file != nullptr) return fseeko(doc->file, offset, origin);
    off_t base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? static_cast<off_t>(doc->position)
                                                            : static_cast<off_t>(doc->memory.size());
    if (base + offset < 0) return -1;
    doc->position = static_cast<std::size_t>(base + offset);
    return 0;
}

// Frees what webOpen released, with the file when there is one. The handle is dead afterwards.
int webClose(UpnpWebFileHandle handle, const void*) {
    auto* doc = static_cast<OpenDocument*>(handle);
    if (doc == nullptr) return -1;
    if (doc->file != nullptr) std::fclose(doc->file);
    delete doc;
    return 0;
}

// --- Descriptions of found devices.

// The renderers a description lists; none when it is not a description (cut short, say).
std::optional<std::vector<std::shared_ptr<DeviceData>>> readRenderers(const std::string& location,
                                                                     const std::string& body) {
    // No value and an empty list mean different things to DeviceListing::found: without a value
    // the root is read again at its next announcement, while an empty list records it as a root
    // without renderers.
    const auto doc = XmlDocument::parse(body, 1 << 20);
    if (!doc) return std::nullopt;
    const auto root = doc->root();
    if (!root) return std::nullopt;
    std::vector<std::shared_ptr<DeviceData>> out;
    std::string base = location;
    // Relative addresses in the description are resolved against URLBase when it gives one,
    // otherwise against the address the description came from.
    if (const auto urlBase = root->child("URLBase"); urlBase && !urlBase->text().empty()) base = urlBase->text();
    const auto own = hostAndPort(location);
    // Finds devices at any depth and in any namespace, so a renderer embedded in another root
    // device is listed as well.
    for (const auto& node : doc->xpath("//*[local-name()='device']")) {
        auto device = std::make_shared<DeviceData>();
        device->descriptionUrl = location;
        if (auto c = node.child("UDN")) device->uuid = c->text();
        if (auto c = node.child("friendlyName")) device->friendlyName = c->text();
        if (auto c = node.child("deviceType")) device->deviceType = c->text();
        // A device without a UDN is left out because the listing keys renderers by it. The type is
        // matched without its version, so ":MediaRenderer:1" and ":MediaRenderer:2" both pass.
        if (device->uuid.empty() || device->deviceType.find(":MediaRenderer:") == std::string::npos) continue;
        if (auto icons = node.child("iconList")) {
            for (const auto& icon : icons->children()) {
                const auto url = icon.child("url");
                if (!url) continue;
                const auto resolved = resolveUrl(base, url->text());
                // Only an icon on the device's own host and port.
                if (!resolved.empty() && hostAndPort(resolved) == own) {
                    // The first icon that qualifies is taken; size and format are not compared.
                    device->iconUrl = resolved;
                    break;
                }
            }
        }
        if (auto services = node.child("serviceList")) {
            for (const auto& s : services->children()) {
                Service service;
                if (auto c = s.child("serviceType")) service.type = c->text();
                if (auto c = s.child("serviceId")) service.id = c->text();
                if (auto c = s.child("controlURL")) service.controlUrl = resolveUrl(base, c->text());
                if (auto c = s.child("eventSubURL")) service.eventUrl = resolveUrl(base, c->text());
                // A service without a type is dropped, as sendAction looks services up by their
                // type.
                if (!service.type.empty()) device->services.push_back(std::move(service));
            }
        }
        out.push_back(std::move(device));
    }
    return out;
}

}  // namespace

// Gives the description's text, or an empty one with the reason when a cap was passed. Other
// failures come back as empty and not refused, which lets found try again at the next announcement
// without a wait.
Description readDescription(http::Exchange& exchange, const std::string& location) {
    // The address comes from the network, so its scheme is checked before anything is opened.
    // Redirects are off below, so that the answer cannot lead to another address.
    if (url::schemeOf(location) != "http") return {};
    const http::Result result = http::performWithin(
        exchange, {.url = location, .maxBodyBytes = kMaxDescriptionBytes, .followRedirects = false}, kDescriptionSeconds);
    // 0 stands for no error here and matches neither of the two codes tested next.
    const auto code = result.error ? result.error->code : 0;
    if (code == http::kErrorDataLengthExceedsMaximum) return {{}, Description::Refusal::tooLarge};
    if (code == http::kErrorTimedOut) return {{}, Description::Refusal::tooSlow};
    if (result.error || !result.response || result.response->status < 200 || result.response->status >= 300) return {};
    return std::string(result.body.begin(), result.body.end());
}

// Sends one SOAP request and blocks until it is answered, fails or is cancelled. Values and the
// service type are escaped; action and argument names go in as they are, so they must be plain XML
// names, like the literals sendAction's callers pass.
ActionAnswer callAction(http::Exchange& exchange, const std::string& controlUrl, const std::string& serviceType,
                        const std::string& action, const std::vector<std::pair<std::string, std::string>>& args) {
    if (url::schemeOf(controlUrl) != "http") return {UPNP_E_INVALID_URL};
    std::string envelope =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<s:Envelope "
        "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body><u:" + action + " xmlns:u=\"" +
        escapeXml(serviceType) + "\">";
    for (const auto& [name, value] : args) envelope += "<" + name + ">" + escapeXml(value) + "</" + name + ">";
    envelope += "</u:" + action + "></s:Body></s:Envelope>\r\n";
    // One connection an action, as libupnp's own devices answer.
    const http::Result result =
        http::performWithin(exchange,
                            {.url = controlUrl,
                             .method = "POST",
                             .headers = {{"Content-Type", "text/xml; charset=\"utf-8\""},
                                         {"SOAPACTION", "\"" + serviceType + "#" + action + "\""},
                                         {"Connection", "close"}},
                             .body = Data(envelope.begin(), envelope.end()),
                             .maxBodyBytes = kMaxActionAnswerBytes,
                             .followRedirects = false},
                            kActionSeconds);
    // Transport errors become libupnp's codes. The default matters to actionDone: a connection
    // that broke for some other reason counts as UPNP_E_SOCKET_READ, which makes it check that the
    // device is still there.
    if (const auto& error = result.error) {
        switch (error->code) {
        case http::kErrorTimedOut: return {UPNP_E_TIMEDOUT};
        case http::kErrorDataLengthExceedsMaximum: return {UPNP_E_OUTOF_BOUNDS};
        case http::kErrorCancelled: return {UPNP_E_CANCELED};
        case http::kErrorCannotConnectToHost:
        case http::kErrorCannotFindHost: return {UPNP_E_SOCKET_CONNECT};
        default: return {UPNP_E_SOCKET_READ};
        }
    }
    // An answer without a response object counts as status 0 and ends as UPNP_E_BAD_RESPONSE
    // below.
    const int status = result.response ? result.response->status : 0;
    const auto doc = XmlDocument::parse(std::string_view(reinterpret_cast<const char*>(result.body.data()), result.body.size()),
                                        std::size_t(kMaxActionAnswerBytes));
    // Matching by local name accepts any namespace prefix the device chose. A body that does not
    // parse leaves the list empty, which both tests below handle.
    const auto body = doc ? doc->xpath("/*[local-name()='Envelope']/*[local-name()='Body']/*") : std::vector<XmlNode>{};
    // A UPnP fault comes with status 500. With errorCode 701 in it the caller gets code 701.
    if (status == 500 && !body.empty() && body.front().name() == "Fault") {
        const auto code = body.front().xpath(".//*[local-name()='UPnPError']/*[local-name()='errorCode']");
        const int fault = code.empty() ? 0 : std::atoi(code.front().text().c_str());
        // A code that is absent, not a number or not positive becomes UPNP_E_BAD_RESPONSE: 0 would
        // read as success, and negative values are libupnp's own.
        return {fault > 0 ? fault : UPNP_E_BAD_RESPONSE};
    }
    // For "Play" the first element in the body must be "PlayResponse". A redirect also ends here,
    // since it was not followed and its status is not 200.
    if (status != 200 || body.empty() || body.front().name() != action + "Response") return {UPNP_E_BAD_RESPONSE};
    ActionAnswer answer;
    // If a name occurs twice the later value replaces the earlier one.
    for (const auto& argument : body.front().children()) answer.out[argument.name()] = argument.text();
    return answer;
}

namespace {

void sendNextTransportCommand(const std::string& uuid);

// Closes a call: takes its entry out, updates the device's transport bookkeeping and tells the
// delegate. Runs on a worker, or on the thread that found that a held command could not be sent.
// No lock of this file may be held by the caller, as it takes several in turn.
void actionDone(std::uintptr_t id, int code, const std::map<std::string, std::string>& out) {
    PendingCall call;
    bool stale = false;
    {
        std::lock_guard lock(global().mutex);
        const auto it = global().calls.find(id);
        // Each call is answered once. A second answer, or one arriving after Engine::stop cleared
        // the calls, finds no entry and has no effect.
        if (it == global().calls.end()) return;
        call = std::move(it->second);
        global().calls.erase(it);
        auto& commands = global().transport[call.device ? call.device->uuid : std::string()];
        if (call.changesTransport && commands.unanswered > 0) --commands.unanswered;
        if (call.changesTransport) commands.inFlight = false;
        // A query made at sent = 3 is stale if a Play has raised the count to 4 by now, or if a
        // command was still unanswered when the query was made.
        if (call.action == "GetTransportInfo") stale = !call.settled || call.transportCommands != commands.sent;
    }
    // An action that could not reach the device at all: it may have gone without a bye-bye. Looked
    // at last, once the answer has been told and the next command sent.
    std::shared_ptr<CtrlPoint::State> unreachable;
    if (call.device && (code == UPNP_E_SOCKET_CONNECT || code == UPNP_E_SOCKET_READ || code == UPNP_E_TIMEDOUT)) {
        std::lock_guard lock(global().mutex);
        unreachable = global().ctrlPoint;
    }
    // This and SendNext below work through their destructors, so they also run on the early
    // returns. Locals are destroyed in reverse order: first the next command is sent, then the
    // device is looked for, which may take as long as reading its description.
    struct CheckThere {
        const std::shared_ptr<CtrlPoint::State>& cp;
        const PendingCall& call;
        ~CheckThere() {
            if (cp) cp->devices.checkThere(call.device->uuid);
        }
    } checkThere{unreachable, call};
    // The next held command goes once this answer has been told, so that answers are heard in the
    // order the commands were given.
    struct SendNext {
        const PendingCall& call;
        ~SendNext() {
            if (call.changesTransport && call.device) sendNextTransportCommand(call.device->uuid);
        }
    } sendNext{call};
    // A state from before the last command (a poll crossing a Play) would undo it at the listener.
    if (stale) return;
    // The strong reference keeps the core alive through the callback. If the controller is gone
    // the answer is not told, but the next held command still goes out.
    const auto core = call.core.lock();
    if (!core) return;
    const auto& dev = call.device;
    const auto& a = call.action;
    // A missing out argument reads as an empty string, not as an error.
    const auto argument = [&](const char* name) {
        const auto it = out.find(name);
        return it == out.end() ? std::string() : it->second;
    };
    core->tell([&](MediaControllerDelegate& d) {
        if (a == "SetAVTransportURI") d.OnSetAVTransportURIResult(code, dev);
        else if (a == "Play") d.OnPlayResult(code, dev);
        else if (a == "Stop") d.OnStopResult(code, dev);
        else if (a == "Pause") d.OnPauseResult(code, dev);
        else if (a == "Seek") d.OnSeekResult(code, dev);
        else if (a == "SetVolume") d.OnSetVolumeResult(code, dev);
        else if (a == "GetVolume") {
            // A failed call reports volume 0 with its code, and text that is not a number also
            // gives 0, so the listener has to look at the code first.
            const auto text = argument("CurrentVolume");
            d.OnGetVolumeResult(code, dev, call.channel,
                                static_cast<std::uint32_t>(code == 0 ? std::strtoul(text.c_str(), nullptr, 10) : 0));
        } else if (a == "GetPositionInfo") {
            // On failure the listener gets a null info. On success it points to a local that lives
            // only for the duration of the callback.
            if (code != 0) return d.OnGetPositionInfoResult(code, dev, nullptr);
            PositionInfo info;
            info.trackDuration = argument("TrackDuration");
            info.relTime = argument("RelTime");
            info.trackDurationNanos = parseTimeNanos(info.trackDuration);
            info.relTimeNanos = parseTimeNanos(info.relTime);
            d.OnGetPositionInfoResult(code, dev, &info);
        } else if (a == "GetTransportInfo") {
            if (code != 0) return d.OnGetTransportInfoResult(code, dev, nullptr);
            TransportInfo info;
            info.currentTransportState = argument("CurrentTransportState");
            info.currentTransportStatus = argument("CurrentTransportStatus");
            info.currentSpeed = argument("CurrentSpeed");
            // Lets the listener compare this answer with transportCommandsSent and notice a
            // command given since.
            info.commandsBefore = call.transportCommands;
            d.OnGetTransportInfoResult(code, dev, &info);
        }
    });
}

// Gets discovery events on libupnp's threads and passes them to the device listing. Other event
// types are ignored, and the return value is 0 throughout.
int clientCallback(Upnp_EventType type, const void* event, void*) {
    std::shared_ptr<CtrlPoint::State> cp;
    {
        std::lock_guard lock(global().mutex);
        // The copy keeps the state alive if the engine's stop resets the global one meanwhile. The
        // lock is released first, because found may read a description for seconds.
        cp = global().ctrlPoint;
    }
    switch (type) {
    case UPNP_DISCOVERY_ADVERTISEMENT_ALIVE:
    case UPNP_DISCOVERY_SEARCH_RESULT: {
        const auto* d = static_cast<const UpnpDiscovery*>(event);
        if (!cp || UpnpDiscovery_get_ErrCode(d) != UPNP_E_SUCCESS) break;
        const std::string id = UpnpDiscovery_get_DeviceID_cstr(d);
        const std::string location = UpnpDiscovery_get_Location_cstr(d);
        // An event without an id or an address could be neither keyed nor read, so it is skipped.
        if (!id.empty() && !location.empty()) cp->devices.found(id, location);
        break;
    }
    case UPNP_DISCOVERY_ADVERTISEMENT_BYEBYE: {
        const auto* d = static_cast<const UpnpDiscovery*>(event);
        if (cp) cp->devices.gone(UpnpDiscovery_get_DeviceID_cstr(d));
        break;
    }
    default: break;
    }
    return 0;
}

// The arguments of an action request: the children of its action element, by name.
std::map<std::string, std::string> actionArguments(IXML_Document* doc) {
    std::map<std::string, std::string> out;
    // The document's first child need not be the action element, so nodes of other kinds are
    // passed over. A null document gives an empty map.
    IXML_Node* action = doc ? ixmlNode_getFirstChild(&doc->n) : nullptr;
    while (action != nullptr && ixmlNode_getNodeType(action) != eELEMENT_NODE) action = ixmlNode_getNextSibling(action);
    for (IXML_Node* arg = action ? ixmlNode_getFirstChild(action) : nullptr; arg; arg = ixmlNode_getNextSibling(arg)) {
        if (ixmlNode_getNodeType(arg) != eELEMENT_NODE) continue;
        const char* local = ixmlNode_getLocalName(arg);
        std::string text;
        IXML_Node* child = ixmlNode_getFirstChild(arg);
        // Only a text node in first place is read; an argument that is empty or starts with an
        // element yields an empty string.
        if (child != nullptr && ixmlNode_getNodeType(child) == eTEXT_NODE && ixmlNode_getNodeValue(child))
            text = ixmlNode_getNodeValue(child);
        // Nodes parsed without namespaces may have no local name; their node name is used then.
        out[local ? local : ixmlNode_getNodeName(arg)] = std::move(text);
    }
    return out;
}

// What the server serves now, for its services' answers; false when no server runs.
bool servedNow(std::vector<ServedFile>& served, std::uint32_t& updateId, std::string& title) {
    // Copies everything out under the two locks, so that the answer is built without holding them.
    std::lock_guard lock(global().mutex);
    const auto server = global().server;
    if (!server) return false;
    std::lock_guard serverLock(server->mutex);
    for (const auto& [path, file] : server->files) served.push_back({path, file.address, file.size});
    updateId = server->updateId;
    title = server->friendlyName;
    return true;
}

// Answers libupnp's requests to the media server: actions with a reply or an error code,
// subscriptions with the starting values of the evented variables. The results go into the request
// object, and the return value stays 0.
int deviceCallback(Upnp_EventType type, const void* event, void*) {
    std::vector<ServedFile> served;
    std::uint32_t updateId = 0;
    std::string title;
    if (type == UPNP_CONTROL_ACTION_REQUEST) {
        auto* request = const_cast<UpnpActionRequest*>(static_cast<const UpnpActionRequest*>(event));
        const std::string serviceId = UpnpActionRequest_get_ServiceID_cstr(request);
        const std::string action = UpnpActionRequest_get_ActionName_cstr(request);
        // The reply that stands when no server is registered any more, for instance during a stop.
        ActionReply reply{501, "Action Failed", {}};
        if (servedNow(served, updateId, title))
            reply = answerServiceAction(serviceId, action, actionArguments(UpnpActionRequest_get_ActionRequest(request)),
                                        served, updateId, title);
        if (reply.error != 0) {
            UpnpActionRequest_set_ErrCode(request, reply.error);
            UpnpActionRequest_strcpy_ErrStr(request, reply.errorText.c_str());
            return 0;
        }
        const char* serviceType = serviceId == kContentDirectoryId ? kContentDirectoryType : kConnectionManagerType;
        // The response is made before its arguments are added, so an action without out arguments
        // still gets a proper empty response.
        IXML_Document* result = UpnpMakeActionResponse(action.c_str(), serviceType, 0, nullptr);
        for (const auto& [name, value] : reply.out)
            UpnpAddToActionResponse(&result, action.c_str(), serviceType, name.c_str(), value.c_str());
        UpnpActionRequest_set_ErrCode(request, UPNP_E_SUCCESS);
        // The document is handed over with the request and must not be freed here.
        UpnpActionRequest_set_ActionResult(request, result);
    } else if (type == UPNP_EVENT_SUBSCRIPTION_REQUEST) {
        const auto* request = static_cast<const UpnpSubscriptionRequest*>(event);
        int device = -1;
        if (!servedNow(served, updateId, title)) return 0;
        {
            // servedNow has released its locks, so the server may have gone since; it is looked up
            // again for its handle.
            std::lock_guard lock(global().mutex);
            if (!global().server) return 0;
            std::lock_guard serverLock(global().server->mutex);
            device = global().server->device;
        }
        const auto variables = eventedVariables(UpnpSubscriptionRequest_get_ServiceId_cstr(request), updateId);
        // Without a handle, or for a service with no evented variables, the subscription is left
        // unaccepted.
        if (device < 0 || variables.empty()) return 0;
        // These hold pointers into the strings of variables, which therefore has to live until
        // UpnpAcceptSubscription has returned.
        std::vector<const char*> names, values;
        for (const auto& [name, value] : variables) {
            names.push_back(name.c_str());
            values.push_back(value.c_str());
        }
        UpnpAcceptSubscription(device, UpnpSubscriptionRequest_get_UDN_cstr(request),
                               UpnpSubscriptionRequest_get_ServiceId_cstr(request), names.data(), values.data(),
                               static_cast<int>(names.size()), UpnpSubscriptionRequest_get_SID_cstr(request));
    }
    return 0;
}

}  // namespace

// --- The renderers found.

Description CtrlPoint::State::read(const std::string& location) {
    http::Exchange exchange;
    {
        std::lock_guard lock(mutex);
        if (exchangesStopped) return {};
        // The set holds the address of a local, so it must be taken out under the lock before the
        // function returns. The lock is free during the read, or the stop could not get in to
        // cancel it.
        exchanges.insert(&exchange);
    }
    Description description = readDescription(exchange, location);
    std::lock_guard lock(mutex);
    exchanges.erase(&exchange);
    return description;
}

// Queues a job and makes sure that a worker will see it. It returns false once the stop has begun;
// the job is gone then and the caller has to undo its bookkeeping.
bool CtrlPoint::State::post(ActionJob job) {
    std::lock_guard lock(mutex);
    if (exchangesStopped) return false;
    calls.push_back(std::move(job));
    // The count includes the new job: with one idle worker, a first job wakes it and a second one
    // still in the queue starts another thread. With kMaxCallers workers busy the job waits, and
    // the next one to finish finds it before it sleeps.
    if (calls.size() > idleCallers && callers.size() < kMaxCallers) callers.emplace_back([this] { runCalls(); });
    else callWake.notify_one();
    return true;
}

// A worker's loop. The lock is held except during the exchange and while the answer is told, both
// of which can take long and need other locks.
void CtrlPoint::State::runCalls() {
    std::unique_lock lock(mutex);
    for (;;) {
        ++idleCallers;
        // The predicate is tested before waiting, so a job queued while no worker was asleep is
        // not missed.
        callWake.wait(lock, [this] { return exchangesStopped || !calls.empty(); });
        --idleCallers;
        if (exchangesStopped) return;
        ActionJob job = std::move(calls.front());
        calls.pop_front();
        http::Exchange exchange;
        exchanges.insert(&exchange);
        lock.unlock();
        const ActionAnswer answer = callAction(exchange, job.controlUrl, job.serviceType, job.action, job.args);
        lock.lock();
        // The exchange is destroyed at the end of this round, so it leaves the set first, under
        // the lock under which stopExchanges walks it.
        exchanges.erase(&exchange);
        // The calls the stop ended are dropped with the others, untold.
        if (exchangesStopped) return;
        lock.unlock();
        actionDone(job.id, answer.code, answer.out);
        lock.lock();
    }
}

// Sets the flag, cancels and empties the queue in one locked step, so no job slips in between. The
// workers are joined after the lock is released because they need it to leave their loop. It must
// not be called from a worker, which would join itself.
void CtrlPoint::State::stopExchanges() {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex);
        exchangesStopped = true;
        for (http::Exchange* exchange : exchanges) exchange->cancel();
        calls.clear();
        workers.swap(callers);
    }
    callWake.notify_all();
    for (auto& worker : workers) worker.join();
}

DeviceListing::DeviceListing(Reader reader, Told told) : read_(std::move(reader)), told_(std::move(told)) {}

void DeviceListing::ignore(std::string uuid) {
    std::lock_guard lock(mutex_);
    ignored_.insert(std::move(uuid));
}

// Decides under the lock whether to read, reads without a lock, then checks under the lock that
// the result still counts. The read happens on the calling thread.
void DeviceListing::found(const std::string& rootId, const std::string& location) {
    bool moved = false;
    {
        std::lock_guard lock(mutex_);
        const auto it = heard_.find(rootId);
        // Only a root that is listed can have moved. For one still being read or refused, the new
        // address is simply recorded further down.
        moved = byRoot_.count(rootId) && it != heard_.end() && it->second.first != location;
    }
    // Called with mutex_ free, since gone takes listing_ first and mutex_ second. It also forgets
    // the old address, so the new one must be recorded after it.
    if (moved) gone(rootId);
    std::uint64_t read = 0;
    {
        std::lock_guard lock(mutex_);
        // Noted also for a root that is listed, ignored or refused: dropSilent goes by this time
        // to tell which devices have kept quiet.
        heard_[rootId] = {location, std::chrono::steady_clock::now()};
        if (const auto it = refused_.find(rootId); it != refused_.end()) {
            // A refusal belongs to an address, so another address starts afresh, without a wait
            // and with no slow reads counted.
            if (it->second.location != location) refused_.erase(it);
            else if (Clock::current().monotonicNanos() < it->second.retryAt) return;
        }
        if (ignored_.count(rootId) || byRoot_.count(rootId) || fetching_.count(rootId)) return;
        // A number for each read tells it from a later one of the same root. If read 5 is voided
        // by a bye-bye and a new announcement starts read 6, the result of 5 finds 6 here and is
        // dropped.
        read = ++lastRead_;
        fetching_[rootId] = read;
    }
    const Description description = read_(location);
    auto renderers = readRenderers(location, description.text);
    std::vector<std::shared_ptr<DeviceData>> added;
    // Taken before mutex_, as gone does, and kept until the listeners have been told. A listener
    // that led to gone or another listing change on this thread would wait for itself.
    std::lock_guard listing(listing_);
    {
        std::lock_guard lock(mutex_);
        // A bye-bye during the read voided it; an announcement after the bye-bye makes its own.
        const auto it = fetching_.find(rootId);
        if (it == fetching_.end() || it->second != read) return;
        fetching_.erase(it);
        using Refusal = Description::Refusal;
        if (description.refused == Refusal::none) {
            refused_.erase(rootId);
        } else {
            auto& refused = refused_[rootId];
            // Assigning just the address sets the wait and the count of slow reads back to 0.
            if (refused.location != location) refused = {location};
            if (description.refused == Refusal::tooLarge) {
                // No clock reading gets there, so the address is left alone until a bye-bye or
                // another address removes the entry.
                refused.retryAt = INT64_MAX;
            } else {
                // A peer slow once (a crowded machine) is read again soon; one that keeps trickling,
                // less and less often.
                const int doublings = std::min(refused.slowReads++, 8);
                // Refusals in a row wait 30, 60, 120, 240 and then 480 seconds; the sixth would
                // come to 960 and is capped at 480. The exponent stops at 8, which keeps the shift
                // in range however long the count grows.
                refused.retryAt = Clock::later(Clock::current().monotonicNanos(),
                                               std::min(kSlowDescriptionRetrySeconds * (1 << doublings),
                                                        kSlowDescriptionRetryMostSeconds));
            }
        }
        if (!renderers) return;   // read again at the next announcement, unless refused
        // Creates the entry even if no renderer follows. The root then counts as listed and is not
        // read again at each announcement.
        auto& ids = byRoot_[rootId];
        for (auto& device : *renderers) {
            // A renderer already listed under another root stays with that one, and the ids of
            // this root do not include it, so this root's bye-bye does not remove it.
            if (ignored_.count(device->uuid) || renderers_.count(device->uuid)) continue;
            renderers_[device->uuid] = device;
            ids.push_back(device->uuid);
            added.push_back(device);
        }
    }
    // Told without mutex_, so that a listener taking other locks or its time does not block
    // lookups in the listing.
    for (const auto& device : added) told_(device, true);
}

// Forgets everything about a root except the ignore list, then tells of the renderers removed. An
// unknown root is harmless, and a second bye-bye tells nobody anything.
void DeviceListing::gone(const std::string& rootId) {
    std::vector<std::shared_ptr<DeviceData>> removed;
    std::lock_guard listing(listing_);
    {
        std::lock_guard lock(mutex_);
        // This is what voids a read under way: found no longer sees its number when it comes back.
        fetching_.erase(rootId);
        heard_.erase(rootId);
        refused_.erase(rootId);
        const auto it = byRoot_.find(rootId);
        if (it == byRoot_.end()) return;
        for (const auto& id : it->second) {
            const auto found = renderers_.find(id);
            if (found == renderers_.end()) continue;
            removed.push_back(found->second);
            renderers_.erase(found);
        }
        byRoot_.erase(it);
    }
    for (const auto& device : removed) told_(device, false);
}

// Called when an action failed to reach a device. It reads the description on the calling thread
// and removes the root if no text comes back, whatever the reason for that.
void DeviceListing::checkThere(const std::string& rendererUuid) {
    std::string root, location;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, ids] : byRoot_)
            if (std::find(ids.begin(), ids.end(), rendererUuid) != ids.end()) root = id;
        const auto it = heard_.find(root);
        // The insertion fails when another thread is already checking this root, so several
        // failing actions in a row cause one read and not one each.
        if (root.empty() || it == heard_.end() || !checking_.insert(root).second) return;
        location = it->second.first;
    }
    const bool there = !read_(location).text.empty();
    {
        std::lock_guard lock(mutex_);
        // Taken out before gone runs, so the root can be checked again if it is listed anew.
        checking_.erase(root);
    }
    if (!there) gone(root);
}

void DeviceListing::dropSilent(std::chrono::steady_clock::time_point since) {
    // The candidates are copied, because gone changes byRoot_ and takes mutex_ itself, and because
    // the reads that follow must not hold the lock.
    std::vector<std::pair<std::string, std::string>> silent;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [root, ids] : byRoot_) {
            const auto it = heard_.find(root);
            if (it != heard_.end() && it->second.second < since) silent.emplace_back(root, it->second.first);
        }
    }
    // The reads go one after the other, so several dead devices add up their waiting times on the
    // search thread.
    for (const auto& [root, location] : silent)
        if (read_(location).text.empty()) gone(root);
}

void CtrlPoint::State::startSearch(const Search& search) {
    // The thread uses a plain this. Engine::stop joins it while the engine still holds the control
    // point, which keeps the state alive that long.
    searchThreads.emplace_back([this, search] {
        std::unique_lock lock(mutex);
        // A search goes out twice at first (its datagrams may be lost, the first while the engine
        // starts), then once a period.
        bool first = true;
        while (!stopping) {
            // Copied while the lock is held, since the stop sets client to -1; the search itself
            // goes out without the lock.
            const int client_ = client;
            // Taken before the search is sent, so that any answer to it is later than this moment.
            const auto sent = std::chrono::steady_clock::now();
            lock.unlock();
            UpnpSearchAsync(client_, search.mx, search.target.empty() ? "ssdp:all" : search.target.c_str(), nullptr);
            lock.lock();
            // A listed device that has not answered once the search's answers are in may have gone
            // without a bye-bye (switched off, unplugged): one whose description cannot be read is
            // gone.
            const auto answered = std::chrono::duration<double>(search.mx + 1);
            // Waits on the condition rather than sleeping, so a stop ends it at once. For mx = 5
            // this is 6 seconds: the time devices may take to answer and one more for the way.
            if (wake.wait_for(lock, answered, [this] { return stopping; })) break;
            lock.unlock();
            // The lock must be released here: the reads in dropSilent lock the same mutex in
            // read(), and so does telling the controllers.
            devices.dropSilent(sent);
            lock.lock();
            // With mx = 5 and repeat = 50 the second search follows after about 6 seconds; each
            // later one waits 6 and then 44 more. A repeat shorter than the first wait makes the
            // second one return at once.
            if (std::exchange(first, false)) continue;
            wake.wait_for(lock, std::chrono::duration<double>(search.repeat) - answered, [this] { return stopping; });
        }
    });
}

// ---------------------------------------------------------------------------------------------

CtrlPoint::State::State()
    : devices([this](const std::string& location) { return read(location); }, [this](const std::shared_ptr<DeviceData>& device, bool added) {
          for (const auto& core : liveControllers())
              core->tell([&](MediaControllerDelegate& d) {
                  if (added) d.OnMRAdded(device);
                  else d.OnMRRemoved(device);
              });
      }) {}

// The criterion is just kept; Engine::start turns it into a search each time it runs.
CtrlPoint::CtrlPoint(std::string searchCriterion) : state_(std::make_shared<State>()) {
    state_->searchCriterion = std::move(searchCriterion);
}

CtrlPoint::~CtrlPoint() = default;

void CtrlPoint::ignoreUUID(std::string uuid) { state_->devices.ignore(std::move(uuid)); }

void CtrlPoint::discover(const std::string&, int, const std::string&, const std::string& target, int mx,
                         double repeatSeconds) {
    // libupnp sends every search to the SSDP multicast group of the bound interface.
    std::lock_guard lock(state_->mutex);
    // A period of 0 or less would repeat without a pause, so it becomes 50 seconds.
    State::Search search{target, mx, repeatSeconds > 0 ? repeatSeconds : 50};
    // Without a running engine there is no client to search with. The request is kept and
    // Engine::start begins it.
    if (state_->client < 0 || state_->stopping) {
        state_->searches.push_back(search);
        return;
    }
    state_->startSearch(search);
}

MediaController::MediaController(std::shared_ptr<CtrlPoint> ctrlPoint)
    : ctrlPoint_(std::move(ctrlPoint)), core_(std::make_shared<Core>()) {
    // The state's lock is needed because libupnp's threads may be walking the list of controllers
    // at this moment.
    std::lock_guard lock(ctrlPoint_->state()->mutex);
    ctrlPoint_->state()->controllers.push_back(core_);
}

// Waits for a callback running on another thread, so the delegate may be destroyed right after the
// controller.
MediaController::~MediaController() { setDelegate(nullptr); }

// The number of transport commands given to this device since the engine started, 0 if there were
// none. A listener can hold it against commandsBefore of a state it was told.
std::uint64_t MediaController::transportCommandsSent(const std::string& uuid) const {
    std::lock_guard lock(global().mutex);
    const auto it = global().transport.find(uuid);
    return it == global().transport.end() ? 0 : it->second.sent;
}

// The delegate is not owned. Whoever destroys it has to set null here first, and may rely on no
// callback being under way on another thread once this returns.
void MediaController::setDelegate(MediaControllerDelegate* delegate) {
    std::lock_guard lock(core_->mutex);
    core_->delegate = delegate;
}

namespace {

// The common path of all actions: finds the service, records the call and queues it.
// UPNP_E_SUCCESS means accepted, not done; the outcome arrives later in the delegate's callback.
// Other values mean that nothing was queued and no callback will follow.
int sendAction(const std::shared_ptr<CtrlPoint>& cp, const std::shared_ptr<MediaController::Core>& core,
               const std::shared_ptr<DeviceData>& device, const char* servicePattern, const char* action,
               const std::vector<std::pair<std::string, std::string>>& args, std::string channel = {}) {
    if (!device) return kFailure;
    const auto* service = device->findServiceByType(servicePattern);
    if (service == nullptr) return kFailure;
    const auto state = cp->state();
    ActionJob job{0, -1, service->controlUrl, service->type, action, args};
    {
        std::lock_guard lock(state->mutex);
        // Taken under its own lock, which is released before global().mutex is locked; the two are
        // not held together.
        job.client = state->client;
    }
    if (job.client < 0) return kFailure;
    std::uintptr_t id = 0;
    const std::string_view name(action);
    const bool changesTransport =
        name == "SetAVTransportURI" || name == "Play" || name == "Pause" || name == "Stop" || name == "Seek";
    {
        // The entry is recorded before the job is posted, since a worker could have the answer
        // before post returns and actionDone would then find no call.
        std::lock_guard lock(global().mutex);
        id = global().nextCall++;
        PendingCall call{core, device, action, std::move(channel)};
        auto& commands = global().transport[device->uuid];
        if (changesTransport) {
            // Counted before the snapshot below, so the count kept with a command includes the
            // command itself.
            call.changesTransport = true;
            ++commands.sent;
            ++commands.unanswered;
        }
        call.transportCommands = commands.sent;
        // For a query: true only if every transport command given to the device has been answered
        // by now. Commands still waiting count as unanswered.
        call.settled = commands.unanswered == 0;
        global().calls[id] = std::move(call);
        job.id = id;
        // Behind the held ones too: between an answer and the send of the next held command none
        // is in flight, and a command given then would pass them.
        if (changesTransport && (commands.inFlight || !commands.waiting.empty())) {
            // The caller is told of success although nothing has been sent yet. If sending fails
            // later, the delegate hears of it as an ordinary failed result.
            commands.waiting.push_back(std::move(job));
            return UPNP_E_SUCCESS;
        }
        // Claimed under the lock, so that two threads giving commands at once cannot both send
        // theirs.
        if (changesTransport) commands.inFlight = true;
    }
    const int rc = state->post(std::move(job)) ? UPNP_E_SUCCESS : UPNP_E_FINISH;
    // The engine began to stop after the client was read. The call is taken back, as the caller
    // learns of the failure from the return value and must not get a callback as well.
    if (rc != UPNP_E_SUCCESS) {
        {
            std::lock_guard lock(global().mutex);
            global().calls.erase(id);
            if (changesTransport) {
                auto& commands = global().transport[device->uuid];
                --commands.unanswered;
                commands.inFlight = false;
            }
        }
        // Others may have queued behind this command while it was marked as in flight; without
        // this nothing would move them on.
        if (changesTransport) sendNextTransportCommand(device->uuid);
    }
    return rc;
}

// Sends the device's next held transport command; one that cannot be sent is answered as failed,
// which moves on to the one after it.
void sendNextTransportCommand(const std::string& uuid) {
    ActionJob next;
    std::shared_ptr<CtrlPoint::State> cp;
    {
        std::lock_guard lock(global().mutex);
        const auto it = global().transport.find(uuid);
        // Does nothing while a command is in flight: the answer to that one brings the next call
        // here.
        if (it == global().transport.end() || it->second.inFlight || it->second.waiting.empty()) return;
        next = std::move(it->second.waiting.front());
        it->second.waiting.pop_front();
        // Set before the lock is released, so a command given meanwhile lines up behind this one.
        it->second.inFlight = true;
        cp = global().ctrlPoint;
    }
    // Sent only on the client it was made for while that is still registered.
    bool registered = false;
    if (cp) {
        std::lock_guard lock(cp->mutex);
        registered = cp->client >= 0 && cp->client == next.client;
    }
    const std::uintptr_t id = next.id;
    // The id is copied beforehand because the job is moved away. actionDone calls back here for
    // the next command, so when the engine has gone the whole queue is answered, one nested call
    // per held command.
    if (!registered || !cp->post(std::move(next))) actionDone(id, UPNP_E_INVALID_HANDLE, {});
}

constexpr const char* kAVTransport = "urn:schemas-upnp-org:service:AVTransport:*";
constexpr const char* kRenderingControl = "urn:schemas-upnp-org:service:RenderingControl:*";

}  // namespace

// This and the methods below differ only in service, action name and arguments. The name is also
// what actionDone goes by to pick the delegate's method, so the two must be changed together.
int MediaController::SetAVTransportURI(const std::shared_ptr<DeviceData>& device, std::uint32_t instance,
                                       const std::string& uri, const std::string& metadata) {
    return sendAction(ctrlPoint_, core_, device, kAVTransport, "SetAVTransportURI",
                      {{"InstanceID", std::to_string(instance)}, {"CurrentURI", uri}, {"CurrentURIMetaData", metadata}});
}
int MediaController::Play(const std::shared_ptr<DeviceData>& device, std::uint32_t instance, const std::string& speed) {
    return sendAction(ctrlPoint_, core_, device, kAVTransport, "Play",
                      {{"InstanceID", std::to_string(instance)}, {"Speed", speed}});
}
int MediaController::Pause(const std::shared_ptr<DeviceData>& device, std::uint32_t instance) {
    return sendAction(ctrlPoint_, core_, device, kAVTransport, "Pause", {{"InstanceID", std::to_string(instance)}});
}
int MediaController::Stop(const std::shared_ptr<DeviceData>& device, std::uint32_t instance) {
    return sendAction(ctrlPoint_, core_, device, kAVTransport, "Stop", {{"InstanceID", std::to_string(instance)}});
}
int MediaController::Seek(const std::shared_ptr<DeviceData>& device, std::uint32_t instance, const std::string& unit,
                          const std::string& target) {
    return sendAction(ctrlPoint_, core_, device, kAVTransport, "Seek",
                      {{"InstanceID", std::to_string(instance)}, {"Unit", unit}, {"Target", target}});
}
int MediaController::GetPositionInfo(const std::shared_ptr<DeviceData>& device, std::uint32_t instance) {
    return sendAction(ctrlPoint_, core_, device, kAVTransport, "GetPositionInfo",
                      {{"InstanceID", std::to_string(instance)}});
}
int MediaController::GetTransportInfo(const std::shared_ptr<DeviceData>& device, std::uint32_t instance) {
    return sendAction(ctrlPoint_, core_, device, kAVTransport, "GetTransportInfo",
                      {{"InstanceID", std::to_string(instance)}});
}
int MediaController::GetVolume(const std::shared_ptr<DeviceData>& device, std::uint32_t instance,
                               const std::string& channel) {
    // The channel is passed twice: once as the action's argument, and once to be kept with the
    // call, since the result told to the delegate names it and the answer holds only the volume.
    return sendAction(ctrlPoint_, core_, device, kRenderingControl, "GetVolume",
                      {{"InstanceID", std::to_string(instance)}, {"Channel", channel}}, channel);
}
int MediaController::SetVolume(const std::shared_ptr<DeviceData>& device, std::uint32_t instance,
                               const std::string& channel, int volume) {
    return sendAction(ctrlPoint_, core_, device, kRenderingControl, "SetVolume",
                      {{"InstanceID", std::to_string(instance)}, {"Channel", channel},
                       {"DesiredVolume", std::to_string(volume)}});
}

// ---------------------------------------------------------------------------------------------

FileMediaServer::FileMediaServer(std::string fileRoot, std::string friendlyName, bool showIp, std::string uuid, int)
    : state_(std::make_shared<State>()) {
    while (fileRoot.size() > 1 && fileRoot.back() == '/') fileRoot.pop_back();
    // Trailing slashes were removed, because served paths begin with one and are appended as they
    // are: "/media/" becomes "/media", and "/a.mp4" is then "/media/a.mp4".
    state_->root = std::move(fileRoot);
    state_->friendlyName = std::move(friendlyName);
    state_->showIp = showIp;
    // Without a given uuid each server object gets a new one, so control points take it for
    // another device after a restart of the program.
    state_->uuid = uuid.empty() ? newUuid() : std::move(uuid);
}

FileMediaServer::~FileMediaServer() = default;

// Each setter changes a field under the lock. The description is built when it is asked for, so a
// new value shows from the next request on.
#define CV_UPNP_SETTER(method, field)                  \
    void FileMediaServer::method(std::string value) {  \
        std::lock_guard lock(state_->mutex);           \
        state_->field = std::move(value);              \
    }
CV_UPNP_SETTER(setManufacturer, manufacturer)
CV_UPNP_SETTER(setManufacturerURL, manufacturerUrl)
CV_UPNP_SETTER(setModelDescription, modelDescription)
CV_UPNP_SETTER(setModelName, modelName)
CV_UPNP_SETTER(setModelNumber, modelNumber)
CV_UPNP_SETTER(setModelURL, modelUrl)
#undef CV_UPNP_SETTER

const std::string& FileMediaServer::uuid() const { return state_->uuid; }
// These return references without taking the lock, which holds as long as root, friendlyName and
// uuid are written in the constructor alone. A setter for one of them would need a locked copy
// here.
const std::string& FileMediaServer::fileRoot() const { return state_->root; }
const std::string& FileMediaServer::friendlyName() const { return state_->friendlyName; }

// 0 before the engine has started with this server and after it has stopped.
std::uint16_t FileMediaServer::port() const {
    std::lock_guard lock(state_->mutex);
    return state_->port;
}

// Makes one file the served one, in place of any before it. A path that is refused changes
// nothing, so the earlier file stays served.
bool FileMediaServer::serveFile(const std::string& relativePath, std::string address) {
    if (relativePath.size() < 2 || relativePath.front() != '/' || relativePath.find('\0') != std::string::npos)
        return false;
    std::size_t start = 1;
    // Runs once more when the path ends in a slash: for "/a/" the second part starts at 3, the
    // path's size, and is empty, so the path is refused. "/a//b" fails on its empty middle part,
    // and ".." fails wherever it stands.
    while (start <= relativePath.size()) {
        const auto end = std::min(relativePath.find('/', start), relativePath.size());
        const auto part = std::string_view(relativePath).substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    if (relativePath.starts_with("/cvdlna/")) return false;
    const std::string disk = state_->root + relativePath;
    struct stat st {};
    // lstat looks at the entry itself, so a path whose last part is a symbolic link is refused,
    // like a directory or a missing file.
    if (::lstat(disk.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::lock_guard lock(state_->mutex);
    state_->files.clear();
    // The size is the one at this moment and goes into the services' answers; the web server asks
    // for the length again at each request.
    state_->files[relativePath] = {disk, std::move(address), static_cast<std::uint64_t>(st.st_size)};
    ++state_->updateId;
    return true;
}

void FileMediaServer::forgetFiles() {
    std::lock_guard lock(state_->mutex);
    // Nothing was served, so the update id stays: it counts changes that control points can see.
    if (state_->files.empty()) return;
    state_->files.clear();
    ++state_->updateId;
}

std::size_t FileMediaServer::timesFetched(const std::string& relativePath) const {
    std::lock_guard lock(state_->mutex);
    const auto it = state_->fetches.find(relativePath);
    return it == state_->fetches.end() ? 0 : it->second;
}

bool FileMediaServer::isServed(const std::string& relativePath) const {
    std::lock_guard lock(state_->mutex);
    return state_->files.count(relativePath) != 0;
}

// describe expects the lock to be held, as it reads several fields that setters may be changing.
std::string FileMediaServer::description() const {
    std::lock_guard lock(state_->mutex);
    return describe(*state_);
}

// ---------------------------------------------------------------------------------------------
// Searches of the media server. libupnp's SSDP threads hand each search (M-SEARCH) to
// ssdp_handle_device_request, which schedules its answers on libupnp's timer; one scheduled once
// UpnpFinish has ended the timer is never freed, or waits on the ended timer's lock while UpnpFinish
// waits for its thread, for good. The link routes the library's call through
// __wrap_ssdp_handle_device_request (-Wl,--wrap, platform/CMakeLists.txt): the engine's stop
// refuses the searches that come after it began, and waits for those under way before it
// unregisters the device and ends libupnp.

namespace {

// Counts the searches inside libupnp's handler. stopping and underWay change under one lock, so
// after the stop has set the flag the count can only fall.
struct SearchesHandled {
    std::mutex mutex;
    std::condition_variable idle;
    bool stopping = false;
    int underWay = 0;
};

SearchesHandled& searchesHandled() {
    static auto* s = new SearchesHandled;
    return *s;
}

// A search is handled in microseconds; a stop waits this long for one, then goes on.
constexpr std::chrono::seconds kSearchesUnderWayLimit{10};

}  // namespace

extern "C" {
// libupnp 1.8's handler of a search: the parsed request and its sender's address, which the caller
// frees once it returns.
void __real_ssdp_handle_device_request(void* request, void* sender);
void __wrap_ssdp_handle_device_request(void* request, void* sender);
}

// Lets a search through only while the engine is not stopping, and counts it for as long as the
// library handles it.
void __wrap_ssdp_handle_device_request(void* request, void* sender) {
    auto& searches = searchesHandled();
    {
        std::lock_guard lock(searches.mutex);
        if (searches.stopping) return;   // the device is going: no answer
        ++searches.underWay;
    }
    // Called without the lock, so searches can be handled side by side and the stop can set its
    // flag meanwhile.
    __real_ssdp_handle_device_request(request, sender);
    std::lock_guard lock(searches.mutex);
    // The last one out wakes the stop, which waits for the count to reach 0.
    if (--searches.underWay == 0) searches.idle.notify_all();
}

// ---------------------------------------------------------------------------------------------

struct Engine::Impl {
    std::shared_ptr<FileMediaServer> server;
    std::shared_ptr<CtrlPoint> ctrlPoint;
    bool running = false;
};

Engine::Engine() : impl_(std::make_unique<Impl>()) {}

Engine::~Engine() { stop(); }

// Only remembers the server; it is registered with libupnp at the next start.
void Engine::addDevice(std::shared_ptr<FileMediaServer> server) { impl_->server = std::move(server); }

// Takes a server out while the engine may go on running for the control point. One that is not
// this engine's server is ignored.
void Engine::removeDevice(const std::shared_ptr<FileMediaServer>& server) {
    if (impl_->server != server || !server) return;
    auto& s = *server->state();
    int device = -1;
    {
        std::lock_guard lock(s.mutex);
        device = s.device;
        // The handle is taken and cleared in one locked step, so a later stop finds -1 and does
        // not unregister the device again.
        s.device = -1;
    }
    if (device >= 0) UpnpUnRegisterRootDevice(device);
    {
        std::lock_guard lock(global().mutex);
        // The global reference is reset only if it is to this server, as it may belong to another
        // engine's.
        if (global().server == server->state()) global().server.reset();
    }
    impl_->server.reset();
}

void Engine::addCtrlPoint(std::shared_ptr<CtrlPoint> ctrlPoint) { impl_->ctrlPoint = std::move(ctrlPoint); }

bool Engine::isRunning() const { return impl_->running; }

std::string Engine::serverAddress() {
    // libupnp may return null here, when it is not running; the caller gets an empty string then.
    const char* address = UpnpGetServerIpAddress();
    return address ? address : "";
}

std::uint16_t Engine::serverPort() { return UpnpGetServerPort(); }

// Brings libupnp up, then the web server, the global state, the device and the client, in that
// order, since each needs what came before. Returns 0 on success or when running already. A
// failure on the way takes down what was started.
int Engine::start() {
    if (impl_->running) return 0;
    const auto iface = interfaceName();
    if (iface.empty()) return kNoInterface;
    {
        std::lock_guard lock(global().mutex);
        if (global().running) return UPNP_E_INIT;   // one engine per process
    }
    {
        std::lock_guard lock(searchesHandled().mutex);
        searchesHandled().stopping = false;
    }
    // Port 0 leaves the choice to libupnp; UpnpGetServerPort gives the one it took.
    int rc = UpnpInit2(iface.c_str(), 0);
    if (rc != UPNP_E_SUCCESS) {
        // running is not set yet, so stop() would return without doing anything; the library is
        // ended directly.
        UpnpFinish();
        return rc;
    }
    UpnpEnableWebserver(1);
    UpnpVirtualDir_set_GetInfoCallback(webGetInfo);
    UpnpVirtualDir_set_OpenCallback(webOpen);
    UpnpVirtualDir_set_ReadCallback(webRead);
    UpnpVirtualDir_set_WriteCallback(webWrite);
    UpnpVirtualDir_set_SeekCallback(webSeek);
    UpnpVirtualDir_set_CloseCallback(webClose);
    // Every request goes to the callbacks, which answer only for registered paths.
    UpnpAddVirtualDir("/", nullptr, nullptr);
    {
        // Filled in before the device is registered: libupnp reads the description from the given
        // address during registration, and webGetInfo and webOpen find the server through
        // global().
        std::lock_guard lock(global().mutex);
        global().running = true;
        global().server = impl_->server ? impl_->server->state() : nullptr;
        global().ctrlPoint = impl_->ctrlPoint ? impl_->ctrlPoint->state() : nullptr;
    }
    // Set before the registrations, because stop() does nothing while it is false and is what
    // cleans up when one of them fails.
    impl_->running = true;
    if (impl_->server) {
        auto& s = *impl_->server->state();
        {
            std::lock_guard lock(s.mutex);
            // Must come before registration too, or the description libupnp reads would lack the
            // address in the friendly name.
            s.port = UpnpGetServerPort();
        }
        const std::string url = "http://" + serverAddress() + ":" + std::to_string(UpnpGetServerPort()) + kDescriptionPath;
        int device = -1;
        rc = UpnpRegisterRootDevice(url.c_str(), deviceCallback, nullptr, &device);
        if (rc != UPNP_E_SUCCESS) {
            stop();
            return rc;
        }
        {
            std::lock_guard lock(s.mutex);
            s.device = device;
        }
        // The announcement's lifetime in seconds, after which control points may drop a device
        // they have not heard of again.
        UpnpSendAdvertisement(device, 1800);
    }
    if (impl_->ctrlPoint) {
        auto cp = impl_->ctrlPoint->state();
        int client = -1;
        rc = UpnpRegisterClient(clientCallback, nullptr, &client);
        if (rc != UPNP_E_SUCCESS) {
            stop();
            return rc;
        }
        // Locked only after the failure path above, since stop() takes the same mutex. It is held
        // to the end, so the search threads begin once the client and the flags are set.
        std::lock_guard lock(cp->mutex);
        cp->client = client;
        cp->stopping = false;
        cp->exchangesStopped = false;
        // Added at each start, so the criterion is searched for again after a restart, while
        // searches begun through discover are cleared once they have been started.
        if (!cp->searchCriterion.empty()) cp->searches.push_back({cp->searchCriterion, 5, 50});
        for (const auto& search : cp->searches) cp->startSearch(search);
        cp->searches.clear();
    }
    return 0;
}

// Takes everything down in the reverse sense: searches refused, device unregistered, workers and
// search threads ended, client unregistered, then the library. It blocks until the threads have
// ended and must not be called from one of them or from a delegate's callback.
void Engine::stop() {
    if (!impl_->running) return;
    // No search is answered from here on, and those under way have scheduled their answers on
    // libupnp's timer, which UpnpFinish frees, before the device goes.
    {
        auto& searches = searchesHandled();
        std::unique_lock lock(searches.mutex);
        searches.stopping = true;
        // The lock is released while waiting, which the handlers need to count themselves out. If
        // the limit passes the stop goes on and only reports it.
        if (!searches.idle.wait_for(lock, kSearchesUnderWayLimit, [&] { return searches.underWay == 0; }))
            std::fprintf(stderr, "upnp: %d searches still handled after %lld s; the engine stops beside them\n",
                         searches.underWay, static_cast<long long>(kSearchesUnderWayLimit.count()));
    }
    if (impl_->server) {
        auto& s = *impl_->server->state();
        int device = -1;
        {
            std::lock_guard lock(s.mutex);
            device = s.device;
            s.device = -1;
            // With the port back at 0 the description no longer carries an address.
            s.port = 0;
        }
        if (device >= 0) UpnpUnRegisterRootDevice(device);
    }
    if (impl_->ctrlPoint) {
        auto cp = impl_->ctrlPoint->state();
        std::vector<std::thread> threads;
        int client = -1;
        {
            std::lock_guard lock(cp->mutex);
            cp->stopping = true;
            // Swapped out so that they can be joined without the lock, which each of them needs to
            // see stopping and leave.
            threads.swap(cp->searchThreads);
            client = cp->client;
            cp->client = -1;
        }
        cp->wake.notify_all();
        // Before the joins: a search thread may be in dropSilent reading a description, and
        // cancelling that read lets it end now and not at its time cap.
        cp->stopExchanges();
        for (auto& t : threads) t.join();
        if (client >= 0) UpnpUnRegisterClient(client);
    }
    // No lock is held, since callbacks still under way on libupnp's threads may be waiting for
    // global().mutex.
    UpnpFinish();
    {
        std::lock_guard lock(global().mutex);
        global().running = false;
        global().server.reset();
        global().ctrlPoint.reset();
        // Calls without an answer are dropped and their delegates are not told. The transport
        // counts go as well, so transportCommandsSent begins at 0 after a restart.
        global().calls.clear();
        global().transport.clear();
    }
    impl_->running = false;
}

}  // namespace platform::upnp
