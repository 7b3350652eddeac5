// The single object through which the client controls DLNA media renderers: the kit's media
// controller and its own listener. It keeps the renderers that offer AVTransport and the chosen one,
// sends the actions to instance 0 of the chosen renderer, and turns every kit callback into a
// notification on the default centre (posted on the kit's thread, with no lock held).
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/upnp/upnp_kit.h"

// Notification names and their keys.
inline constexpr const char* MRAddedNotification = "MRAddedNotification";
inline constexpr const char* MRRemovedNotification = "MRRemovedNotification";
inline constexpr const char* kSetAVTransportURIResultNotification = "SetAVTransportURIResultNotification";
inline constexpr const char* kPlayResultNotification = "PlayResultNotification";
inline constexpr const char* kPauseResultNotification = "PauseResultNotification";
inline constexpr const char* kStopResultNotification = "StopResultNotification";
inline constexpr const char* kSeekResultNotification = "SeekResultNotification";
inline constexpr const char* kSetVolumeResultNotification = "SetVolumeResultNotification";
inline constexpr const char* kGetVolumeResultNotification = "GetVolumeResultNotification";
inline constexpr const char* kGetPositionInfoResultNotification = "GetPositionInfoResultNotification";
// In a play, pause or stop result told from a transport state the renderer was asked for (not from
// the answer to that command): the renderer's transport command count when it was asked.
inline constexpr const char* kTransportCommandsBeforeKey = "TransportCommandsBefore";

class DLNARendererBridge : public platform::upnp::MediaController, public platform::upnp::MediaControllerDelegate {
public:
    using Device = std::shared_ptr<platform::upnp::DeviceData>;

    explicit DLNARendererBridge(std::shared_ptr<platform::upnp::CtrlPoint> ctrlPoint);
    ~DLNARendererBridge() override;

    // Makes the renderer with this UUID current; an empty or unknown UUID leaves none.
    void chooseRenderer(const std::string& uuid);
    // `sender` names who sends the media (0: nobody in particular); its answer is told as that sender's.
    // False when it was not handed to a renderer (none chosen, or the kit refused it): no answer comes.
    bool open(const std::string& url, const std::string& fileName, std::int64_t fileSize, std::uint64_t sender = 0);
    void play();
    void pause();
    void stop();
    void seek(const std::string& target);
    void getVolume();
    void setVolume(int volume);
    void getPositionInfo();
    void getTransportInfo();

    // The table in UUID order, read under the table lock.
    std::vector<Device> renderers() const;
    Device currentRenderer() const;

    // The DIDL-Lite metadata SetAVTransportURI carries for a file; empty when there is no item.
    static std::string metadataFor(const std::string& url, const std::string& fileName, std::int64_t fileSize);

    // While a SetAVTransportURI answer is posted, on the posting thread: the sender of the media it
    // answers (0 when none was named, and outside a post).
    static std::uint64_t answeringSender();

    // Listener.
    bool OnMRAdded(const Device& device) override;
    void OnMRRemoved(const Device& device) override;
    void OnMRStateVariablesChanged(const Device&) override {}
    void OnSetAVTransportURIResult(int res, const Device& device) override;
    void OnPlayResult(int res, const Device& device) override;
    void OnStopResult(int res, const Device& device) override;
    void OnPauseResult(int res, const Device& device) override;
    void OnGetPositionInfoResult(int res, const Device& device, const platform::upnp::PositionInfo* info) override;
    void OnGetTransportInfoResult(int res, const Device& device, const platform::upnp::TransportInfo* info) override;
    void OnSetVolumeResult(int res, const Device& device) override;
    void OnGetVolumeResult(int res, const Device& device, const std::string& channel, std::uint32_t volume) override;
    void OnSeekResult(int res, const Device& device) override;

private:
    // The current renderer, or none with the console line written.
    Device target() const;

    mutable std::mutex tableLock_;
    std::map<std::string, Device> table_;
    mutable std::mutex selectionLock_;
    Device current_;
    // The senders of the media sent and not yet answered, per renderer UUID, in the order sent: a
    // renderer's transport commands are answered in that order.
    std::mutex sendersLock_;
    std::map<std::string, std::deque<std::uint64_t>> mediaSenders_;
};
