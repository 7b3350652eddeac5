#include "DLNAMediaController.h"

#include <atomic>

#include "DLNAManager.h"
#include "DLNARendererBridge.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/object.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/value.h"

namespace {

const char* const kObserved[] = {
    MRAddedNotification,          MRRemovedNotification,        kSetAVTransportURIResultNotification,
    kPlayResultNotification,      kPauseResultNotification,     kStopResultNotification,
    kSeekResultNotification,      kSetVolumeResultNotification, kGetPositionInfoResultNotification,
    kGetVolumeResultNotification,
};

// The renderer's UUID and code of a result notification (one entry, beside the command count of a
// polled state); none when the userInfo holds anything else.
std::optional<std::pair<std::string, std::int64_t>> resultOf(const platform::Dictionary& info) {
    const auto extra = info.find(kTransportCommandsBeforeKey) != nullptr ? 1u : 0u;
    if (info.size() != 1 + extra) return std::nullopt;
    for (const auto& [key, value] : info) {
        if (key == kTransportCommandsBeforeKey) continue;
        if (!value.isInteger()) return std::nullopt;
        return std::pair{key, value.toInt()};
    }
    return std::nullopt;
}

std::int64_t integerOf(const platform::Dictionary& info, const char* key, std::int64_t fallback) {
    const auto* value = info.find(key);
    return value && value->isInteger() ? value->toInt() : fallback;
}

std::shared_ptr<DLNAServiceObject> rendererFrom(const platform::Dictionary& info) {
    auto object = std::make_shared<DLNAServiceObject>();
    if (const auto* v = info.find("RendererUUID")) object->uuid = v->toText();
    if (const auto* v = info.find("RendererFriendlyName")) object->name = v->toText();
    if (const auto* v = info.find("RendererIconUrl")) object->iconUrl = v->toText();
    return object;
}

}  // namespace

std::shared_ptr<DLNAMediaController> DLNAMediaController::create() {
    static std::atomic<std::uint64_t> made{0};
    std::shared_ptr<DLNAMediaController> self(new DLNAMediaController);
    self->serial_ = ++made;
    const std::weak_ptr<DLNAMediaController> weak = self;
    for (const char* name : kObserved) {
        self->tokens_.push_back(platform::NotificationCenter::defaultCenter().observe(
            name, nullptr, [weak](const platform::Notification& note) {
                // Whose media a SetAVTransportURI answer is for, known only while it is posted.
                const auto sender = DLNARendererBridge::answeringSender();
                if (!platform::RunLoop::isMainThread()) {
                    platform::RunLoop::main().post([weak, note, sender] {
                        if (const auto s = weak.lock()) s->handle(note, sender);
                    });
                    return;
                }
                if (const auto s = weak.lock()) s->handle(note, sender);
            }));
    }
    self->registered_ = DLNAManager::instance().addDevice(self.get());
    return self;
}

namespace {
// The casting object whose media was sent last (main thread only); null when it went.
const DLNAMediaController* lastCaster = nullptr;
}  // namespace

DLNAMediaController::~DLNAMediaController() {
    if (lastCaster == this) lastCaster = nullptr;
    tokens_.clear();
    if (registered_) DLNAManager::instance().removeDevice(this);
    else DLNAManager::instance().releaseDevice(this);
    delegate.reset();
}

