// The casting object screens hold: registering it starts the UPnP kit for the first one, destroying
// the last one takes the kit down. It forwards commands to DLNAManager and turns the renderer
// bridge's notifications, which arrive on kit threads, into delegate calls on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/object.h"

namespace platform {
class NotificationCenter;
struct Notification;
}

// One renderer: its unique device name, friendly name and icon address (may be empty).
class DLNAServiceObject : public platform::Object {
public:
    std::string name;
    std::string uuid;
    std::string iconUrl;
};

class DLNAPositionInfo {
public:
    double duration = 0;
    double position = 0;
};

// Load states: 2 the renderer took the media and play was requested; 3 the renderer refused it.
// Playback states: 0 stopped, 1 playing, 2 paused, 3 the play command failed.
// Every operation is optional (the defaults do nothing) and called on the main thread.
class DLNAMediaControllerDelegate {
public:
    virtual ~DLNAMediaControllerDelegate() = default;
    virtual void mediaRenderAdded(const std::shared_ptr<DLNAServiceObject>&) {}
    virtual void mediaRenderRemoved(const std::shared_ptr<DLNAServiceObject>&) {}
    virtual void mediaPositionInfoReceived(const DLNAPositionInfo&) {}
    virtual void mediaPlayerLoadStateDidChange(int) {}
    virtual void mediaPlayerPlaybackStateDidChange(int) {}
    virtual void mediaSeekResultReceived(bool) {}
    virtual void mediaSetVolumeResultReceived(bool) {}
    virtual void mediaGetVolumeReceived(int) {}
};

class DLNAMediaController : public platform::Object, public std::enable_shared_from_this<DLNAMediaController> {
public:
    // Observes the bridge's notifications, then registers with DLNAManager (which starts the kit for
    // the first one). When the kit does not start the object stays unregistered.
    static std::shared_ptr<DLNAMediaController> create();
    ~DLNAMediaController() override;
    DLNAMediaController(const DLNAMediaController&) = delete;
    DLNAMediaController& operator=(const DLNAMediaController&) = delete;

    std::weak_ptr<DLNAMediaControllerDelegate> delegate;
    bool isRegistered() const { return registered_; }

    bool setCurrentMediaRender(const std::shared_ptr<DLNAServiceObject>& renderer);
    std::shared_ptr<DLNAServiceObject> getCurrentMediaRender();
    std::vector<std::shared_ptr<DLNAServiceObject>> getMediaRenderList();
    std::optional<std::string> mediaUrlWithDocument(const std::string& path);
    // False when the media was not handed to a renderer (none chosen).
    bool playMediaWithUrl(const std::string& url, const std::string& fileName, std::int64_t fileSize);
    void play();
    void pause();
    // Stops the renderer; media of this object's still waiting for its answer then starts nothing.
    void stop();
    // Whether the media on the renderer is the one this object sent last (no other object has sent
    // media since).
    bool isCasting() const;
    // stop() when this object's media is still the one on the renderer: a screen that goes away
    // later does not stop a cast another screen started meanwhile.
    void stopIfCasting();
    void refreshRenderer();
    void seekToTime(double seconds);
    void setVolume(int volume);

private:
    DLNAMediaController() = default;
    // `mediaSender`: for a SetAVTransportURI answer, the serial of the object whose media it answers.
    void handle(const platform::Notification& note, std::uint64_t mediaSender);

    std::vector<std::shared_ptr<void>> tokens_;
    bool registered_ = false;
    std::uint64_t serial_ = 0;   // names this object's media to the bridge
    // Media sent and its address not yet answered: playback states heard meanwhile answer commands
    // given before it (another screen's Play or Stop) and are not told to the delegate.
    bool awaitingLoad_ = false;
    // This object's media handed to the renderer whose answers have not come, and how many of the
    // oldest of them a stop given since has ended: their answers play nothing and are not told.
    std::uint32_t mediaUnanswered_ = 0;
    std::uint32_t mediaStopped_ = 0;
};
