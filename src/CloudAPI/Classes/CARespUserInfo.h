// The signed-in user's record.
#pragma once

#include <string>

class CARespUserInfo {
public:
    std::string loginName;
};
