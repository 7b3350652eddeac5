/*
 * Acts as a UPnP media renderer on the network without playing anything, so that a control point
 * can be driven through chosen answers and failures. One thread answers SSDP searches, an HTTP
 * server hands out the device description and takes SOAP actions, and Play starts a thread that
 * downloads the current URI. These threads and the public methods meet in one shared State, whose
 * mutex guards the transport values, the scripted faults and the records of what was received.
 * start() brings up HTTP before SSDP, because the announcements carry the HTTP port; stop() takes
 * them down in the order its joins need.
 */
#include "dlna_renderer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include "platform/net/url_parts.h"

namespace emu {

namespace {

constexpr const char* kGroup = "239.255.255.250";
constexpr int kSsdpPort = 1900;

// Moves the calling thread, and no other, into the network namespace at path, and never moves it
// back. Callers therefore run it on a thread of their own, before opening sockets there; threads
// started from that one inherit the namespace. An empty path keeps the current namespace and
// counts as success.
bool enterNamespace(const std::string& path, std::string* error) {
    if (path.empty()) return true;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = "open " + path + ": " + std::strerror(errno);
        return false;
    }
    const int rc = ::setns(fd, CLONE_NEWNET);
    // close() may overwrite errno, so the result of setns is kept for the message.
    const int saved = errno;
    ::close(fd);
    if (rc != 0 && error) *error = "setns " + path + ": " + std::strerror(saved);
    return rc == 0;
}

std::string lowercase(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Finds a header whatever its case and returns its value without surrounding spaces, or an empty
// string if it is absent. The leading newline in the key ties the match to the start of a line:
// for "ST" the key is "\nst:", which finds "ST: ssdp:all" but not the end of "HOST:".
std::string headerValue(const std::string& message, const std::string& name) {
    const auto lower = lowercase(message);
    const auto key = "\n" + lowercase(name) + ":";
    const auto at = lower.find(key);
    if (at == std::string::npos) return {};
    // Lowercasing works byte by byte and keeps the length, so an offset found in the lowered copy
    // also fits the original, whose case the value keeps.
    auto start = at + key.size();
    auto end = message.find_first_of("\r\n", start);
    auto value = message.substr(start, end == std::string::npos ? std::string::npos : end - start);
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\r')) value.pop_back();
    return value;
}

// Works through the input one character at a time, so the ampersands it writes are not escaped
// again: "a&b<c" becomes "a&amp;b&lt;c". Quotes stay as they are, which suits element text but not
// attribute values.
std::string escapeXml(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

constexpr const char* kDeviceType = "urn:schemas-upnp-org:device:MediaRenderer:1";
constexpr const char* kAVT = "urn:schemas-upnp-org:service:AVTransport:1";
constexpr const char* kRC = "urn:schemas-upnp-org:service:RenderingControl:1";

// One service description for both services; its action list and state table are empty, so a
// control point learns no actions from it.
constexpr const char* kScpd =
    "<?xml version=\"1.0\"?><scpd xmlns=\"urn:schemas-upnp-org:service-1-0\"><specVersion><major>1</major>"
    "<minor>0</minor></specVersion><actionList/><serviceStateTable/></scpd>";

}  // namespace

// Everything the threads share. The mutex guards the fields from transportState down to
// heldAnswers, and fetchThreads while the server runs. The port and the sockets are instead
// written by a starting thread before it fulfils its promise, and start() reads on only after
// that.
struct DlnaRenderer::State {
    DlnaRendererOptions options;
    mutable std::mutex mutex;
    std::atomic<bool> running{false};
    int port = 0;
    int ssdpSocket = -1;
    int sendSocket = -1;
    std::thread ssdpThread;
    std::thread httpThread;
    // Finished downloads stay here until stop() joins them, since destroying a joinable
    // std::thread ends the program.
    std::vector<std::thread> fetchThreads;
    httplib::Server http;

    std::string transportState = "NO_MEDIA_PRESENT";
    std::string transportStatus = "OK";   // "ERROR_OCCURRED" after a fetch that failed
    std::string trackDuration = "0:00:00";
    std::string relTime = "0:00:00";
    int volume = 50;
    std::string currentUri;
    // Action name to UPnP error code; an entry is used up by the next such action.
    std::map<std::string, int> faults;
    std::set<std::string> endless;   // actions whose next answer never ends
    std::vector<DlnaAction> actions;
    std::size_t searches = 0;
    std::size_t icons = 0;
    // Empty until a first download has ended, then the one that ended last, which need not be the
    // one started last.
    std::optional<Fetch> fetch;
    std::string heldAction;   // answers to this action wait until released
    std::size_t heldAnswers = 0;
    std::condition_variable released;

    // Clearing the name makes the wait condition in control() true for the answers held under it;
    // notify_all is needed because several requests may be waiting at once.
    void releaseAnswers() {
        {
            std::lock_guard lock(mutex);
            heldAction.clear();
        }
        released.notify_all();
    }

    // The port is 0 until start() has bound the HTTP server, so the address is of use only after
    // that.
    std::string location() const {
        return "http://" + options.address + ":" + std::to_string(port) + "/description.xml";
    }

    std::string description() const {
        std::string services;
        // This option changes only what the description lists; the control path for AVTransport is
        // answered either way.
        if (options.avTransport)
            services += std::string("<service><serviceType>") + kAVT +
                        "</serviceType><serviceId>urn:upnp-org:serviceId:AVTransport</serviceId>"
                        "<SCPDURL>/scpd/avt.xml</SCPDURL><controlURL>/control/AVTransport</controlURL>"
                        "<eventSubURL>/event/AVTransport</eventSubURL></service>";
        services += std::string("<service><serviceType>") + kRC +
                    "</serviceType><serviceId>urn:upnp-org:serviceId:RenderingControl</serviceId>"
                    "<SCPDURL>/scpd/rc.xml</SCPDURL><controlURL>/control/RenderingControl</controlURL>"
                    "<eventSubURL>/event/RenderingControl</eventSubURL></service>";
        std::string icon;
        if (!options.iconUrl.empty())
            icon = "<iconList><icon><mimetype>image/png</mimetype><width>48</width><height>48</height>"
                   "<depth>24</depth><url>" + escapeXml(options.iconUrl) + "</url></icon></iconList>";
        // The uuid goes in exactly as the options give it, here and in the SSDP messages, so a
        // "uuid:" prefix has to be part of the option already.
        return std::string("<?xml version=\"1.0\"?><root xmlns=\"urn:schemas-upnp-org:device-1-0\"><specVersion>"
                           "<major>1</major><minor>0</minor></specVersion><device><deviceType>") +
               kDeviceType + "</deviceType><friendlyName>" + escapeXml(options.friendlyName) +
               "</friendlyName><manufacturer>emu</manufacturer><modelName>Scripted renderer</modelName><UDN>" +
               options.uuid + "</UDN>" + icon + "<serviceList>" + services + "</serviceList></device></root>";
    }

    // Multicasts one message for the root device, one for the uuid and one for the device type.
    // Without a sending socket, before start() or after stop(), it does nothing.
    void sendNotify(const char* nts) {
        if (sendSocket < 0) return;
        const std::vector<std::pair<std::string, std::string>> targets = {
            {"upnp:rootdevice", options.uuid + "::upnp:rootdevice"},
            {options.uuid, options.uuid},
            {kDeviceType, options.uuid + "::" + kDeviceType},
        };
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(kSsdpPort);
        inet_pton(AF_INET, kGroup, &to.sin_addr);
        for (const auto& [nt, usn] : targets) {
            std::string message = "NOTIFY * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nCACHE-CONTROL: max-age=1800\r\n"
                                  "LOCATION: " + location() + "\r\nNT: " + nt + "\r\nNTS: " + nts +
                                  "\r\nSERVER: Linux/1 UPnP/1.0 emu/1\r\nUSN: " + usn + "\r\n\r\n";
            ::sendto(sendSocket, message.data(), message.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        }
    }

    void answerSearch(const std::string& message, const sockaddr_in& from) {
        // The group also carries the NOTIFY messages of devices, this one included; they are
        // dropped here.
        if (message.rfind("M-SEARCH", 0) != 0) return;
        const auto st = headerValue(message, "ST");
        // A search for "ssdp:all" gets two answers, root device and device type; a search for one
        // exact target gets one, and an unknown target gets silence.
        std::vector<std::pair<std::string, std::string>> answers;
        if (st == "ssdp:all" || st == "upnp:rootdevice") answers.push_back({"upnp:rootdevice", options.uuid + "::upnp:rootdevice"});
        if (st == "ssdp:all" || st == kDeviceType || st == "urn:schemas-upnp-org:device:MediaRenderer:1")
            answers.push_back({kDeviceType, options.uuid + "::" + kDeviceType});
        if (st == options.uuid) answers.push_back({options.uuid, options.uuid});
        if (answers.empty()) return;
        {
            // Counts the search once however many answers it gets, and before sending, so whoever
            // receives a reply already finds it in the count.
            std::lock_guard lock(mutex);
            ++searches;
        }
        for (const auto& [target, usn] : answers) {
            const std::string reply = "HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=1800\r\nEXT:\r\nLOCATION: " + location() +
                                      "\r\nSERVER: Linux/1 UPnP/1.0 emu/1\r\nST: " + target + "\r\nUSN: " + usn + "\r\n\r\n";
            ::sendto(sendSocket, reply.data(), reply.size(), 0, reinterpret_cast<const sockaddr*>(&from), sizeof from);
        }
    }

    // Called by control() with the mutex held, which protects fetchThreads. The download runs on
    // its own thread and takes the mutex only at the end, so the Play answer does not wait for it.
    void fetchUri(const std::string& uri) {
        fetchThreads.emplace_back([this, uri] {
            Fetch result;
            result.url = uri;
            if (enterNamespace(options.netnsPath, nullptr)) {
                // A URI that does not parse or has another scheme is not requested, but a result
                // with its url is still recorded below.
                if (const auto parts = platform::url::parse(uri); parts && (parts->scheme == "http" || parts->scheme == "https")) {
                    httplib::Client client(parts->origin());
                    client.set_connection_timeout(5);
                    client.set_read_timeout(10);
                    if (auto res = client.Get(parts->pathAndQuery())) {
                        result.status = res->status;
                        result.body = res->body;
                    }
                }
            }
            // Locked only after the network work, so other actions are answered during a slow
            // download. A status of 404 counts as failed, while 206 or a redirect such as 302 does
            // not.
            std::lock_guard lock(mutex);
            // A renderer that cannot fetch the media stops and says so in its transport status, unless
            // it was given another address or command meanwhile.
            if ((result.status == 0 || result.status >= 400) && currentUri == uri && transportState == "PLAYING") {
                transportState = "STOPPED";
                transportStatus = "ERROR_OCCURRED";
            }
            fetch = std::move(result);
        });
    }

    // Answers one SOAP action.
    void control(const httplib::Request& req, httplib::Response& res) {
        DlnaAction action;
        auto soapAction = req.get_header_value("SOAPACTION");
        soapAction.erase(std::remove(soapAction.begin(), soapAction.end(), '"'), soapAction.end());
        // The header "urn:schemas-upnp-org:service:AVTransport:1#Play" gives "Play". Without a
        // '#', find returns npos, npos + 1 wraps to 0 and the whole text becomes the name.
        action.name = soapAction.substr(soapAction.find('#') + 1);
        // A body that is not well-formed leaves the arguments empty; the action is still recorded
        // and answered. XML_PARSE_NONET keeps the parser from loading anything over the network.
        if (xmlDocPtr doc = xmlReadMemory(req.body.data(), static_cast<int>(req.body.size()), nullptr, nullptr,
                                          XML_PARSE_NONET | XML_PARSE_NOBLANKS)) {
            // Steps to the first child where there is one, otherwise to the next sibling, and
            // never back up: Envelope, Body, then the action. libxml2 keeps the prefix out of the
            // name, so "u:Play" matches "Play".
            for (xmlNode* n = xmlDocGetRootElement(doc); n != nullptr;) {
                if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST action.name.c_str()) == 0) {
                    for (xmlNode* arg = n->children; arg; arg = arg->next) {
                        if (arg->type != XML_ELEMENT_NODE) continue;
                        // xmlNodeGetContent returns a new string that the caller must free, hence
                        // the copy into args first.
                        xmlChar* text = xmlNodeGetContent(arg);
                        action.args[reinterpret_cast<const char*>(arg->name)] = text ? reinterpret_cast<char*>(text) : "";
                        xmlFree(text);
                    }
                    break;
                }
                n = n->children ? n->children : n->next;
            }
            xmlFreeDoc(doc);
        }
        // The answer must name the service it comes from; the request path tells which, with
        // RenderingControl for any path without "AVTransport".
        const std::string serviceType = req.path.find("AVTransport") != std::string::npos ? kAVT : kRC;
        std::string out;
        std::unique_lock lock(mutex);
        // Recorded before the faults are looked at, so an action that is made to fail is in the
        // list too. The list holds a copy, which the argument lookups below do not change.
        actions.push_back(action);
        if (const auto fault = faults.find(action.name); fault != faults.end()) {
            const int code = fault->second;
            // Removed on use: after failNext("Play", 701) the next Play answers 500 with error
            // code 701 and the one after it succeeds. An endless answer set for the same action
            // stays waiting for that later call.
            faults.erase(fault);
            res.status = 500;
            res.set_content(
                "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body><s:Fault><faultcode>s:Client"
                "</faultcode><faultstring>UPnPError</faultstring><detail><UPnPError xmlns=\"urn:schemas-upnp-org:control-1-0\">"
                "<errorCode>" + std::to_string(code) + "</errorCode><errorDescription>Scripted</errorDescription>"
                "</UPnPError></detail></s:Fault></s:Body></s:Envelope>",
                "text/xml; charset=\"utf-8\"");
            return;
        }
        if (endless.erase(action.name) != 0) {
            // The provider never marks the content as done, so blocks of 64 << 10 = 65536 spaces
            // follow one another until a write fails, for example because the client hung up. It
            // runs after control() has returned and released the mutex, so other actions go on
            // meanwhile.
            res.set_chunked_content_provider("text/xml; charset=\"utf-8\"", [](std::size_t, httplib::DataSink& sink) {
                static const std::string block(64 << 10, ' ');
                return sink.write(block.data(), block.size());
            });
            return;
        }
        if (action.name == "SetAVTransportURI") {
            // Setting a URI only stores it and resets the state; the download waits for Play. A
            // missing argument reads as empty.
            currentUri = action.args["CurrentURI"];
            transportState = "STOPPED";
            transportStatus = "OK";
        } else if (action.name == "Play") {
            transportState = "PLAYING";
            transportStatus = "OK";
            // With no URI the state still becomes PLAYING. Each further Play with a URI downloads
            // it again.
            if (!currentUri.empty()) fetchUri(currentUri);
        } else if (action.name == "Pause") {
            transportState = "PAUSED_PLAYBACK";
        } else if (action.name == "Stop") {
            transportState = "STOPPED";
            transportStatus = "OK";
        } else if (action.name == "GetVolume") {
            out = "<CurrentVolume>" + std::to_string(volume) + "</CurrentVolume>";
        } else if (action.name == "SetVolume") {
            // atoi turns a missing or non-numeric value into 0.
            volume = std::atoi(action.args["DesiredVolume"].c_str());
        } else if (action.name == "GetPositionInfo") {
            out = "<Track>1</Track><TrackDuration>" + trackDuration + "</TrackDuration><TrackMetaData></TrackMetaData>"
                  "<TrackURI>" + escapeXml(currentUri) + "</TrackURI><RelTime>" + relTime + "</RelTime><AbsTime>" +
                  relTime + "</AbsTime><RelCount>0</RelCount><AbsCount>0</AbsCount>";
        } else if (action.name == "GetTransportInfo") {
            out = "<CurrentTransportState>" + transportState +
                  "</CurrentTransportState><CurrentTransportStatus>" + transportStatus +
                  "</CurrentTransportStatus><CurrentSpeed>1</CurrentSpeed>";
        }
        // An action that no branch handles also gets a success answer, with nothing inside its
        // response element.
        res.set_content("<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                        "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body><u:" + action.name +
                            "Response xmlns:u=\"" + serviceType + "\">" + out + "</u:" + action.name +
                            "Response></s:Body></s:Envelope>",
                        "text/xml; charset=\"utf-8\"");
        // A held answer tells the state at its arrival, sent once released.
        if (action.name == heldAction) {
            // Counted before waiting, so a caller that sees heldAnswers() rise knows the request
            // has arrived and its effect on the state is done.
            ++heldAnswers;
            // The wait gives up the mutex, so other actions and the setters carry on while this
            // request occupies a server thread.
            released.wait(lock, [&] { return heldAction != action.name; });
        }
    }
};

DlnaRenderer::DlnaRenderer(DlnaRendererOptions options) : state_(std::make_shared<State>()) {
    state_->options = std::move(options);
}

DlnaRenderer::~DlnaRenderer() { stop(true); }

// Returns true at once if already running. Otherwise each of the two threads reports through a
// promise, an empty string for success or the reason for failure, so start() returns only when
// both are ready or one has failed.
bool DlnaRenderer::start(std::string* error) {
    auto& s = *state_;
    if (s.running) return true;
    s.http.Get("/description.xml", [&s](const httplib::Request&, httplib::Response& res) {
        res.set_content(s.description(), "text/xml; charset=\"utf-8\"");
    });
    // Counts requests to this path only; the icon address in the description comes from the
    // options and has to lead here for the count to rise.
    s.http.Get("/icon.png", [&s](const httplib::Request&, httplib::Response& res) {
        {
            std::lock_guard lock(s.mutex);
            ++s.icons;
        }
        static const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        // The length is passed explicitly because the array has no terminating zero.
        res.set_content(std::string(reinterpret_cast<const char*>(png), sizeof png), "image/png");
    });
    s.http.Get(R"(/scpd/.*)", [](const httplib::Request&, httplib::Response& res) { res.set_content(kScpd, "text/xml"); });
    s.http.Post(R"(/control/.*)", [&s](const httplib::Request& req, httplib::Response& res) { s.control(req, res); });
    s.http.Post(R"(/event/.*)", [](const httplib::Request&, httplib::Response& res) { res.status = 412; });

    // The HTTP server: bound inside the far namespace, then listening on its own thread.
    std::promise<std::string> bound;
    auto boundResult = bound.get_future();
    s.httpThread = std::thread([&s, &bound] {
        std::string why;
        if (!enterNamespace(s.options.netnsPath, &why)) {
            bound.set_value(why);
            return;
        }
        // The system picks a free port. It is stored before the promise is fulfilled, so
        // location() is right by the time start() goes on.
        s.port = s.http.bind_to_any_port(s.options.address);
        if (s.port <= 0) {
            bound.set_value("bind " + s.options.address + " failed");
            return;
        }
        bound.set_value({});
        s.http.listen_after_bind();
    });
    if (auto why = boundResult.get(); !why.empty()) {
        // The thread has already returned without listening, and no SSDP thread or socket exists
        // yet, so a join is all the cleanup needed.
        s.httpThread.join();
        if (error) *error = why;
        return false;
    }

    // SSDP: a receiving socket on the group and a sending one on the renderer's address.
    std::promise<std::string> ready;
    auto readyResult = ready.get_future();
    // Set before the thread starts, because its loop tests the flag and would end at once on
    // false.
    s.running = true;
    s.ssdpThread = std::thread([&s, &ready] {
        std::string why;
        if (!enterNamespace(s.options.netnsPath, &why)) {
            ready.set_value(why);
            return;
        }
        in_addr local{};
        inet_pton(AF_INET, s.options.address.c_str(), &local);
        s.ssdpSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        int yes = 1;
        ::setsockopt(s.ssdpSocket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // Bound to the SSDP port on all local addresses, while the group is joined only on the
        // interface that has the renderer's address. SO_REUSEADDR, set before bind, lets other
        // SSDP programs on the host share the port.
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_port = htons(kSsdpPort);
        ip_mreq group{};
        inet_pton(AF_INET, kGroup, &group.imr_multiaddr);
        group.imr_interface = local;
        if (::bind(s.ssdpSocket, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0 ||
            ::setsockopt(s.ssdpSocket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &group, sizeof group) != 0) {
            ready.set_value(std::string("ssdp socket: ") + std::strerror(errno));
            return;
        }
        // A second socket, bound to the renderer's address on a free port, makes that address the
        // source of replies and notifications. IP_MULTICAST_IF sends the multicast out through the
        // same interface.
        s.sendSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in self{};
        self.sin_family = AF_INET;
        self.sin_addr = local;
        ::bind(s.sendSocket, reinterpret_cast<sockaddr*>(&self), sizeof self);
        ::setsockopt(s.sendSocket, IPPROTO_IP, IP_MULTICAST_IF, &local, sizeof local);
        ready.set_value({});
        char buffer[2048];
        while (s.running) {
            // The 50 ms timeout bounds how long the loop can miss a cleared running flag, and so
            // how long stop() waits for this thread.
            pollfd p{s.ssdpSocket, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            const auto n = ::recvfrom(s.ssdpSocket, buffer, sizeof buffer - 1, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (n <= 0) continue;
            s.answerSearch(std::string(buffer, static_cast<std::size_t>(n)), from);
        }
    });
    if (auto why = readyResult.get(); !why.empty()) {
        if (error) *error = why;
        // Frees the HTTP server and any socket already opened; no byebye, since nothing has been
        // announced.
        stop(false);
        return false;
    }
    // Only now are both the port and the sending socket in place, which sendNotify() needs.
    announce();
    return true;
}

// Shuts down in dependency order and can be called again without effect on what is already gone.
// With byebyeFirst false the renderer leaves the network without a word.
void DlnaRenderer::stop(bool byebyeFirst) {
    auto& s = *state_;
    // Searches go unanswered before the byebye is sent, so no answer follows it and brings the
    // renderer back to a control point that has dropped it.
    const bool wasRunning = s.running.exchange(false);
    if (s.ssdpThread.joinable()) s.ssdpThread.join();
    if (byebyeFirst && wasRunning) byebye();
    // Must come before the HTTP thread is joined: a request still held in control() would keep a
    // server thread busy and the join would never return.
    s.releaseAnswers();
    s.http.stop();
    if (s.httpThread.joinable()) s.httpThread.join();
    std::vector<std::thread> fetches;
    {
        // With the server gone, no action can add another download. The threads are moved out
        // under the lock but joined after it, since each needs the mutex to store its result;
        // joining with it held would deadlock.
        std::lock_guard lock(s.mutex);
        fetches.swap(s.fetchThreads);
    }
    for (auto& t : fetches) t.join();
    // Closed last, because the byebye above still needs the sending socket. The -1 keeps a second
    // stop() from closing the descriptors again and makes sendNotify() return early.
    if (s.ssdpSocket >= 0) ::close(s.ssdpSocket);
    if (s.sendSocket >= 0) ::close(s.sendSocket);
    s.ssdpSocket = s.sendSocket = -1;
}

void DlnaRenderer::announce() { state_->sendNotify("ssdp:alive"); }
void DlnaRenderer::byebye() { state_->sendNotify("ssdp:byebye"); }
std::string DlnaRenderer::location() const { return state_->location(); }
const DlnaRendererOptions& DlnaRenderer::options() const { return state_->options; }

// Holds one action name at a time, and a new call replaces the last one and restarts the count.
// Answers already sent are not affected.
void DlnaRenderer::holdAnswers(std::string action) {
    std::lock_guard lock(state_->mutex);
    state_->heldAction = std::move(action);
    state_->heldAnswers = 0;
}
void DlnaRenderer::releaseAnswers() { state_->releaseAnswers(); }
std::size_t DlnaRenderer::heldAnswers() const {
    std::lock_guard lock(state_->mutex);
    return state_->heldAnswers;
}

// Sets the state alone; transport status and URI stay. With anything but "PLAYING" here, a
// download that fails later no longer changes the state.
void DlnaRenderer::setTransportState(std::string state) {
    std::lock_guard lock(state_->mutex);
    state_->transportState = std::move(state);
}
void DlnaRenderer::setPosition(std::string trackDuration, std::string relTime) {
    std::lock_guard lock(state_->mutex);
    state_->trackDuration = std::move(trackDuration);
    state_->relTime = std::move(relTime);
}
void DlnaRenderer::setVolume(int volume) {
    std::lock_guard lock(state_->mutex);
    state_->volume = volume;
}
int DlnaRenderer::volume() const {
    std::lock_guard lock(state_->mutex);
    return state_->volume;
}
// A second call for the same action before it arrives replaces the code; it does not queue a
// second failure.
void DlnaRenderer::failNext(const std::string& action, int code) {
    std::lock_guard lock(state_->mutex);
    state_->faults[action] = code;
}
void DlnaRenderer::answerWithoutEnd(const std::string& action) {
    std::lock_guard lock(state_->mutex);
    state_->endless.insert(action);
}
// Returns a copy in order of arrival, which the caller can read without the lock while new actions
// come in.
std::vector<DlnaAction> DlnaRenderer::actions() const {
    std::lock_guard lock(state_->mutex);
    return state_->actions;
}
std::vector<DlnaAction> DlnaRenderer::actionsNamed(const std::string& name) const {
    std::vector<DlnaAction> out;
    // Takes no lock itself: actions() does, and std::mutex must not be locked twice by one thread.
    for (auto& a : actions())
        if (a.name == name) out.push_back(a);
    return out;
}
void DlnaRenderer::clearActions() {
    std::lock_guard lock(state_->mutex);
    state_->actions.clear();
}
std::size_t DlnaRenderer::searchesAnswered() const {
    std::lock_guard lock(state_->mutex);
    return state_->searches;
}
std::size_t DlnaRenderer::iconFetches() const {
    std::lock_guard lock(state_->mutex);
    return state_->icons;
}
// Empty until a download has ended; failed ones are reported too, and clearActions() does not
// reset it.
std::optional<DlnaRenderer::Fetch> DlnaRenderer::lastFetch() const {
    std::lock_guard lock(state_->mutex);
    return state_->fetch;
}

}  // namespace emu
