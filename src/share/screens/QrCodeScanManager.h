// "扫一扫": the camera scanner screen and the manager that opens it and acts on the first text it
// reads: a group's page, saving a shared file, binding a device, confirming a QR sign-in, a
// signed-in page of the service's web site, or any other address handed to the system.
// Main thread only, except where noted.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CARewardTasks.h"
#include "platform/foundation/object.h"
#include "platform/ui/alert_view.h"
#include "shell/base/CloudBaseController.h"

class CloudWaitProgress;
class QrcodeScannerViewController;

namespace platform {
class QRCaptureSession;
struct Notification;
}  // namespace platform
namespace platform::ui {
class Layer;
class AlertView;
class AlertViewDelegate;
class ImageView;
class Label;
}  // namespace platform::ui

class QrCodeScannerDelegate {
public:
    virtual ~QrCodeScannerDelegate() = default;
    virtual void QrcodeResultString(const std::optional<std::string>& text,
                                    const std::shared_ptr<QrcodeScannerViewController>& scanner) = 0;
};

class QrcodeScannerViewController : public CloudBaseController, public platform::ui::AlertViewDelegate {
public:
    QrcodeScannerViewController();
    ~QrcodeScannerViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    bool checkIsSupportScan();
    void scanQrCodeBySystem();
    void stopScan();
    void scannerLineStartAnimation();
    void scannerLineStopAnimation();
    void drawRectRectangle();
    void dismissControler();
    void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, std::int64_t index) override;
    // The capture's report: the texts of the codes in a frame.
    void captureOutputDidOutputMetadataObjects(const std::vector<std::string>& texts);

    std::weak_ptr<QrCodeScannerDelegate> delegate;
    std::shared_ptr<platform::QRCaptureSession> session;
    std::shared_ptr<platform::QRCaptureSession> output;   // the same session: its QR output
    std::shared_ptr<platform::ui::Layer> previewLayer;
    std::shared_ptr<platform::ui::View> scannerView;
    std::shared_ptr<platform::ui::ImageView> scannerLine;
    std::shared_ptr<platform::ui::ImageView> scannerBorder;
    std::shared_ptr<platform::ui::View> maskView;
    std::shared_ptr<platform::ui::Label> scanTipLabel;
    std::shared_ptr<platform::ui::View> scanContentView;
    bool shouldShowAnimation = false;

private:
    void showAlert(const std::string& message);
    std::shared_ptr<platform::ui::AlertView> alert_;
};

class QrCodeScanManager : public platform::Object,
                          public QrCodeScannerDelegate,
                          public CADelegateDimensional,
                          public std::enable_shared_from_this<QrCodeScanManager> {
public:
    // The found-group page for a group number, installed by the group screens.
    using GroupPageMaker = std::function<std::shared_ptr<platform::ui::ViewController>(const std::string& groupNumber)>;

    // The toast over a scanned text that no app opens.
    static constexpr const char* kUnopenedTextPrefix = "二维码内容无法打开：";

    static QrCodeScanManager& instance();
    static void setGroupPageMaker(GroupPageMaker maker);

    void OpenQrCodeScanner(const std::shared_ptr<platform::ui::ViewController>& controller);
    void QrcodeResultString(const std::optional<std::string>& text,
                            const std::shared_ptr<QrcodeScannerViewController>& scanner) override;
    void processScanResult(const std::string& text);
    void progressArchivedFileWithShareLink(const std::string& text);
    void DimensionalCodeBindResponse(CloudAPITask& task, const CloudAPIError& error) override;
    void aurinAccountFinishLodingWithDictrionaryNotification(const platform::Notification& note);

    void showWaitProgress(const std::optional<std::string>& message);
    void hideWaitProgress();
    // Any thread: the toast goes to the main queue.
    static void showToastTip(const std::string& text, bool isSuccess);
    static void showToastTip(const std::string& text);

    // The share id, verification code and access code read from a share link's parameters, by name.
    struct ShareLinkParameters {
        std::int64_t shareId = 0;
        std::optional<std::string> verifyCode;
        std::optional<std::string> accessCode;
    };
    static ShareLinkParameters shareLinkParameters(const std::string& text);
    // Whether the text is an http(s) address on one of the service's own sites (host and port exactly).
    static bool isServiceWebAddress(const std::string& text);

    std::shared_ptr<CloudWaitProgress> waitProgress;
    bool bAddNty = false;

    // The question asked before a scanned code acts for the user (signing another device in,
    // binding a device); null when none is open.
    std::shared_ptr<platform::ui::AlertView> confirmAlert;

private:
    QrCodeScanManager() = default;
    // Asks the question; `confirmed` runs only when the person taps the confirming button.
    void askFirst(const std::string& title, const std::string& message, const std::string& confirmTitle,
                  std::function<void()> confirmed);
    std::shared_ptr<void> accountObserver_;
    std::shared_ptr<platform::ui::AlertViewDelegate> confirmDelegate_;
};
