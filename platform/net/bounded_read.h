// An exchange bounded in its whole time besides its idle time and its size: for a peer that could
// send a byte now and then without end.
#pragma once

#include "platform/net/http.h"

namespace platform::http {

// Runs `request` on `exchange` with its body collected in Result::body, within the request's
// maxBodyBytes (kMaxCollectedBodyBytes when unset) and its idle time-out (`seconds` when unset).
// Fails with kErrorTimedOut once `seconds` of the platform clock have passed while bytes still came.
Result performWithin(Exchange& exchange, Request request, double seconds);

}  // namespace platform::http
