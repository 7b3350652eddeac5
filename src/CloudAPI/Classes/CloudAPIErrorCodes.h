// Numbers of the service's error names that screens tell apart (the table in CloudAPIError.cpp
// gives every name its number).
#pragma once

#include <cstdint>

namespace cloudapi {

// "FileAlreadyExists": the folder already holds an entry of that name.
inline constexpr std::int64_t kFileAlreadyExists = 1000;
// "PermissionDenied": the service does not permit the request; its words say why.
inline constexpr std::int64_t kPermissionDenied = 2106;
// "TooManyRequests": a limit on requests or wrong tries; its words say when to try again.
inline constexpr std::int64_t kTooManyRequests = 2110;
// "InsufficientStorageSpace": the service's disk cannot take the write; its words say so.
inline constexpr std::int64_t kInsufficientStorageSpace = 6002;

}  // namespace cloudapi
