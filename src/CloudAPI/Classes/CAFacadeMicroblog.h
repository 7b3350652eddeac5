// The facade's operations for microblog binding.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "CloudAPIQueue.h"

struct CAReqXauthBindMicroblog;
class CADelegateCheckMicroblogBind;
class CADelegateListMicroblogBind;
class CADelegateXauthBindMicroblog;
class CADelegateGetMicroblogOAuthUrl;
class CADelegateUnbindMicroblog;
class CADelegateGetMicroblogShareFileMsg;
class CADelegateMicroblogShareFile;

class CAFacadeMicroblog {
public:
    CATaskPtr checkMicroblogBind(std::shared_ptr<CADelegateCheckMicroblogBind> delegate);
    CATaskPtr listMicroblogBind(std::shared_ptr<CADelegateListMicroblogBind> delegate);
    // Over TLS. A code outside 1-4 is sent as the empty text.
    CATaskPtr xauthBindMicroblog(const CAReqXauthBindMicroblog& request,
                                 std::shared_ptr<CADelegateXauthBindMicroblog> delegate);
    CATaskPtr getMicroblogOAuthUrl(std::int32_t microblogCode, std::shared_ptr<CADelegateGetMicroblogOAuthUrl> delegate);
    CATaskPtr unbindMicroblog(std::int32_t microblogCode, std::shared_ptr<CADelegateUnbindMicroblog> delegate);
    CATaskPtr getMicroblogShareFileMsg(std::int64_t fileId, std::shared_ptr<CADelegateGetMicroblogShareFileMsg> delegate);
    CATaskPtr microblogShareFile(std::optional<std::string> shareFileMsg, std::int64_t fileId,
                                 std::shared_ptr<CADelegateMicroblogShareFile> delegate);
};
