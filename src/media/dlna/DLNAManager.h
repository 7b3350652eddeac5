// Owns the UPnP kit for the whole process: starts it when the first casting object registers and
// tears it down when the last one goes, publishes the client's media server, lists and selects
// renderers, forwards playback commands to the renderer bridge and polls the chosen renderer every
// 0.5 s while a cast is under way. Main thread, except the teardown, which runs on the kit's serial
// queue; a start waits for a teardown under way.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class DLNAMediaController;
class DLNAServiceObject;
class DLNARendererBridge;

namespace platform {
class DispatchQueue;
class Timer;
namespace upnp {
class CtrlPoint;
class Engine;
class FileMediaServer;
}
}

class DLNAManager {
public:
    static DLNAManager& instance();

    std::uint64_t deviceKey(const DLNAMediaController* device) const;
    bool addDevice(const DLNAMediaController* device);
    bool removeDevice(const DLNAMediaController* device);
    // The end of a casting object that addDevice refused: stops the poll when none is registered.
    void releaseDevice(const DLNAMediaController* device);
    void createTimer();
    void cancelTimer();
    bool openUPnPDevice();
    bool startingUPnP();
    void closeUPnP();
    void deleteAll();

    static std::string URLEncode(const std::string& text);
    std::optional<std::string> mediaUrlWithDocument(const std::string& path);
    std::vector<std::shared_ptr<DLNAServiceObject>> mediaRenderList();
    bool setCurrentMediaRender(const std::shared_ptr<DLNAServiceObject>& renderer);
    std::shared_ptr<DLNAServiceObject> getCurrentMediaRender();
    // `sender` names the casting object whose media it is (0: none). False when the media was not
    // handed to a renderer (none chosen): no answer comes for it.
    bool playMediaWithUrl(const std::string& url, const std::string& fileName, std::int64_t fileSize,
                          std::uint64_t sender = 0);
    bool mediaRenderer_Play();
    bool mediaRenderer_Pause();
    bool mediaRenderer_Stop();
    bool refreshRenderer();
    bool seekToTime(double seconds);
    bool mediaRenderer_setVolume(int volume);
    void updateInfoTime();
    // Transport commands given to the renderer with this UUID so far (0 with the kit stopped).
    std::uint64_t transportCommandsSent(const std::string& uuid) const;

    // Whether the poll timer runs, whether the kit runs, and the media server's UUID (empty when none).
    bool isPolling() const;
    bool isKitRunning() const;
    std::string mediaServerUUID() const;
    std::shared_ptr<platform::upnp::FileMediaServer> mediaServer() const;
    // Blocks until the kit's queue has run what was handed to it (a teardown under way).
    void waitForKitQueue();

private:
    DLNAManager();
    std::shared_ptr<DLNARendererBridge> bridge() const;
    // The cast's addresses end (the cast stopped, the user signed out): the media server serves
    // nothing any more, and the service is told to end the cloud address handed to the renderer
    // when `tellService` (a sign-out has ended it already with the session).
    void endServedFile(bool tellService);
    // Asks the service to end the cloud address cast last, if any.
    void endCloudAddress();

    std::map<std::uint64_t, std::uint64_t> dlnaDevice;
    std::shared_ptr<platform::Timer> timer_;
    std::shared_ptr<platform::DispatchQueue> kitQueue_;
    std::string servedUrl_;   // the address the media server serves the cast file at (main thread)
    std::string cloudUrl_;    // the service's address the renderer was handed for the cast (main thread)
    std::shared_ptr<void> signOutObserver_;

    mutable std::mutex kitMutex_;   // guards the kit objects below
    std::unique_ptr<platform::upnp::Engine> engine_;
    std::shared_ptr<platform::upnp::CtrlPoint> ctrlPoint_;
    std::shared_ptr<DLNARendererBridge> bridge_;
    std::shared_ptr<platform::upnp::FileMediaServer> mediaServer_;
};
