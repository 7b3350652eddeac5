// The glue to the office app's hand-off SDK: registration at launch, the installed test, the
// store page, handing a local file to the office app, writing the edited data it returns over the
// handed-over file, and notifications when the office app is done. Process-wide.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/object.h"
#include "platform/foundation/value.h"
#include "platform/kits/office_handoff.h"

inline constexpr const char* WpsExitStateNotification = "WpsExitStateNotification";
// Object: the SDK's error (a platform::kits::OfficeHandoffError), valid while the post runs;
// observers on another thread read lastLinkError().
inline constexpr const char* WpsExitLinkErrorNotification = "WpsExitLinkErrorNotification";
inline constexpr const char* WpsExitBGONotification = "WpsExitBGONotification";

class WPSFilePreview : public platform::Object {
public:
    static constexpr int kLocalPort = 3121;
    // The bundle setting holding the client's registration key.
    static constexpr const char* kRegistrationKeySetting = "WPSRegistrationKey";

    static WPSFilePreview& instance();

    // Registers with the key from the bundle settings, debug mode on, local port 3121.
    void initWPSFunction();
    bool isWPSInstalled() const;
    void downloadWPS();
    // On phones the SDK hears that the application went to the background.
    void didEnterBackground();
    // Hands the file to the office app; the completion hears the SDK's error (none on success).
    // A file that cannot be read sends nothing and the completion is not called.
    void openPreviewfile(const std::string& path,
                         const std::function<void(const std::optional<platform::kits::OfficeHandoffError>&)>& openSucceed);
    // Replaces the file through a temporary file and a rename; whether it was written.
    bool writeFile(const std::string& path, const platform::Data& data);

    std::string filePath() const;
    std::optional<platform::kits::OfficeHandoffError> lastLinkError() const;

    WPSFilePreview(const WPSFilePreview&) = delete;
    WPSFilePreview& operator=(const WPSFilePreview&) = delete;

private:
    WPSFilePreview();
    class SDKDelegate;
    friend class SDKDelegate;
    std::shared_ptr<SDKDelegate> sdkDelegate_;
    mutable std::mutex mutex_;
    std::string filePath_;
    std::optional<platform::kits::OfficeHandoffError> linkError_;
};
