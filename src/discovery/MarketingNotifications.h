// Names of the notifications the marketing side posts.
#pragma once

// The action list was replaced (main thread; no object, no user info).
inline constexpr const char* ACTIONLISTUPDATENOTIFICATION = "ACTIONLISTUPDATENOTIFICATION";
// The cached advert lists changed while a user is signed in.
inline constexpr const char* ADVERTISEMENTLISTUPDATENOTIFICATION = "ADVERTISEMENTLISTUPDATENOTIFICATION";
// A confirmed share whose activity has a callback page; user info "callbackurl": its signed-in address.
inline constexpr const char* WEBSHARECALLBACKNOTIFICATION = "WEBSHARECALLBACKNOTIFICATION";
// A balance answer arrived (the coin label changed).
inline constexpr const char* GETUSERCOINMSGNOTIFICATION = "GETUSERCOINMSGNOTIFICATION";