void DLNAMediaController::handle(const platform::Notification& note, std::uint64_t mediaSender) {
    const auto target = delegate.lock();
    const auto& name = note.name;
    const auto& info = note.userInfo;
    if (name == MRAddedNotification) {
        if (target) target->mediaRenderAdded(rendererFrom(info));
    } else if (name == MRRemovedNotification) {
        if (target) target->mediaRenderRemoved(rendererFrom(info));
    } else if (name == kGetPositionInfoResultNotification) {
        if (integerOf(info, "PositionInfo_Result", -1) != 0 || !target) return;
        DLNAPositionInfo position;
        position.duration = static_cast<double>(integerOf(info, "PositionInfo_duration", 0));
        position.position = static_cast<double>(integerOf(info, "PositionInfo_position", 0));
        target->mediaPositionInfoReceived(position);
    } else if (name == kGetVolumeResultNotification) {
        if (integerOf(info, "GetVolume_Result", -1) != 0 || !target) return;
        target->mediaGetVolumeReceived(static_cast<int>(integerOf(info, "GetVolume_Value", 0)));
    } else {
        const auto result = resultOf(info);
        if (!result) return;
        // A state polled before a command given since was posted before that command was sent and
        // is heard only now: it tells the state the command has changed, so it is not told.
        if (const auto* before = info.find(kTransportCommandsBeforeKey);
            before && static_cast<std::uint64_t>(before->toInt()) !=
                          DLNAManager::instance().transportCommandsSent(result->first))
            return;
        const auto code = result->second;
        if (name == kSetAVTransportURIResultNotification) {
            // Media this object stopped before its answer came stays stopped: a Play now would
            // reach the renderer after the Stop and undo it.
            if (mediaSender == serial_ && mediaUnanswered_ > 0) {
                --mediaUnanswered_;
                if (mediaStopped_ > 0) {
                    --mediaStopped_;
                    return;
                }
            }
            // While this object's own media waits for its answer, an answer to media sent before it
            // (by another object) says nothing of this object's cast.
            if (awaitingLoad_ && mediaSender != serial_) return;
            awaitingLoad_ = false;
            if (code != 0) {
                if (target) target->mediaPlayerLoadStateDidChange(3);
                return;
            }
            DLNAManager::instance().mediaRenderer_Play();
            if (const auto again = delegate.lock()) again->mediaPlayerLoadStateDidChange(2);
        } else if (!target) {
            return;
        } else if (name == kPlayResultNotification) {
            if (!awaitingLoad_) target->mediaPlayerPlaybackStateDidChange(code == 0 ? 1 : 3);
        } else if (name == kPauseResultNotification) {
            if (code == 0 && !awaitingLoad_) target->mediaPlayerPlaybackStateDidChange(2);
        } else if (name == kStopResultNotification) {
            if (code == 0 && !awaitingLoad_) target->mediaPlayerPlaybackStateDidChange(0);
        } else if (name == kSeekResultNotification) {
            target->mediaSeekResultReceived(code == 0);
        } else if (name == kSetVolumeResultNotification) {
            target->mediaSetVolumeResultReceived(code == 0);
        }
    }
}

bool DLNAMediaController::setCurrentMediaRender(const std::shared_ptr<DLNAServiceObject>& renderer) {
    return DLNAManager::instance().setCurrentMediaRender(renderer);
}
std::shared_ptr<DLNAServiceObject> DLNAMediaController::getCurrentMediaRender() {
    return DLNAManager::instance().getCurrentMediaRender();
}
std::vector<std::shared_ptr<DLNAServiceObject>> DLNAMediaController::getMediaRenderList() {
    return DLNAManager::instance().mediaRenderList();
}
std::optional<std::string> DLNAMediaController::mediaUrlWithDocument(const std::string& path) {
    return DLNAManager::instance().mediaUrlWithDocument(path);
}
bool DLNAMediaController::playMediaWithUrl(const std::string& url, const std::string& fileName, std::int64_t fileSize) {
    lastCaster = this;
    awaitingLoad_ = true;
    const bool sent = DLNAManager::instance().playMediaWithUrl(url, fileName, fileSize, serial_);
    if (sent) ++mediaUnanswered_;
    return sent;
}
bool DLNAMediaController::isCasting() const { return lastCaster == this; }
void DLNAMediaController::stopIfCasting() {
    if (isCasting()) stop();
}
// A command of this object's own ends the wait for its media's answer (which may never come when
// the media could not be sent).
void DLNAMediaController::play() {
    awaitingLoad_ = false;
    DLNAManager::instance().mediaRenderer_Play();
}
void DLNAMediaController::pause() {
    awaitingLoad_ = false;
    DLNAManager::instance().mediaRenderer_Pause();
}
void DLNAMediaController::stop() {
    awaitingLoad_ = false;
    mediaStopped_ = mediaUnanswered_;
    DLNAManager::instance().mediaRenderer_Stop();
}
void DLNAMediaController::refreshRenderer() { DLNAManager::instance().refreshRenderer(); }
void DLNAMediaController::seekToTime(double seconds) { DLNAManager::instance().seekToTime(seconds); }
void DLNAMediaController::setVolume(int volume) { DLNAManager::instance().mediaRenderer_setVolume(volume); }
