// Block requests and task registrations for messages.
#include "CAFacadeMessages.h"

#include "CAMessageTasks.h"
#include "CloudAPITaskFactory.h"

CV_REGISTER_CLASS(CATaskQueryUserMessageBlock, "CATaskQueryUserMessageBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskMessageArriveBlock, "CATaskMessageArriveBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskUpdateMessageInfoBlock, "CATaskUpdateMessageInfoBlock", "CloudAPITask");
CV_REGISTER_CLASS(UserMessage, "UserMessage", "NSObject");
CV_REGISTER_CLASS(UserMessageList, "UserMessageList", "NSObject");

namespace {

constexpr std::int32_t kQueryUserMessage = 10030;
constexpr std::int32_t kMessageArrive = 10031;
constexpr std::int32_t kUpdateMessageInfo = 10054;

}  // namespace

std::span<const CATaskRegistration> messageTaskRegistrations() {
    static constexpr CATaskRegistration kTasks[] = {
        {kQueryUserMessage, "CATaskQueryUserMessageBlock"},
        {kMessageArrive, "CATaskMessageArriveBlock"},
        {kUpdateMessageInfo, "CATaskUpdateMessageInfoBlock"},
    };
    return kTasks;
}

CABlockBase::TaskPtr CAQueryUserMessageBlock::queryUserMessageApi(const UserMessageRequest& request, Block block) {
    platform::Dictionary params;
    if (request.pageNum > 0 && request.pageSize > 0) {
        params.set("pageNum", request.pageNum);
        params.set("pageSize", request.pageSize);
    }
    if (request.readStatus != 0) params.set("readStatus", request.readStatus);
    if (request.source != 0) params.set("source", request.source);
    return getTask(kQueryUserMessage, std::move(params), recordBlock(std::move(block)));
}

CABlockBase::TaskPtr CAMessageArriveBlock::messageArriveApi(const platform::Array& messageIds, std::int64_t arriveType,
                                                            Block block) {
    std::string joined;
    bool first = true;
    for (const platform::Value& id : messageIds) {
        if (id.isNull()) continue;
        if (!first) joined += ',';
        first = false;
        joined += id.toText();
    }
    if (first) return nullptr;
    platform::Dictionary params{{"messageId", std::move(joined)}};
    if (arriveType == 1) params.set("preInsert", 1);
    Completion completion;
    if (block) {
        completion = [block = std::move(block)](const platform::Value&, const CloudAPIError& error) {
            block(error.isSuccess());
        };
    }
    return getTask(kMessageArrive, std::move(params), std::move(completion));
}

CABlockBase::TaskPtr CAMessageArriveBlock::messageArriveApi(const platform::Array& messageIds, Block block) {
    return messageArriveApi(messageIds, 0, std::move(block));
}

CABlockBase::TaskPtr CAUpdateMessageInfoBlock::updateMessageInfoApi(const UpdateMessageInfoRequest& request,
                                                                    Block block) {
    platform::Dictionary params;
    if (request.source > 0) params.set("source", request.source);
    if (request.opType > 0) params.set("opType", request.opType);
    Completion completion;
    if (block) {
        completion = [block = std::move(block)](const platform::Value&, const CloudAPIError& error) { block(error); };
    }
    return getTask(kUpdateMessageInfo, std::move(params), std::move(completion));
}
