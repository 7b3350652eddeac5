// The editor of a member's remark name ("编辑备注") in one group: saves it with the member-entry
// request, at most 255 characters, and tells its opener through the result block and, when asked,
// the user-defaults key "NewEditName". Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/text_field.h"
#include "shell/base/CloudBaseController.h"

namespace platform::ui {
class Button;
}

class GroupSpaceEditNameController : public CloudBaseController, public platform::ui::TextFieldDelegate {
public:
    static constexpr const char* kNibName = "GroupSpaceEditNameController";
    static constexpr const char* kEditNameKey = "NewEditName";
    static constexpr std::size_t kMaxLength = 255;

    GroupSpaceEditNameController(std::string name, std::string account, std::int64_t groupSpaceId,
                                 std::function<void()> result);
    static std::shared_ptr<GroupSpaceEditNameController> initEditNameView(std::string name, std::string account,
                                                                          std::int64_t groupSpaceId,
                                                                          std::function<void()> result = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void didMoveToParentViewController(platform::ui::ViewController* parent) override;

    void createRightItem();
    void SubmitAction();
    // 256 characters or more: cut to 255 and the keyboard closes.
    void textViewDidChange();

    std::int64_t groupSpaceId = 0;
    std::string useName;
    std::string userAccount;
    std::function<void()> resultBlock;
    bool bBackUpdateDate = false;
    std::shared_ptr<platform::ui::TextField> editName;
    std::shared_ptr<platform::ui::View> contentView;
    std::shared_ptr<platform::ui::Button> rightButton;
};
