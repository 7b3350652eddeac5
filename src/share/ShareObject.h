// One direct share of a cloud file: to phone numbers, to e-mail addresses or into a group space.
// The screens fill it and hand it to ShareManager, which sends it at once or, for a file still
// uploading, once the upload has finished.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/object.h"

class ShareObject : public platform::Object {
public:
    // Kinds of share the manager sends.
    static constexpr std::int64_t kToMobiles = 2;
    static constexpr std::int64_t kToEmails = 3;
    static constexpr std::int64_t kToGroupSpace = 9;
    static constexpr std::int64_t kToPromotionEmails = 10;

    std::int64_t ShareType = 0;
    std::optional<std::vector<std::string>> shareMobileList;
    std::optional<std::vector<std::string>> shareEmailList;
    // A CARespFile (in the cloud) or an UploadObject (uploading or finished); none after creation.
    std::shared_ptr<platform::Object> contentObj;
    bool hasSetInfo = false;
    std::int64_t spaceId = 0;
};
