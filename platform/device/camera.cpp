/*
 * Holds the camera's presence as a process-wide flag, keeps the app's access through
 * device_answers, and routes handed-in frames to the QR session started last. A frame is decoded
 * on the thread that delivers it, and the texts then travel to the main run loop, where the
 * handler runs. Presence and access are looked at when a session is created, so both must be set
 * before that.
 */
#include "platform/device/camera.h"

#include <atomic>

#include "platform/device/device_answers.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/graphics/qr.h"

namespace platform {
namespace {
std::atomic<bool> cameraPresent{false};

std::mutex& currentMutex() {
    static auto* const mutex = new std::mutex;
    return *mutex;
}

// Weak, so being current does not keep a session alive; once its owners let go, it reads as none.
std::weak_ptr<QRCaptureSession>& currentSession() {
    static auto* const session = new std::weak_ptr<QRCaptureSession>;
    return *session;
}
}  // namespace

bool Camera::isAvailable() { return cameraPresent.load(); }

void Camera::setAvailable(bool available) { cameraPresent.store(available); }

std::vector<std::string> Camera::availableMediaTypes() {
    if (!isAvailable()) return {};
    return {kMediaTypeImage, kMediaTypeMovie};
}

CameraAuthorization Camera::authorizationStatus() {
    const auto kept = device_answers::answer(device_answers::kCamera);
    // The kept number is a plain int from storage, so one outside the enum, such as 7, is treated
    // as not yet asked instead of being cast.
    if (!kept || *kept < static_cast<int>(CameraAuthorization::NotDetermined) ||
        *kept > static_cast<int>(CameraAuthorization::Authorized))
        return CameraAuthorization::NotDetermined;
    return static_cast<CameraAuthorization>(*kept);
}

void Camera::setAuthorizationStatus(CameraAuthorization status) {
    device_answers::keep(device_answers::kCamera, static_cast<int>(status));
}

std::optional<CameraAuthorization> Camera::authorizationFromName(const std::string& name) {
    if (name == "granted") return CameraAuthorization::Authorized;
    if (name == "undetermined") return CameraAuthorization::NotDetermined;
    if (name == "denied") return CameraAuthorization::Denied;
    if (name == "restricted") return CameraAuthorization::Restricted;
    return std::nullopt;
}

std::shared_ptr<QRCaptureSession> QRCaptureSession::create() {
    // The constructor is private, which rules out make_shared here. The object must be owned by a
    // shared_ptr for weak_from_this to work later.
    std::shared_ptr<QRCaptureSession> session(new QRCaptureSession);
    const auto access = Camera::authorizationStatus();
    session->input_ = Camera::isAvailable() &&
                      (access == CameraAuthorization::Authorized || access == CameraAuthorization::NotDetermined);
    return session;
}

QRCaptureSession::~QRCaptureSession() = default;

bool QRCaptureSession::hasInput() const {
    std::lock_guard lock(mutex_);
    return input_;
}

void QRCaptureSession::setMetadataHandler(MetadataHandler handler) {
    std::lock_guard lock(mutex_);
    // Held through a shared_ptr so that report can take a reference under the lock and call the
    // handler after releasing it, even if the handler is replaced meanwhile.
    handler_ = handler ? std::make_shared<MetadataHandler>(std::move(handler)) : nullptr;
}

void QRCaptureSession::startRunning() {
    {
        std::lock_guard lock(mutex_);
        running_ = true;
    }
    // The session's own lock is already released here. current() takes the two locks in the order
    // pointer, then session; holding the session's while taking this one could deadlock against
    // it.
    std::lock_guard lock(currentMutex());
    currentSession() = weak_from_this();
}

void QRCaptureSession::stopRunning() {
    {
        std::lock_guard lock(mutex_);
        running_ = false;
    }
    std::lock_guard lock(currentMutex());
    // If session A starts and then B, stopping A must leave B as the current one.
    if (currentSession().lock().get() == this) currentSession().reset();
}

bool QRCaptureSession::isRunning() const {
    std::lock_guard lock(mutex_);
    return running_;
}

std::shared_ptr<QRCaptureSession> QRCaptureSession::current() {
    std::lock_guard lock(currentMutex());
    auto session = currentSession().lock();
    return session && session->isRunning() ? session : nullptr;
}

bool QRCaptureSession::deliverFrame(const Image& frame) {
    const auto session = current();
    if (!session || !session->hasInput()) return false;
    session->report(frame);
    return true;
}

void QRCaptureSession::report(const Image& frame) {
    std::vector<std::string> texts;
    if (auto text = readQRCode(frame)) texts.push_back(std::move(*text));
    // A queued report must not extend the session's life, so it holds a weak pointer and does
    // nothing if the session is gone.
    const std::weak_ptr<QRCaptureSession> weak = weak_from_this();
    RunLoop::main().post([weak, texts = std::move(texts)] {
        const auto self = weak.lock();
        if (!self) return;
        std::shared_ptr<MetadataHandler> handler;
        {
            std::lock_guard lock(self->mutex_);
            // Checked again because the session may have been stopped between the frame's delivery
            // and this task.
            if (!self->running_) return;
            handler = self->handler_;
        }
        // Called without the lock, so the handler may itself stop the session or set another
        // handler.
        if (handler) (*handler)(texts);
    });
}

}  // namespace platform
