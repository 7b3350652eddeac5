// The sign-in and sign-out notifications of UserManager, for the subsystems that follow the session.
#pragma once

// Posted on the main thread at the end of every sign-in: the object is the signed-in user's record
// (a const CARespUserInfo*, valid while the notification is delivered), none when the sign-in ended
// without a user.
inline constexpr const char* UMUserLoginDidFinishedNotification = "UMUserLoginDidFinishedNotification";
// Posted on the caller's thread by sign-out, after the local data is cleared and before the server
// is asked to end the session. No object.
inline constexpr const char* UMUserLogoutDidFinishedNotification = "UMUserLogoutDidFinishedNotification";
