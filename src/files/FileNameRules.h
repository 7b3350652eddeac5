// The names a file or folder may take in the cloud, checked before a rename or a new folder is sent
// so that a refused name is said at once and nothing is changed.
#pragma once

#include <optional>
#include <string>

class CloudAPIError;

namespace file_names {

// Why the name cannot be used, as the toast says it; nothing when it can. A new folder's blank
// name and a file's have their own words.
std::optional<std::string> refusal(const std::string& name, bool folder);

// Whether the request failed on the way (no network, no connection, no answer in time) rather than
// being refused by the service.
bool isNetworkFailure(const CloudAPIError& error);

// What the toast says when the service did not rename: the network, or the service's reason.
std::string renameFailure(const CloudAPIError& error);

// What the toast says when a move failed: the network, when that was the reason.
std::string moveFailure(const CloudAPIError& error);

}  // namespace file_names
