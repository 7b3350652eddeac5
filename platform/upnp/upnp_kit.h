// The UPnP kit: a control point that finds media renderers and sends them AVTransport and
// RenderingControl actions, and a file media server whose web server hands out only the files the
// app registers. Built on libupnp, which is one engine per process: one `Engine` runs at a time.
//
// The kit binds to the network interface named by `setInterface`; with none named it does not start,
// so nothing is sent to the multicast group unless someone asks for it.
// Listener calls arrive on the kit's own threads.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::upnp {

// The interface the kit binds to (a system name such as "eth0"); empty: the kit refuses to start.
void setInterface(std::string name);
std::string interfaceName();

// Result codes beside libupnp's own (negative, UPNP_E_...) and the SOAP fault codes renderers send.
constexpr int kSuccess = 0;
constexpr int kNoInterface = -1000;   // no interface named
constexpr int kFailure = -1001;       // the action could not be sent or its answer not read

struct Service {
    std::string type;         // "urn:schemas-upnp-org:service:AVTransport:1"
    std::string id;
    std::string controlUrl;   // absolute
    std::string eventUrl;     // absolute
};

// One device as its description tells it; the addresses resolved against the description address.
struct DeviceData {
    std::string uuid;              // the unique device name, "uuid:..."
    std::string friendlyName;
    std::string deviceType;
    std::string descriptionUrl;
    std::string iconUrl;           // empty when the device has none on its own host and port
    std::vector<Service> services;

    // The first service whose type matches `pattern`; a trailing "*" stands for any version.
    const Service* findServiceByType(std::string_view pattern) const;
};

struct PositionInfo {
    std::string trackDuration;   // "H:MM:SS" as the renderer wrote it
    std::string relTime;
    std::int64_t trackDurationNanos = 0;
    std::int64_t relTimeNanos = 0;
};

struct TransportInfo {
    std::string currentTransportState;
    std::string currentTransportStatus;
    std::string currentSpeed;
    // The device's count of transport commands sent when this was asked: a listener that hears it
    // later compares it with transportCommandsSent() to tell a state from before a newer command.
    std::uint64_t commandsBefore = 0;
};

// "H:MM:SS[.fff]" to nanoseconds; 0 for text that is not a time ("NOT_IMPLEMENTED").
std::int64_t parseTimeNanos(std::string_view text);

class Engine;

// Finds devices: answers to its searches and announcements. Ignores the devices whose UUID it is told.
class CtrlPoint {
public:
    // An empty criterion sends no search of its own on start.
    explicit CtrlPoint(std::string searchCriterion = {});
    ~CtrlPoint();
    CtrlPoint(const CtrlPoint&) = delete;
    CtrlPoint& operator=(const CtrlPoint&) = delete;

    void ignoreUUID(std::string uuid);
    // Starts a repeating search of `target` (empty: "ssdp:all") towards ip:port (the multicast group),
    // the first at once, then every `repeatSeconds`; every search ends when the engine stops.
    void discover(const std::string& ip, int port, const std::string& path, const std::string& target, int mx,
                  double repeatSeconds);

    struct State;
    const std::shared_ptr<State>& state() const { return state_; }

private:
    std::shared_ptr<State> state_;
};

// Told of media renderers found and lost and of the outcome of each action (0: success).
class MediaControllerDelegate {
public:
    virtual ~MediaControllerDelegate() = default;
    virtual bool OnMRAdded(const std::shared_ptr<DeviceData>&) { return true; }
    virtual void OnMRRemoved(const std::shared_ptr<DeviceData>&) {}
    virtual void OnMRStateVariablesChanged(const std::shared_ptr<DeviceData>&) {}
    virtual void OnSetAVTransportURIResult(int, const std::shared_ptr<DeviceData>&) {}
    virtual void OnPlayResult(int, const std::shared_ptr<DeviceData>&) {}
    virtual void OnStopResult(int, const std::shared_ptr<DeviceData>&) {}
    virtual void OnPauseResult(int, const std::shared_ptr<DeviceData>&) {}
    // Without data after a failure.
    virtual void OnGetPositionInfoResult(int, const std::shared_ptr<DeviceData>&, const PositionInfo*) {}
    virtual void OnGetTransportInfoResult(int, const std::shared_ptr<DeviceData>&, const TransportInfo*) {}
    virtual void OnSetVolumeResult(int, const std::shared_ptr<DeviceData>&) {}
    virtual void OnGetVolumeResult(int, const std::shared_ptr<DeviceData>&, const std::string& channel,
                                   std::uint32_t volume) {}
    virtual void OnSeekResult(int, const std::shared_ptr<DeviceData>&) {}
};

// Media renderers on a control point, and their actions. Each action answers at once whether it was
// sent (0); its outcome comes to the delegate.
class MediaController {
public:
    explicit MediaController(std::shared_ptr<CtrlPoint> ctrlPoint);
    virtual ~MediaController();
    MediaController(const MediaController&) = delete;
    MediaController& operator=(const MediaController&) = delete;

    void setDelegate(MediaControllerDelegate* delegate);

