// The group container opened from a message that names only a group (it asks for the group's
// information when none is cached and always opens on "动态"), and the container of a group just
// created. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "groupspace/GroupSpaceUIHooks.h"
#include "groupspace/screens/files/GroupSpaceFileManageController.h"

class MessageGroupSpaceFileManageController : public GroupSpaceFileManageController, public GroupSpaceIdScreen {
public:
    MessageGroupSpaceFileManageController() = default;
    static std::shared_ptr<MessageGroupSpaceFileManageController> initWithGroupSpaceIdMade(std::int64_t groupSpaceId);
    // The group of the message; before the view loads.
    void initWithGroupSpaceId(std::int64_t groupSpaceId) override;

    // The group's information when none is cached.
    void getGroupSpaceInfo() override;
    // A failure toasts "获取群信息失败"; an answer names the screen.
    void newGroupSpaceInfoRecode(const platform::Notification& note) override;
    // The cached name when there is one; otherwise the title stays.
    void updateTitle() override;
    std::int64_t getSegmentInitSeletedIndex() const override { return 0; }
};

class NewSpaceFileManageController : public GroupSpaceFileManageController {
public:
    using GroupSpaceFileManageController::GroupSpaceFileManageController;
    static std::shared_ptr<NewSpaceFileManageController> initWithListSpaceInfo(
        const std::shared_ptr<CARespGetNewGroupSpaceInfo>& record);
};

namespace GroupSpaceContainerScreens {
// The file browsers' maker of a created group's container.
void installHandOffs();
}  // namespace GroupSpaceContainerScreens
