// The plain records the group screens exchange, and the fixed grid entries and settings rows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CAGroupSpaceRecords.h"

// A row of the settings panel.
struct GroupSpaceSysModel {
    std::optional<std::string> img;
    std::optional<std::string> name;
    std::optional<std::string> detailInfo;
    bool isDisplayDetail = false;
    bool isDisplayArrow = false;
};

// A member or button cell of the settings panel's member grid: 1000 add, 1001 remove, 0 a member.
class GroupSpaceMemModel : public CARespGroupSpaceMember {
public:
    std::int32_t type = 0;
    std::int32_t lbltype = 0;   // 2000 add, 2001 remove
};

// A member cell of the information page and the member list.
struct GroupSpaceMemberData {
    std::int64_t memType = 0;   // 0 member, 1 add, 2 remove, 3 more
    std::shared_ptr<CARespGetGroupSpaceMember_Group> memberInf;
    std::function<void(GroupSpaceMemberData&)> memberClickBlock;
    std::function<void(GroupSpaceMemberData&)> deleteMemberClickBlock;
    std::int64_t memberMode = 0;   // 1 while members are being removed
};

// The decision on one join request: 2 accepted, 3 refused.
struct AuditObject {
    std::int64_t index = 0;
    std::int64_t auditState = 0;
};

struct GroupSpaceSelectModel {
    std::int32_t row = 0;
    std::int32_t column = 0;
};

// Fixed entries; each call makes a new record.
class GroupSpaceSpecificData {
public:
    GroupSpaceSpecificData() = delete;
    static std::shared_ptr<GroupSpaceMemModel> getAddBtnInfo();
    static std::shared_ptr<GroupSpaceMemModel> getRemoveBtnInfo();
    static std::vector<GroupSpaceSysModel> getSecondActionInfo();
    static std::vector<GroupSpaceSysModel> getThirdActionInfo();
    static std::vector<GroupSpaceSysModel> getBottomTip();
};
