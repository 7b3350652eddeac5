// The page of a group found by search, the hot list or a scanned code: name, member count and
// introduction with "进入该群" for a member or "申请加入群" for anybody else; and the verification
// message screen ("验证消息") that sends a join request of at most 18 characters. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "groupspace/GroupSpaceUIHooks.h"
#include "groupspace/screens/info/GroupSpaceInfoController.h"
#include "platform/ui/text_view.h"
#include "shell/base/CloudBaseController.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

// Works from a bare group number or from a list record. With a number, setGroupNumber stores the
// string and requestNumber reads it back at each call, so a change made in between is seen by the
// next call.
class GroupSpaceSearchInfoController : public GroupSpaceInfoController, public GroupSpaceNumberScreen {
public:
    using GroupSpaceInfoController::GroupSpaceInfoController;
    static std::shared_ptr<GroupSpaceSearchInfoController> initWithGroupNumber(const std::string& groupNumber);
    static std::shared_ptr<GroupSpaceSearchInfoController> initWithListSpaceInfo(
        const std::shared_ptr<CARespGetNewGroupSpaceInfo>& record) {
        // The template argument makes the helper build this class and not the base, so the
        // overrides below take effect on the returned screen.
        return makeWithListSpaceInfo<GroupSpaceSearchInfoController>(record);
    }

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void addNotification() override;
    std::shared_ptr<TableViewData> prePareTableViewData() override;
    void updateCell(const std::shared_ptr<platform::ui::TableViewCell>& cell, const ObjectPtr& item) override;
    // Left empty on purpose of the override: a tap on a row does nothing here, whatever the base
    // class does with one.
    void onDidSelectCellItem(const ObjectPtr&, TableView&) override {}
    void newGroupSpaceInfoRecode(const platform::Notification& note) override;
    void getGroupSpaceInfos() override;
    std::shared_ptr<ButtonViewCellData> createButtonViewCellDataWithHeight(double height) override;
    void joinButtonClick() override;
    // The empty body switches the base class's step off for this screen, so a call made through
    // the base has no effect.
    void checkAndUpdateGroupSpaceInfo() override {}
    // Before the view loads.
    void setGroupNumber(const std::string& number) override { groupNumber = number; }
    void enterButtonClick();
    void joinGroupSpaceNotification(const platform::Notification& note);

    // Null until a record is assigned, so test it before use.
    std::shared_ptr<CARespGetNewGroupSpaceInfo> spaceInf;

protected:
    std::string requestNumber() const override { return groupNumber; }
};

// The screen is the delegate of its own text view: textViewShouldChangeTextInRange is asked before
// an edit and can refuse it, and textViewDidChange follows an edit that went in.
class GroupSpaceAuthenticationView : public CloudBaseController, public platform::ui::TextViewDelegate {
public:
    static constexpr const char* kNibName = "GroupSpaceAuthenticationView";
    // Unsigned, so subtracting a longer length wraps to a huge number instead of going below zero;
    // compare first, then subtract.
    static constexpr std::size_t kMaxLength = 18;

    // Explicit keeps a plain integer from turning into a screen unnoticed; without an argument the
    // group id is 0.
    explicit GroupSpaceAuthenticationView(std::int64_t groupSpaceId = 0);
    ~GroupSpaceAuthenticationView() override;
    static std::shared_ptr<GroupSpaceAuthenticationView> initSpaceAuthenticationView(std::int64_t groupSpaceId);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    std::shared_ptr<platform::ui::BarButtonItem> createRightItem();
    void SubmitAction();
    void sendAuthenticationChanged();
    void addNotification();
    void removeNotification();
    void joinGroupSpaceNotification(const platform::Notification& note);
    void textViewDidChange(platform::ui::TextView& view) override;
    bool textViewShouldChangeTextInRange(platform::ui::TextView& view, platform::ui::TextRange range,
                                         const std::string& replacement) override;
    void touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) override;

    std::int64_t GroupSpaceId = 0;
    std::shared_ptr<platform::ui::TextView> textView;
    std::shared_ptr<platform::ui::Label> placeholderLable, valueLable;
    std::shared_ptr<platform::ui::View> inputContentView;
    std::shared_ptr<platform::ui::Button> rightButton;

private:
    // The tokens are shared pointers: clearing the list gives up this screen's hold, and a token
    // lives on only if something else holds it too.
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
};
