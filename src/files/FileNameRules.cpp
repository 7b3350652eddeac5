#include "files/FileNameRules.h"

#include "CloudAPI/Classes/CloudAPIError.h"
#include "CmnLib/StoredNames.h"

namespace file_names {
namespace {

bool hasControlCharacter(const std::string& text) {
    for (const unsigned char byte : text)
        if (byte < 0x20 || byte == 0x7F) return true;
    return false;
}

}  // namespace

std::optional<std::string> refusal(const std::string& name, bool folder) {
    if (name.find_first_not_of(" \t\r\n") == std::string::npos)
        return std::string(folder ? "文件夹名不能为空" : "文件名不能为空");
    if (name.find('/') != std::string::npos) return std::string("名称不能包含字符“/”");
    if (name == "." || name == "..") return std::string("名称不能为“.”或“..”");
    if (hasControlCharacter(name)) return std::string("名称不能包含控制字符");
    // The service and the device's file system count bytes, not characters.
    if (name.size() > stored_names::kMaxNameBytes)
        return stored_names::tooLongText("名称");
    return std::nullopt;
}

bool isNetworkFailure(const CloudAPIError& error) {
    return error.code >= CloudAPIError::kRequestTimeOut && error.code <= CloudAPIError::kNoNetwork;
}

std::string renameFailure(const CloudAPIError& error) {
    if (isNetworkFailure(error)) return "网络异常,重命名失败";
    return "重命名失败:" + error.localizedDescription();
}

std::string moveFailure(const CloudAPIError& error) {
    return isNetworkFailure(error) ? "网络异常,移动文件失败" : "移动文件失败";
}

}  // namespace file_names
