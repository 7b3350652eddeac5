// The outside services the client reaches beside the cloud service, each on its own loopback
// listener: the video play-address service, the document conversion service and the web host of
// the action-list configuration, and the operator mail service's new-mail check. They answer as
// those services do and record every request.
#pragma once

#include "server/emulator.h"

#include <memory>
#include <optional>
#include <string>

namespace emu {

class OutsideHosts {
public:
    // The content-provider key the play-address service accepts.
    static constexpr const char* kContentProviderKey = "velto";

    OutsideHosts();
    ~OutsideHosts();
    OutsideHosts(const OutsideHosts&) = delete;
    OutsideHosts& operator=(const OutsideHosts&) = delete;

    // Starts the four listeners on 127.0.0.1 (ports of their choosing); false when one cannot
    // listen. Starting a running instance does nothing.
    bool start();
    void stop();

    // "http://127.0.0.1:<port>" of each service; empty while stopped.
    std::string playUrlServiceUrl() const;
    std::string conversionServiceUrl() const;
    std::string configServiceUrl() const;
    std::string mailServiceUrl() const;

    // The configuration document the web host serves (a small default until set).
    void setActionList(std::string xml);
    // The text the new-mail check "/webadmin/tarn_mail.htmls" answers ("&new=<n>" gives the count;
    // "&new=0" until set).
    void setNewMailAnswer(std::string text);
    // The last request any of the four received.
    std::optional<RecordedRequest> lastRequest() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace emu
