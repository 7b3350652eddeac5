// The device's camera as the image picker and the QR scanner see it. There is none until the host
// or a test says so; with one, it offers still images and movies. The app's access to it is an
// authorisation state that the host and tests set. A QR capture session reads codes from frames
// that the host or a test hands in (images), decoding each with readQRCode and reporting the
// texts found on the main queue. Thread-safe.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Image;

inline constexpr const char* kMediaTypeImage = "public.image";
inline constexpr const char* kMediaTypeMovie = "public.movie";

enum class CameraAuthorization { NotDetermined, Restricted, Denied, Authorized };

class Camera {
public:
    static bool isAvailable();
    static void setAvailable(bool available);
    // The media types the camera offers; empty without a camera.
    static std::vector<std::string> availableMediaTypes();

    // The app's access to the camera; not yet asked until set. The device keeps it across launches.
    static CameraAuthorization authorizationStatus();
    static void setAuthorizationStatus(CameraAuthorization status);
    // "granted", "undetermined", "denied", "restricted"; nullopt for any other word.
    static std::optional<CameraAuthorization> authorizationFromName(const std::string& name);
};

// A capture session whose output takes QR codes only. It has an input when the device has a camera
// the app may use (granted or not yet asked). While it runs with an input, each frame handed in is
// decoded and the handler gets, on the main queue, the texts of the codes found (none for a frame
// without a readable code).
class QRCaptureSession : public std::enable_shared_from_this<QRCaptureSession> {
public:
    using MetadataHandler = std::function<void(const std::vector<std::string>& texts)>;

    static std::shared_ptr<QRCaptureSession> create();
    ~QRCaptureSession();

    bool hasInput() const;
    void setMetadataHandler(MetadataHandler handler);
    void startRunning();
    void stopRunning();
    bool isRunning() const;

    // The session that started running last and still runs; null when none.
    static std::shared_ptr<QRCaptureSession> current();
    // Hands the frame to the running session; false when no session runs with an input.
    static bool deliverFrame(const Image& frame);

private:
    QRCaptureSession() = default;
    void report(const Image& frame);

    mutable std::mutex mutex_;
    bool input_ = false;
    bool running_ = false;
    std::shared_ptr<MetadataHandler> handler_;
};

}  // namespace platform