    int SetAVTransportURI(const std::shared_ptr<DeviceData>& device, std::uint32_t instance, const std::string& uri,
                          const std::string& metadata);
    int Play(const std::shared_ptr<DeviceData>& device, std::uint32_t instance, const std::string& speed);
    int Pause(const std::shared_ptr<DeviceData>& device, std::uint32_t instance);
    int Stop(const std::shared_ptr<DeviceData>& device, std::uint32_t instance);
    int Seek(const std::shared_ptr<DeviceData>& device, std::uint32_t instance, const std::string& unit,
             const std::string& target);
    int GetPositionInfo(const std::shared_ptr<DeviceData>& device, std::uint32_t instance);
    int GetTransportInfo(const std::shared_ptr<DeviceData>& device, std::uint32_t instance);
    int GetVolume(const std::shared_ptr<DeviceData>& device, std::uint32_t instance, const std::string& channel);
    int SetVolume(const std::shared_ptr<DeviceData>& device, std::uint32_t instance, const std::string& channel,
                  int volume);

    // How many transport commands (SetAVTransportURI, Play, Pause, Stop, Seek) have been given to
    // the device with this UUID.
    std::uint64_t transportCommandsSent(const std::string& uuid) const;

    struct Core;

private:
    std::shared_ptr<CtrlPoint> ctrlPoint_;
    std::shared_ptr<Core> core_;
};

// A media server on a file root. Its web server answers only for the path registered with
// `serveFile` (relative to the root, beginning with "/"), with the media type of its name; every
// other request gets 404. Its ContentDirectory lists that file alone, in the root container "0";
// its ConnectionManager answers what it can serve.
class FileMediaServer {
public:
    FileMediaServer(std::string fileRoot, std::string friendlyName, bool showIp = true, std::string uuid = {},
                    int port = 0);
    ~FileMediaServer();
    FileMediaServer(const FileMediaServer&) = delete;
    FileMediaServer& operator=(const FileMediaServer&) = delete;

    void setManufacturer(std::string value);
    void setManufacturerURL(std::string value);
    void setModelDescription(std::string value);
    void setModelName(std::string value);
    void setModelNumber(std::string value);
    void setModelURL(std::string value);

    const std::string& uuid() const;
    const std::string& fileRoot() const;
    const std::string& friendlyName() const;
    // The web server's port while the engine runs, else 0.
    std::uint16_t port() const;

    // Lets renderers fetch the file at `relativePath` below the root, in place of the one served
    // before: only the file being cast is served and listed. `address` is the one handed out for it,
    // which its listing gives. Refuses (false, the file served before kept) paths that do not begin
    // with "/", hold a ".." or NUL component, or name no regular file.
    bool serveFile(const std::string& relativePath, std::string address = {});
    void forgetFiles();
    bool isServed(const std::string& relativePath) const;
    // How many times a registered file was opened for a renderer.
    std::size_t timesFetched(const std::string& relativePath) const;

    // The device description the server publishes.
    std::string description() const;

    struct State;
    const std::shared_ptr<State>& state() const { return state_; }

private:
    std::shared_ptr<State> state_;
};

// The engine: starts libupnp on the chosen interface with the devices and control points added.
class Engine {
public:
    Engine();
    ~Engine();   // stops
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void addDevice(std::shared_ptr<FileMediaServer> server);
    void removeDevice(const std::shared_ptr<FileMediaServer>& server);
    void addCtrlPoint(std::shared_ptr<CtrlPoint> ctrlPoint);
    // 0 when started, else the failure (kNoInterface, or libupnp's code).
    int start();
    void stop();
    bool isRunning() const;

    // The address and port libupnp serves on while running.
    static std::string serverAddress();
    static std::uint16_t serverPort();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The host's IPv4 addresses other than 0.0.0.0 and 127.0.0.1.
std::vector<std::string> ipv4Addresses();

// Media tables by file name (extension, case ignored).
std::string mimeTypeForFileName(std::string_view fileName);   // "application/octet-stream" when unknown
// "http-get:*:<mime>:<DLNA.ORG_...>" (the DLNA fourth field with extensions on, else "*"); empty for
// an unknown type.
std::string protocolInfoForFileName(std::string_view fileName, bool dlnaExtensions = true);
// "object.item.audioItem.musicTrack", "object.item.videoItem", "object.item.imageItem.photo",
// else "object.item".
std::string upnpClassForMimeType(std::string_view mimeType);

struct MediaResource {
    std::string protocolInfo;
    std::uint64_t size = 0;
    std::string uri;
};

struct MediaItem {
    std::string objectId;
    std::string parentId;
    std::string title;
    std::string upnpClass;
    std::vector<MediaResource> resources;
};

// The item as a DIDL-Lite "item" element (no root).
std::string didlItem(const MediaItem& item);
// The items wrapped in the DIDL-Lite root with the dc, upnp and dlna namespaces.
std::string didlLite(const std::vector<MediaItem>& items);

// A DIDL-Lite document holding one storage folder.
std::string didlLiteContainer(const std::string& id, const std::string& parentId, const std::string& title,
                              std::size_t childCount);
// The protocol info of every audio, video and image type of the tables, comma-separated: what the
// media server can serve.
std::string sourceProtocolInfo();

// Resolves `ref` against the base address (absolute, host-relative or path-relative).
std::string resolveUrl(const std::string& base, const std::string& ref);
// "host:port" of an http address (port 80 when none), empty when it is not one.
std::string hostAndPort(std::string_view url);

}  // namespace platform::upnp
