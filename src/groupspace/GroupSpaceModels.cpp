#include "groupspace/GroupSpaceModels.h"

std::shared_ptr<GroupSpaceMemModel> GroupSpaceSpecificData::getAddBtnInfo() {
    auto entry = std::make_shared<GroupSpaceMemModel>();
    entry->reced_nickname = "添加";
    entry->reced_icon = "gSetting_add.png";
    entry->group_id = -1;
    entry->type = 1000;
    entry->lbltype = 2000;
    return entry;
}

std::shared_ptr<GroupSpaceMemModel> GroupSpaceSpecificData::getRemoveBtnInfo() {
    auto entry = std::make_shared<GroupSpaceMemModel>();
    entry->reced_nickname = "移除";
    entry->reced_icon = "gSetting_remove.png";
    entry->group_id = -1;
    entry->type = 1001;
    entry->lbltype = 2001;
    return entry;
}

std::vector<GroupSpaceSysModel> GroupSpaceSpecificData::getSecondActionInfo() {
    return {GroupSpaceSysModel{"gSetting_groupSpaceName.png", "群名称", std::nullopt, false, true}};
}

std::vector<GroupSpaceSysModel> GroupSpaceSpecificData::getThirdActionInfo() {
    return {GroupSpaceSysModel{"gSetting_groupSpace.png", "群空间", std::nullopt, false, false}};
}

std::vector<GroupSpaceSysModel> GroupSpaceSpecificData::getBottomTip() {
    return {GroupSpaceSysModel{std::nullopt, "点击选择成员更改权限", std::nullopt, true, true}};
}
