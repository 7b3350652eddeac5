#include "CloudAPI/Classes/CAMessageTasks.h"

#include <utility>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAXmlReader.h"
#include "platform/foundation/xml.h"

namespace {

using platform::XmlNode;

std::shared_ptr<UserMessage> readMessage(const XmlNode& element) {
    auto message = std::make_shared<UserMessage>();
    message->messageId = CAXmlReader::textOf(element, "id");
    message->title = CAXmlReader::textOf(element, "title");
    message->content = CAXmlReader::textOf(element, "content");
    message->location = CAXmlReader::int64Of(element, "location");
    message->url = CAXmlReader::textOf(element, "url");
    message->readTime = CAXmlReader::textOf(element, "readTime");
    message->readStatus = CAXmlReader::int64Of(element, "readStatus");
    message->createTime = APIUtil::stringFromDateShort(CAXmlReader::dateOf(element, "createTime"));
    message->source = CAXmlReader::int64Of(element, "source");
    message->extInfo = CAXmlReader::textOf(element, "extInfo");
    return message;
}

}  // namespace

std::string CATaskQueryUserMessageBlock::_getRequestURI() const { return "/queryUserMessage.action"; }

void CATaskQueryUserMessageBlock::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    platform::Value result;
    if (error.isSuccess()) {
        auto list = std::make_shared<UserMessageList>();
        if (const auto element = CAXmlReader::answerElement(root, "messageList")) {
            list->count = CAXmlReader::int64Of(*element, "count");
            for (const XmlNode& child : element->children())
                if (child.name() == "userMsg") list->messageList.push_back(readMessage(child));
        }
        result = platform::Value(std::move(list));
    }
    if (block()) block()(result, error);
}

std::string CATaskMessageArriveBlock::_getRequestURI() const { return "/messageArrive.action"; }

void CATaskMessageArriveBlock::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (block()) block()({}, error);
}

std::string CATaskUpdateMessageInfoBlock::_getRequestURI() const { return "/updateMessageInfo.action"; }

void CATaskUpdateMessageInfoBlock::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (block()) block()({}, error);
}
