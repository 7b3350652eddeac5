#include "CloudAPI/Classes/CloudAPIError.h"
#include "CloudAPI/Classes/CloudAPIErrorCodes.h"

#include <string>
#include <unordered_map>
#include <utility>

namespace {

struct NamedCode {
    std::int64_t code;
    const char* name;
};

// The server's error names. "GroupSpaceNumberOverLimit" stands at two numbers; read from the
// server it gives the lower one.
constexpr NamedCode kNamedCodes[] = {
    {0, "Success"},
    {1000, "FileAlreadyExists"},
    {1001, "FileNotFound"},
    {1002, "FileTooLarge"},
    {1100, "NoSuchRecommendUser"},
    {1101, "RecommendUserExist"},
    {2000, "InternalError"},
    {2001, "InvalidArgument"},
    {2002, "InvalidPassword"},
    {2003, "InvalidParentFolder"},
    {2004, "InvalidSessionKey"},
    {2005, "InvalidSignature"},
    {2006, "NoSuchUser"},
    {2007, "ParentNotFolder"},
    {2008, "UploadFileVerifyFailed"},
    {2009, "UploadFileNotFound"},
    {2010, "UploadFileSaveFailed"},
    {2011, "ErrorDownloadFileDeleted"},
    {2100, "InvalidVerifyCode"},
    {2101, "SafeAccessLoginTimeout"},
    {2102, "NoMicroblogBind"},
    {2103, "MicroblogAuthFailed"},
    {2104, "QRCodeNotBind"},
    {2105, "QRCodeNotFound"},
    {cloudapi::kPermissionDenied, "PermissionDenied"},
    {2107, "ShareSpecialDirError"},
    {2108, "VerificationCodeError"},
    {2109, "VerificationCodeInvalid"},
    {cloudapi::kTooManyRequests, "TooManyRequests"},
    {3000, "RequestTimeOut"},
    {3001, "RequestConnectFail"},
    {3004, "XMLTranslateError"},
    {4000, "UserCancelled"},
    {9999, "Unknown"},
    {5000, "CardNotFound"},
    {5001, "CardExchanged"},
    {5002, "ExceedCardUseLimit"},
    {5003, "NotMeetCardMarketingRules"},
    {6000, "GroupSpaceNumberOverLimit"},
    {6001, "GroupSpaceMemberOverLimit"},
    {6002, "InsufficientStorageSpace"},
    {6003, "GroupSpacePermitDenyErrorCode"},
    {6004, "GroupSpaceNumberOverLimit"},
    {6005, "ShareFileOverLimitError5"},
    {6006, "ShareFileOverLimitError10"},
    {6007, "ShareFileOverLimitError20"},
    {6008, "ShareFileFindError"},
    {6009, "SpecialDirShareError"},
    {6010, "ShareFileNotEnoughSpaceError"},
    {6011, "ParentOrSubFileBOHasShareFileError"},
    {6012, "GroupMoveToGroupError"},
    {6013, "ShareFileUserOverLoadError"},
    {6014, "SubFileBOHasShareFileError"},
    {6015, "ShareFileMovePrivateError"},
    {6016, "ShareFileCreatePrivateError"},
    {6017, "ShareFileCreateNotOwnerError"},
    {6018, "GroupFrozenError"},
    {6019, "GroupAlreadyFrozen"},
    {6020, "GroupFileToPrivateSpaceError"},
    {6021, "GroupSpaceRejoin"},
    {6022, "TextAuditErrorCode"},
    {6023, "BatchOperSuccessed"},
    {6024, "BatchOperFileFailed"},
    {6025, "ShareInfoNotFound"},
    {6100, "repeatQos"},
    {6101, "notInQos"},
    {6102, "canNotQos"},
    {6103, "platformTimeout"},
    {6104, "platformFailure"},
    {6106, "ShareOverLimitedNumber"},
    {6107, "CopyFileOverLimitedNumError"},
    {6108, "CopyFileOverLimitedSpaceError"},
    {6109, "InfosecuMD5CheckError"},
    {6110, "ShareAuditNo"},
    {6111, "PhotoCreateAlbumFailed"},
    {6112, "PhotoUserAlbumExist"},
    {6113, "InfoSecurityErrorCode"},
    {6114, "NotFoundPersonQuestion"},
    {6115, "UserInvalidOpenToken"},
};

constexpr NamedCode kFixedMessages[] = {
    {0, "操作成功"}, {3000, "请求超时"}, {4000, "用户取消"}, {3001, "请求连接失败"}, {4001, "尚未登录"}, {9999, "未知错误"},
};

struct Tables {
    std::unordered_map<std::string_view, std::int64_t> codeByName;
    std::unordered_map<std::int64_t, std::string_view> messageByCode;

    Tables() {
        for (const auto& [code, name] : kNamedCodes) {
            auto [it, added] = codeByName.emplace(name, code);
            if (!added && code < it->second) it->second = code;
        }
        for (const auto& [code, message] : kFixedMessages) messageByCode.emplace(code, message);
    }
};

// Built once, on first use, also when the first errors come from several threads at once.
const Tables& tables() {
    static const Tables instance;
    return instance;
}

}  // namespace

CloudAPIError::CloudAPIError() : platform::Error{kDomain, kSuccess, {}} {}

CloudAPIError CloudAPIError::errorWithCode(std::int64_t code, std::optional<platform::Dictionary> userInfo) {
    CloudAPIError error;
    error.code = code;
    if (userInfo) error.userInfo = std::move(*userInfo);
    return error;
}

CloudAPIError CloudAPIError::errorWithStringCode(std::string_view name, std::optional<platform::Dictionary> userInfo) {
    return errorWithCode(codeForName(name).value_or(kUnknown), std::move(userInfo));
}

std::optional<std::int64_t> CloudAPIError::codeForName(std::string_view name) {
    const auto& byName = tables().codeByName;
    const auto it = byName.find(name);
    if (it == byName.end()) return std::nullopt;
    return it->second;
}

std::string CloudAPIError::localizedDescription() const {
    const auto& messages = tables().messageByCode;
    if (const auto it = messages.find(code); it != messages.end()) return std::string(it->second);
    if (const auto* description = userInfo.find(kLocalizedDescriptionKey); description && description->isText())
        return description->text();
    return "The operation couldn’t be completed. (" + domain + " error " + std::to_string(code) + ".)";
}
