// Posting the group managers' notifications and reading their userInfo.
#pragma once

#include <optional>

#include "CloudAPI/Classes/CloudAPIError.h"
#include "platform/foundation/value.h"

namespace groupspace {

// The error as GROUPSPACEERROR carries it (an FSMErrorObject, success included).
platform::Value errorValue(const CloudAPIError& error);
// The error of a userInfo's GROUPSPACEERROR; none when absent.
std::optional<CloudAPIError> errorOf(const platform::Dictionary& userInfo);
// Posts on the main thread (Util::postInMainThreadWithDic).
void post(const char* name, platform::Dictionary userInfo);
// Milliseconds since 1970 on the clock, fraction dropped.
std::int64_t nowMillis();

}  // namespace groupspace
