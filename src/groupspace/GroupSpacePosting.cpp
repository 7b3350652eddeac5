#include "groupspace/GroupSpacePosting.h"

#include "groupspace/GroupSpaceNotifications.h"
#include "platform/foundation/clock.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/Util.h"

namespace groupspace {

platform::Value errorValue(const CloudAPIError& error) { return platform::Value(std::make_shared<FSMErrorObject>(error)); }

std::optional<CloudAPIError> errorOf(const platform::Dictionary& userInfo) {
    if (auto object = userInfo.at(GROUPSPACEERROR).asObject<FSMErrorObject>()) return object->error;
    return std::nullopt;
}

void post(const char* name, platform::Dictionary userInfo) {
    platform::Dictionary dic;
    dic.set("POSTNAME", name);
    dic.set("POSTDIC", std::move(userInfo));
    Util::postInMainThreadWithDic(dic);
}

std::int64_t nowMillis() { return static_cast<std::int64_t>(platform::Clock::current().nowMillis()); }

}  // namespace groupspace
