#include "CloudAPI/Classes/CAClientServices.h"

#include <array>
#include <mutex>

#include "platform/foundation/bundle.h"

namespace {

struct Overrides {
    std::mutex mutex;
    std::array<std::string, 6> urls;
};

Overrides& overrides() {
    static auto* state = new Overrides;
    return *state;
}

const char* configKey(CAOutsideService service) {
    switch (service) {
        case CAOutsideService::PlayUrl: return "PlayUrlServiceUrl";
        case CAOutsideService::DocumentConversion: return "ConvertServiceUrl";
        case CAOutsideService::ActionList: return "ConfigServiceUrl";
        case CAOutsideService::MobileWeb: return "MobileWebUrl";
        case CAOutsideService::HelpWeb: return "HelpWebUrl";
        case CAOutsideService::MailCheck: return "MailCheckUrl";
    }
    return "";
}

std::string distributionValue(const char* key) {
    return platform::Bundle::main().objectForInfoDictionaryKey("Config_Distribution")[key].toText();
}

}  // namespace

std::string CAClientServices::url(CAOutsideService service) {
    {
        auto& state = overrides();
        std::lock_guard lock(state.mutex);
        if (const auto& set = state.urls.at(static_cast<std::size_t>(service)); !set.empty()) return set;
    }
    return distributionValue(configKey(service));
}

void CAClientServices::setUrl(CAOutsideService service, std::string url) {
    auto& state = overrides();
    std::lock_guard lock(state.mutex);
    state.urls.at(static_cast<std::size_t>(service)) = std::move(url);
}

std::string CAClientServices::contentProviderKey() { return distributionValue("PlayUrlCpKey"); }
