// The nickname screen: a text field, "取消" and "保存" in the navigation bar; saving sends the
// nickname through the cloud API client and shows the result in an alert.
#pragma once

#include <memory>

#include "CloudAPI/Classes/CAUserInfoTasks.h"
#include "shell/base/CloudBaseController.h"

namespace platform::ui {
class TextField;
}

class ModifyNicknameViewController : public CloudBaseController, public CADelegateUpdateUserInfoExt {
public:
    // How long after the reply the result shows.
    static constexpr double kResultDelay = 1.0;

    static std::shared_ptr<ModifyNicknameViewController> create();

    // Outlet of the layout "ModifyNicknameViewController".
    std::shared_ptr<platform::ui::TextField> nickname;

    void viewDidLoad() override;
    void saveNickname();
    void backAction();
    // On the client's thread: the result alert follows kResultDelay seconds later on the main
    // thread, on the clock, with the client's thread free meanwhile.
    void updateUserInfoExtResponse(CloudAPITask& task, std::shared_ptr<CARespUserInfoExt> userInfoExt,
                                   const CloudAPIError& error) override;
    // "修改昵称" with "您的昵称已成功修改" or "修改失败", and "确定". The screen stays.
    void ShowVerifyResult(bool success);

private:
    ModifyNicknameViewController();
};
