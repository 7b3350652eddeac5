/*
 * Sends playback commands to one chosen media renderer and turns the kit's callbacks into
 * notifications. Renderers enter a table when they are found and leave it when they go; choosing
 * one copies its entry into the current slot, which the public commands read through target().
 * Sending media also queues the sender's serial under the renderer's UUID, and an answer takes the
 * oldest serial there, so answers have to arrive in the order of sending. Play, pause and stop
 * results have two sources, the answer to a command and a polled transport state. Locks are
 * released before anything is sent or posted.
 */
#include "DLNARendererBridge.h"

#include <cstdio>
#include <optional>
#include <strings.h>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"

namespace {

// The code a failed play is posted with when the renderer reports its error only in the transport
// status (UPnP's "Transition not available", the nearest action error).
constexpr int kTransportErrorCode = 701;
// Compared with an incoming Play answer, while kTransportErrorCode is only put into an outgoing
// result. An error status found by a poll is posted directly and does not pass through the check
// in OnPlayResult().
constexpr int kTransitionNotAvailable = 701;

// The flush makes the line appear at once even when stdout is a pipe or a file, which the C
// library buffers in blocks.
void consoleLine(const char* text) {
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// `commandsBefore`: for a state asked by a poll, the renderer's transport command count when it was asked.
void postResult(const char* name, const DLNARendererBridge::Device& device, int res,
                std::optional<std::uint64_t> commandsBefore = std::nullopt) {
    // The result is stored under the renderer's UUID and not under a fixed name, so a receiver
    // needs the UUID to find it. A null device gives an empty key.
    platform::Dictionary info;
    info.set(device ? device->uuid : std::string(), platform::Value(static_cast<std::int64_t>(res)));
    // Tests the optional and not the number, so a count of 0 is written too. A missing entry marks
    // the answer to a command.
    if (commandsBefore)
        info.set(kTransportCommandsBeforeKey, platform::Value(static_cast<std::int64_t>(*commandsBefore)));
    platform::NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
}

// Needs a real device, as it is used without a test. The icon key is left out when there is no
// address, so receivers must cope with its absence.
platform::Dictionary rendererInfo(const DLNARendererBridge::Device& device) {
    platform::Dictionary info;
    info.set("RendererFriendlyName", device->friendlyName.empty() ? std::string("unKnown Device") : device->friendlyName);
    info.set("RendererUUID", device->uuid);
    if (!device->iconUrl.empty()) info.set("RendererIconUrl", device->iconUrl);
    return info;
}

// `format` goes to printf as it stands, so it must hold exactly one int conversion.
void logResult(const char* format, int res) {
    std::printf(format, res);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

DLNARendererBridge::DLNARendererBridge(std::shared_ptr<platform::upnp::CtrlPoint> ctrlPoint)
    : platform::upnp::MediaController(std::move(ctrlPoint)) {
    setDelegate(this);
}

// Unhooks the listener while this part of the object still exists: the base class is destroyed
// after it and would otherwise still refer to it.
DLNARendererBridge::~DLNARendererBridge() { setDelegate(nullptr); }

void DLNARendererBridge::chooseRenderer(const std::string& uuid) {
    Device found;
    if (!uuid.empty()) {
        std::lock_guard lock(tableLock_);
        const auto it = table_.find(uuid);
        if (it != table_.end()) found = it->second;
    }
    // The table lock is already released here. No method of this class holds both locks, so there
    // is no order between them to keep.
    std::lock_guard lock(selectionLock_);
    current_ = std::move(found);
}

// Returns a shared copy, so the device stays alive through the send even when OnMRRemoved() clears
// the choice meanwhile.
DLNARendererBridge::Device DLNARendererBridge::target() const {
    Device device;
    {
        std::lock_guard lock(selectionLock_);
        device = current_;
    }
    if (!device) consoleLine("No renderer selected, select one with setmr");
    return device;
}

// For "/Movies/a.mp4" the title is "a", the object id "0/Movies/a.mp4" and the parent id
// "0/Movies"; for "/a.mp4" or "a.mp4" the parent is "0". When the result is empty, open() still
// sends the address, just without metadata.
std::string DLNARendererBridge::metadataFor(const std::string& url, const std::string& fileName, std::int64_t fileSize) {
    const auto slash = fileName.rfind('/');
    std::string title = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    // Cuts at the last dot: "a.b.mp4" becomes "a.b", while ".mp4" leaves no title and so gives no
    // metadata.
    if (const auto dot = title.rfind('.'); dot != std::string::npos) title.resize(dot);
    if (title.empty()) return {};
    const auto mime = platform::upnp::mimeTypeForFileName(fileName);
    if (mime == "application/octet-stream") return {};
    const auto protocolInfo = platform::upnp::protocolInfoForFileName(fileName, true);
    if (protocolInfo.empty()) return {};
    platform::upnp::MediaItem item;
    item.title = title;
    item.upnpClass = platform::upnp::upnpClassForMimeType(mime);
    item.objectId = "0" + fileName;
    item.parentId = slash == std::string::npos || slash == 0 ? "0" : "0" + fileName.substr(0, slash);
    // A negative size would wrap to a huge unsigned number (-1 to 18446744073709551615), so it is
    // sent as 0.
    item.resources.push_back({protocolInfo, static_cast<std::uint64_t>(fileSize < 0 ? 0 : fileSize), url});
    return platform::upnp::didlLite({item});
}

namespace {
// One per thread, so answers posted at the same time on two kit threads do not see each other's
// sender.
thread_local std::uint64_t answering = 0;
}  // namespace

std::uint64_t DLNARendererBridge::answeringSender() { return answering; }

bool DLNARendererBridge::open(const std::string& url, const std::string& fileName, std::int64_t fileSize,
                              std::uint64_t sender) {
    const auto metadata = metadataFor(url, fileName, fileSize);
    const auto device = target();
    if (!device) return false;
    // Noted before sending: the answer may come on a kit thread before the send returns.
    {
        std::lock_guard lock(sendersLock_);
        // Sender 0 is queued as well: leaving it out would shift the queue and credit its answer
        // to the next sender.
        mediaSenders_[device->uuid].push_back(sender);
    }
    if (SetAVTransportURI(device, 0, url, metadata) == platform::upnp::kSuccess) return true;
    // Not sent, so never answered.
    std::lock_guard lock(sendersLock_);
    // The entry comes off the back, where it was pushed; the front belongs to earlier media that
    // still waits for its answer.
    auto& senders = mediaSenders_[device->uuid];
    if (!senders.empty()) senders.pop_back();
    return false;
}

void DLNARendererBridge::play() {
    // "1" is AVTransport's string for normal speed. With no renderer chosen, this and the commands
    // below send nothing, and only the console line of target() tells so.
    if (const auto device = target()) Play(device, 0, "1");
}
void DLNARendererBridge::pause() {
    if (const auto device = target()) Pause(device, 0);
}
void DLNARendererBridge::stop() {
    if (const auto device = target()) Stop(device, 0);
}
void DLNARendererBridge::seek(const std::string& targetTime) {
    // REL_TIME makes the target a position within the track, written as hours, minutes and
    // seconds: "0:01:30" is 90 seconds in.
    if (const auto device = target()) Seek(device, 0, "REL_TIME", targetTime);
}
void DLNARendererBridge::getVolume() {
    if (const auto device = target()) GetVolume(device, 0, "Master");
}
void DLNARendererBridge::setVolume(int volume) {
    if (const auto device = target()) SetVolume(device, 0, "Master", volume);
}
void DLNARendererBridge::getPositionInfo() {
    if (const auto device = target()) GetPositionInfo(device, 0);
}
void DLNARendererBridge::getTransportInfo() {
    if (const auto device = target()) GetTransportInfo(device, 0);
}

std::vector<DLNARendererBridge::Device> DLNARendererBridge::renderers() const {
    std::lock_guard lock(tableLock_);
    std::vector<Device> out;
    for (const auto& [uuid, device] : table_) out.push_back(device);
    return out;
}

DLNARendererBridge::Device DLNARendererBridge::currentRenderer() const {
    std::lock_guard lock(selectionLock_);
    return current_;
}

bool DLNARendererBridge::OnMRAdded(const Device& device) {
    // A renderer without AVTransport is announced as well but stays out of the table, so
    // chooseRenderer() does not find it.
    if (device->findServiceByType("urn:schemas-upnp-org:service:AVTransport:*") != nullptr) {
        std::lock_guard lock(tableLock_);
        table_[device->uuid] = device;
    }
    platform::NotificationCenter::defaultCenter().post(MRAddedNotification, nullptr, rendererInfo(device));
    return true;
}

void DLNARendererBridge::OnMRRemoved(const Device& device) {
    {
        std::lock_guard lock(tableLock_);
        table_.erase(device->uuid);
    }
    {
        std::lock_guard lock(selectionLock_);
        // Compared by UUID, so another object that describes the same renderer counts too.
        // Commands then go nowhere until a renderer is chosen again.
        if (current_ && current_->uuid == device->uuid) current_.reset();
    }
    platform::NotificationCenter::defaultCenter().post(MRRemovedNotification, nullptr, rendererInfo(device));
}

void DLNARendererBridge::OnSetAVTransportURIResult(int res, const Device& device) {
    logResult("---------------->OnSetAVTransportURIResult res:%d", res);
    std::uint64_t sender = 0;
    if (device) {
        std::lock_guard lock(sendersLock_);
        // With media of senders 5 and 8 sent in that order, the first answer is told as 5's and
        // the second as 8's. A failed answer takes its entry too, or the later ones would be
        // credited wrongly.
        auto& senders = mediaSenders_[device->uuid];
        if (!senders.empty()) {
            sender = senders.front();
            senders.pop_front();
        }
    }
    // Set only around the post. An observer that moves its work to another thread must read
    // answeringSender() before it does so.
    answering = sender;
    postResult(kSetAVTransportURIResultNotification, device, res);
    answering = 0;
}

void DLNARendererBridge::OnPlayResult(int res, const Device& device) {
    logResult("------------------>OnPlayResult res:%d", res);
    // "Transition not available": a renderer that is already on its way to playing refuses a second
    // Play (every casting object sends one after the media's answer). That is no failure of the
    // cast: its transport state, asked at once, says what it does.
    if (res == kTransitionNotAvailable && device) {
        // The reply arrives in OnGetTransportInfoResult(), which posts the result that fits the
        // state; the refused Play itself posts nothing.
        GetTransportInfo(device, 0);
        return;
    }
    postResult(kPlayResultNotification, device, res);
}

void DLNARendererBridge::OnStopResult(int res, const Device& device) {
    logResult("------------------->OnStopResult res:%d", res);
    postResult(kStopResultNotification, device, res);
}

void DLNARendererBridge::OnPauseResult(int res, const Device& device) {
    logResult("-------------------->OnPauseResult res:%d", res);
    postResult(kPauseResultNotification, device, res);
}

void DLNARendererBridge::OnSeekResult(int res, const Device& device) {
    logResult("-------------------->OnSeekResult res:%d", res);
    postResult(kSeekResultNotification, device, res);
}

void DLNARendererBridge::OnSetVolumeResult(int res, const Device& device) {
    logResult("-------------------->OnSetVolumeResult res:%d", res);
    postResult(kSetVolumeResultNotification, device, res);
}

void DLNARendererBridge::OnGetPositionInfoResult(int res, const Device&, const platform::upnp::PositionInfo* info) {
    if (info == nullptr) return;
    platform::Dictionary userInfo;
    // Nanoseconds become whole seconds and the fraction is cut: 90'700'000'000 is posted as 90.
    userInfo.set("PositionInfo_duration", static_cast<std::int64_t>(info->trackDurationNanos / 1'000'000'000LL));
    userInfo.set("PositionInfo_position", static_cast<std::int64_t>(info->relTimeNanos / 1'000'000'000LL));
    userInfo.set("PositionInfo_Result", static_cast<std::int64_t>(res));
    platform::NotificationCenter::defaultCenter().post(kGetPositionInfoResultNotification, nullptr, std::move(userInfo));
}

void DLNARendererBridge::OnGetTransportInfoResult(int res, const Device& device,
                                                   const platform::upnp::TransportInfo* info) {
    if (info == nullptr || info->currentTransportState.empty()) return;
    const char* state = info->currentTransportState.c_str();
    // A renderer that failed to play what it was given (it could not fetch or decode it) says so in
    // its transport status: that is a failed play, whatever state it has gone to.
    const auto before = info->commandsBefore;
    // The status is tested before the state, because a renderer that failed may also report
    // STOPPED, which would then be told as a plain stop. A poll that itself succeeded has `res` 0,
    // so 701 takes its place to mark the failure. A state not named here, such as TRANSITIONING,
    // posts nothing.
    if (strcasecmp(info->currentTransportStatus.c_str(), "ERROR_OCCURRED") == 0)
        postResult(kPlayResultNotification, device, res != 0 ? res : kTransportErrorCode, before);
    else if (strcasecmp(state, "PLAYING") == 0) postResult(kPlayResultNotification, device, res, before);
    else if (strcasecmp(state, "PAUSED_PLAYBACK") == 0) postResult(kPauseResultNotification, device, res, before);
    else if (strcasecmp(state, "STOPPED") == 0) postResult(kStopResultNotification, device, res, before);
}

void DLNARendererBridge::OnGetVolumeResult(int res, const Device&, const std::string&, std::uint32_t volume) {
    platform::Dictionary userInfo;
    // Posted whatever `res` is, so a receiver has to look at GetVolume_Result before it uses the
    // value.
    userInfo.set("GetVolume_Value", static_cast<std::int64_t>(volume));
    userInfo.set("GetVolume_Result", static_cast<std::int64_t>(res));
    platform::NotificationCenter::defaultCenter().post(kGetVolumeResultNotification, nullptr, std::move(userInfo));
}
