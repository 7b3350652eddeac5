// The addresses of the outside services the client reaches beside the cloud service, and the
// content-provider key of the play-address service. Each comes from the "Config_Distribution"
// dictionary of the bundle's configuration unless the host set its own. Thread-safe.
#pragma once

#include <string>

enum class CAOutsideService {
    PlayUrl,              // "PlayUrlServiceUrl": the video play-address service
    DocumentConversion,   // "ConvertServiceUrl": the document conversion service (port 8081)
    ActionList,           // "ConfigServiceUrl": the web host of the action-list configuration
    MobileWeb,            // "MobileWebUrl": the service's mobile web site (signed-in pages, activities)
    HelpWeb,              // "HelpWebUrl": the help site (feedback)
    MailCheck,            // "MailCheckUrl": the operator mail service's new-mail check
};

class CAClientServices {
public:
    CAClientServices() = delete;

    // The service's address without a path; empty when neither the host nor the bundle gives one.
    static std::string url(CAOutsideService service);
    // An empty address goes back to the bundle's.
    static void setUrl(CAOutsideService service, std::string url);
    // "PlayUrlCpKey".
    static std::string contentProviderKey();
};
