// Messages of the user: the records, the block requests and the task classes ("GET", signed, with
// the session key, on the general queue).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CABlockBase.h"
#include "CloudAPI/Classes/CloudAPITask.h"

// --- Records.

struct UserMessageRequest {
    std::int64_t source = 0;       // the message source to list; 0: not sent
    std::int64_t readStatus = 0;   // read-state filter; 0: not sent
    std::int64_t pageNum = 0;      // the page is sent only when both are above 0
    std::int64_t pageSize = 0;
};

struct UpdateMessageInfoRequest {
    std::int64_t source = 0;   // 0: not sent
    std::int64_t opType = 0;   // the update the service applies (1: all checked); 0: not sent
};

class UserMessage : public platform::Object {
public:
    std::string messageId;
    std::optional<std::string> createTime;   // the creation day "yyyy-MM-dd"; none when unreadable
    std::int64_t readStatus = 0;
    std::string readTime;   // as the service sends it
    std::string url;
    std::string title;
    std::string content;
    std::int64_t location = 0;   // where in the client the message leads (passed through)
    std::int64_t source = 0;
    std::string extInfo;   // passed through
};

class UserMessageList : public platform::Object {
public:
    std::int64_t count = 0;   // as the service reports it
    std::vector<std::shared_ptr<UserMessage>> messageList;
};

// --- Block requests (blocks run on the queue thread). Each returns the queued task.

class CAQueryUserMessageBlock : public CABlockBase {
public:
    // The list (empty when the answer has none); on a failure no list, with the error.
    using Block = std::function<void(std::shared_ptr<UserMessageList>, const CloudAPIError&)>;
    TaskPtr queryUserMessageApi(const UserMessageRequest& request, Block block);
};

class CAMessageArriveBlock : public CABlockBase {
public:
    // True when the service took the report.
    using Block = std::function<void(bool succeeded)>;
    // The ids (texts or numbers; null entries are skipped) travel joined with ","; arrive type 1
    // adds "preInsert". Without any id nothing is sent, null is returned and the block is not called.
    TaskPtr messageArriveApi(const platform::Array& messageIds, std::int64_t arriveType, Block block);
    TaskPtr messageArriveApi(const platform::Array& messageIds, Block block);
};

class CAUpdateMessageInfoBlock : public CABlockBase {
public:
    using Block = std::function<void(const CloudAPIError&)>;
    TaskPtr updateMessageInfoApi(const UpdateMessageInfoRequest& request, Block block);
};

// --- Tasks.

// "/queryUserMessage.action", answering a block with a UserMessageList.
class CATaskQueryUserMessageBlock : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "/messageArrive.action"; the answer is not read.
class CATaskMessageArriveBlock : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "/updateMessageInfo.action"; the answer is not read.
class CATaskUpdateMessageInfoBlock : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};
