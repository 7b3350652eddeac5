// Notifications of the cloud API client, posted on the thread of the task that found the condition,
// with no object and no user information.
#pragma once

// The session is missing, or the server rejected the session key.
inline constexpr const char* CAInvalidSessionKeyNotification = "CAInvalidSessionKeyNotification";
// The private-space session expired.
inline constexpr const char* CASafeAccessLoginTimeoutNotification = "CASafeAccessLoginTimeoutNotification";
