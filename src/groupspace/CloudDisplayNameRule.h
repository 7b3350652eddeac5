// How the group screens name a member: a rule picks the first known of the member's name in the
// group (memo), nickname, address-book name and account; the context fills the address-book name
// in first.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

struct CloudDisplayNameParam {
    std::optional<std::string> memo;
    std::optional<std::string> userAccount;
    std::optional<std::string> nickName;
    std::optional<std::string> contactName;
};

class CloudDisplayNameRule {
public:
    virtual ~CloudDisplayNameRule() = default;
    virtual std::optional<std::string> applyParam(const CloudDisplayNameParam& param) const = 0;
};

// memo, nickname, contact name, account; else the account as it is.
class GroupSpaceNameCardRule : public CloudDisplayNameRule {
public:
    static std::shared_ptr<CloudDisplayNameRule> rule() { return std::make_shared<GroupSpaceNameCardRule>(); }
    std::optional<std::string> applyParam(const CloudDisplayNameParam& param) const override;
};

// "我是:" and the memo, the contact name, the nickname; else "请输入成员名称".
class GroupSpaceEditMemoRule : public CloudDisplayNameRule {
public:
    static std::shared_ptr<CloudDisplayNameRule> rule() { return std::make_shared<GroupSpaceEditMemoRule>(); }
    std::optional<std::string> applyParam(const CloudDisplayNameParam& param) const override;
};

// nickname; else the account.
class GroupSpaceCreatorRule : public CloudDisplayNameRule {
public:
    static std::shared_ptr<CloudDisplayNameRule> rule() { return std::make_shared<GroupSpaceCreatorRule>(); }
    std::optional<std::string> applyParam(const CloudDisplayNameParam& param) const override;
};

class CloudDisplayNameRuleContext : public CloudDisplayNameRule {
public:
    explicit CloudDisplayNameRuleContext(std::shared_ptr<CloudDisplayNameRule> rule) : rule(std::move(rule)) {}
    static std::shared_ptr<CloudDisplayNameRuleContext> contextWithRule(std::shared_ptr<CloudDisplayNameRule> rule) {
        return std::make_shared<CloudDisplayNameRuleContext>(std::move(rule));
    }

    // Sets the param's contact name from the address book when an account is given (the account
    // without the operator's mail-domain suffix), then applies the rule. May wait for the address
    // book's first access.
    std::optional<std::string> applyParam(CloudDisplayNameParam& param) const;
    std::optional<std::string> applyParam(const CloudDisplayNameParam& param) const override;
    // The same on a background queue; the block hears the name on the main queue.
    void applyParamResultBlock(CloudDisplayNameParam param, std::function<void(std::optional<std::string>)> block) const;
    // Returns once every lookup queued before the call has run (their blocks are then queued on the
    // main queue). A lookup waiting for the address book's access prompt holds this up until the
    // prompt is answered.
    static void waitForLookups();

    std::shared_ptr<CloudDisplayNameRule> rule;
};
