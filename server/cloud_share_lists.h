// The emulator's shares: entries a user shared, as a link or with other users.
#pragma once

#include "server/store.h"

#include <cstdint>
#include <string>
#include <vector>

namespace emu {

// One share of an entry of its owner's personal space.
struct Share {
    Id owner = 0;
    Id entry = 0;
    std::int64_t shareType = 1;     // 1 link, 2 public, 3 social
    std::int64_t status = 1;        // 1 active, 2 waiting for activation
    std::int64_t reviewStatus = 1;  // 0 under review, 1 passed, 2 rejected
    std::int64_t shared = 0;        // seconds since 1970
};

// Creates the share tables when they are missing: the shares, their recipients, and the link and
// save count of the shares made through the share operations.
void createShareTables(Store& store);
// Records the share and the users it is shared with; returns the share id. The caller checks that
// the entry is the owner's and that the recipients exist.
Id addShare(Store& store, const Share& share, const std::vector<Id>& recipients);
// A share's link: the code its address carries and the access code that opens a private link.
struct ShareLink {
    std::string code;
    std::string accessCode;
};
// Gives the share a new link; a private link (share type 3) gets a four-digit access code.
ShareLink addShareLink(Store& store, Id shareId, std::int64_t shareType);
// Removes the share with its recipients and link.
void removeShare(Store& store, Id shareId);
// Removes every share of these entries of the owner (entries removed for good).
void removeSharesOf(Store& store, Id owner, const std::vector<Id>& entries);
// Ends the shares of the owner's entry and of everything below it when it lies in the private
// space, as if the owner had cancelled them: whatever way an entry enters the space, it is shared
// no more.
void endSharesInPrivateSpace(Store& store, Id owner, Id entry);
// The times the share was viewed and downloaded, as its details report them (0 until set).
void setShareCounts(Store& store, Id shareId, std::int64_t views, std::int64_t downloads);

}  // namespace emu
