/*
 * Derives a few address forms from one server address and hands them to the settings of each
 * service. Trailing slashes are dropped first, so the paths appended below do not get a double
 * slash.
 */
#include "app/chosen_server.h"

#include "ADPlatformSDK/ADPlatformClientAPI.h"
#include "ADPlatformSDK/ADPlatformSettings.h"
#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAClientServices.h"
#include "account/sso/AurinAccountSettings.h"
#include "apm/Core/APMUtil.h"
#include "ux/ApiManager.h"

void host::followServer(const std::string& server) {
    std::string base = server;
    while (!base.empty() && base.back() == '/') base.pop_back();
    // "HOST:PORT", for the settings that take a host rather than an address.
    const auto scheme = base.find("://");
    std::string hostPort = scheme == std::string::npos ? base : base.substr(scheme + 3);
    hostPort = hostPort.substr(0, hostPort.find('/'));
    APIUtil::setCloudContactUrl(base + "/contacts");
    // The service serves HTTP and TLS on one port.
    AurinAccountSettings::setApiBaseUrls(base + "/api/", "https://" + hostPort + "/api/");
    for (const auto service : {CAOutsideService::PlayUrl, CAOutsideService::DocumentConversion,
                               CAOutsideService::ActionList, CAOutsideService::MobileWeb, CAOutsideService::HelpWeb,
                               CAOutsideService::MailCheck})
        CAClientServices::setUrl(service, base);
    ApiManager::setCollectorUrl(base);
    APMUtil::setAPMServerHost(base);
    ADPlatformSettings::setServerHost(hostPort);
    // Comes after the new host is set, so that the reload works from it.
    ADPlatformClientAPI::reloadBaseUrl();
}
