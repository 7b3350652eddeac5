// The file media server's ContentDirectory and ConnectionManager: their service descriptions and
// their answers. The content is the file being cast and nothing else: one root container, "0",
// holding one item per served file.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::upnp {

inline constexpr const char* kContentDirectoryType = "urn:schemas-upnp-org:service:ContentDirectory:1";
inline constexpr const char* kContentDirectoryId = "urn:upnp-org:serviceId:ContentDirectory";
inline constexpr const char* kConnectionManagerType = "urn:schemas-upnp-org:service:ConnectionManager:1";
inline constexpr const char* kConnectionManagerId = "urn:upnp-org:serviceId:ConnectionManager";

struct ServedFile {
    std::string path;      // below the root, beginning with "/"
    std::string address;   // the address handed out for it
    std::uint64_t size = 0;
};

struct ActionReply {
    int error = 0;   // a UPnP error code; 0: answered with `out`
    std::string errorText;
    std::vector<std::pair<std::string, std::string>> out;
};

// The description of the service with that id, empty for another.
std::string serviceDescription(std::string_view serviceId);

// The answer to `action` of the service with that id. `updateId` counts the changes of what is served.
ActionReply answerServiceAction(std::string_view serviceId, std::string_view action,
                                const std::map<std::string, std::string>& in, const std::vector<ServedFile>& served,
                                std::uint32_t updateId, const std::string& rootTitle);

// The evented variables of a service and their values now, for a new subscriber.
std::vector<std::pair<std::string, std::string>> eventedVariables(std::string_view serviceId, std::uint32_t updateId);

}  // namespace platform::upnp
