#include "CloudAPI/Classes/CAMicroblogTasks.h"

#include <utility>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAXmlReader.h"
#include "platform/foundation/xml.h"

namespace {

using platform::XmlNode;

// Calls `callback` on the delegate when it implements protocol P.
template <class P, class Callback>
void tell(const CloudAPITask& task, Callback callback) {
    if (auto delegate = task.delegateAs<P>()) callback(*delegate);
}

}  // namespace

std::string CATaskCheckMicroblogBind::_getRequestURI() const { return "/checkMicroblogBind.action"; }

void CATaskCheckMicroblogBind::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    tell<CADelegateCheckMicroblogBind>(*this, [&](auto& d) { d.checkMicroblogBindResponse(*this, error); });
}

std::string CATaskListMicroblogBind::_getRequestURI() const { return "/listMicroblogBind.action"; }

void CATaskListMicroblogBind::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    std::optional<CAMicroblogBindList> list;
    if (result.isSuccess()) {
        if (const auto element = CAXmlReader::answerElement(root, "microblogBindList")) {
            list.emplace();
            for (const XmlNode& child : element->children()) {
                auto bind = std::make_shared<CARespMicroblogBind>();
                bind->microblogCode = APIUtil::microblogCodeFromString(CAXmlReader::textOf(child, "microblogCode"));
                list->push_back(std::move(bind));
            }
        } else {
            result = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
        }
    }
    tell<CADelegateListMicroblogBind>(*this, [&](auto& d) { d.listMicroblogBindResponse(*this, list, result); });
}

std::string CATaskXauthBindMicroblog::_getRequestURI() const { return "/xauthBindMicroblog.action"; }

std::string CATaskXauthBindMicroblog::_getMethod() const { return "POST"; }

// The microblog password travels only over TLS.
bool CATaskXauthBindMicroblog::_needSecurity() const { return true; }

void CATaskXauthBindMicroblog::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    tell<CADelegateXauthBindMicroblog>(*this, [&](auto& d) { d.xauthBindMicroblogResponse(*this, error); });
}

std::string CATaskGetMicroblogOAuthUrl::_getRequestURI() const { return "/getMicroblogOAuthUrl.action"; }

void CATaskGetMicroblogOAuthUrl::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    tell<CADelegateGetMicroblogOAuthUrl>(*this, [&](auto& d) { d.getMicroblogOAuthUrlResponse(*this, error); });
}

std::string CATaskUnbindMicroblog::_getRequestURI() const { return "/unbindMicroblog.action"; }

std::string CATaskUnbindMicroblog::_getMethod() const { return "POST"; }

void CATaskUnbindMicroblog::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    tell<CADelegateUnbindMicroblog>(*this, [&](auto& d) { d.unbindMicroblogResponse(*this, error); });
}

std::string CATaskGetMicroblogShareFileMsg::_getRequestURI() const { return "/getMicroblogShareFileMsg.action"; }

void CATaskGetMicroblogShareFileMsg::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    std::optional<std::string> message;
    if (result.isSuccess()) {
        const auto element = CAXmlReader::answerElement(root, "shareFileMsg");
        if (element)
            message = element->text();
        else
            result = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
    }
    auto delegate = delegateAs<CADelegateGetMicroblogShareFileMsg>();
    if (!delegate) return;
    if (delegate->implementsShareFileMsgResponse())
        delegate->getMicroblogShareFileMsgResponse(*this, message, result);
    else if (delegate->implementsShareFileMsgFileIdResponse())
        delegate->getMicroblogShareFileMsgResponse(*this, params().at("fileId").toInt(), message, result);
}

std::string CATaskMicroblogShareFile::_getRequestURI() const { return "/microblogShareFile.action"; }

std::string CATaskMicroblogShareFile::_getMethod() const { return "POST"; }

void CATaskMicroblogShareFile::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    tell<CADelegateMicroblogShareFile>(*this, [&](auto& d) { d.microblogShareFileResponse(*this, error); });
}
