// Requests of the safe-mobile binding: a binding code texted to a number, and the number stored
// with that code in the account's extended record. Each kind keeps its last task; a new request of
// a kind cancels the one before, and the processor's end cancels both. Answers reach the blocks on
// the API queue thread, unchanged.
#pragma once

#include <functional>
#include <memory>
#include <string>

class CloudAPIError;
class CloudAPITask;
class CARespUserInfoExt;

class SafeMobileModifyProcessor : public std::enable_shared_from_this<SafeMobileModifyProcessor> {
public:
    using CodeBlock = std::function<void(const CloudAPIError&)>;
    using UpdateBlock = std::function<void(std::shared_ptr<CARespUserInfoExt>, const CloudAPIError&)>;

    SafeMobileModifyProcessor() = default;
    ~SafeMobileModifyProcessor();
    SafeMobileModifyProcessor(const SafeMobileModifyProcessor&) = delete;
    SafeMobileModifyProcessor& operator=(const SafeMobileModifyProcessor&) = delete;

    // Texts a binding code to the number ("/userVerifyApply.action").
    void getVerifyCodeForSafeMobile(const std::string& mobile, CodeBlock resultBlock);
    // Stores the number with its code; false, and nothing sent, for a number that is not an
    // 11-digit mobile number.
    bool updateSafeMobile(const std::string& mobile, const std::string& code, UpdateBlock resultBlock);

    const std::shared_ptr<CloudAPITask>& getCodeTaskId() const { return getCodeTaskId_; }
    const std::shared_ptr<CloudAPITask>& updateTaskId() const { return updateTaskId_; }

    // The tasks' answers (API queue thread).
    void userVerifyApplyResponse(const CloudAPIError& error);
    void updateUserInfoExtResponse(std::shared_ptr<CARespUserInfoExt> userInfoExt, const CloudAPIError& error);

private:
    class Receiver;
    std::shared_ptr<CloudAPITask> getCodeTaskId_;
    CodeBlock onGetCodeResult_;
    std::shared_ptr<CloudAPITask> updateTaskId_;
    UpdateBlock onUpdateSafeMobile_;
};
