// Microblog binding: the records, the callback protocols and the task classes. Every task needs
// the session; codes travel as their texts (APIUtil microblog conversions).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CloudAPITask.h"

// --- Records.

class CARespMicroblogBind : public platform::Object {
public:
    std::int32_t microblogCode = 0;   // 1 "163", 2 "QQ", 3 "SINA", 4 "SOHU"; 0 any other
};

using CAMicroblogBindList = std::vector<std::shared_ptr<CARespMicroblogBind>>;

struct CAReqXauthBindMicroblog {
    std::int32_t microblogCode = 0;
    std::optional<std::string> microblogUsername{};
    std::optional<std::string> microblogPassword{};
};

// --- Callback protocols (task first, error last; on the queue thread).

class CADelegateCheckMicroblogBind : public virtual CADelegate {
public:
    virtual void checkMicroblogBindResponse(CloudAPITask& task, const CloudAPIError& error) = 0;
};

class CADelegateListMicroblogBind : public virtual CADelegate {
public:
    virtual void listMicroblogBindResponse(CloudAPITask& task, const std::optional<CAMicroblogBindList>& respMicroblogBindList,
                                           const CloudAPIError& error) = 0;
};

class CADelegateXauthBindMicroblog : public virtual CADelegate {
public:
    virtual void xauthBindMicroblogResponse(CloudAPITask& task, const CloudAPIError& error) = 0;
};

class CADelegateGetMicroblogOAuthUrl : public virtual CADelegate {
public:
    virtual void getMicroblogOAuthUrlResponse(CloudAPITask& task, const CloudAPIError& error) = 0;
};

class CADelegateUnbindMicroblog : public virtual CADelegate {
public:
    virtual void unbindMicroblogResponse(CloudAPITask& task, const CloudAPIError& error) = 0;
};

// Both callbacks are optional; a delegate that implements the first hears only the first.
class CADelegateGetMicroblogShareFileMsg : public virtual CADelegate {
public:
    virtual bool implementsShareFileMsgResponse() const { return false; }
    virtual void getMicroblogShareFileMsgResponse(CloudAPITask& /*task*/, const std::optional<std::string>& /*shareFileMsg*/,
                                                  const CloudAPIError& /*error*/) {}
    virtual bool implementsShareFileMsgFileIdResponse() const { return false; }
    virtual void getMicroblogShareFileMsgResponse(CloudAPITask& /*task*/, std::int64_t /*fileId*/,
                                                  const std::optional<std::string>& /*shareFileMsg*/,
                                                  const CloudAPIError& /*error*/) {}
};

class CADelegateMicroblogShareFile : public virtual CADelegate {
public:
    virtual void microblogShareFileResponse(CloudAPITask& task, const CloudAPIError& error) = 0;
};

// --- Tasks.

// "GET /checkMicroblogBind.action"; the answer is not read.
class CATaskCheckMicroblogBind : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /listMicroblogBind.action", answering with the children of "//microblogBindList".
class CATaskListMicroblogBind : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /xauthBindMicroblog.action"; the answer is not read.
class CATaskXauthBindMicroblog : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    bool _needSecurity() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /getMicroblogOAuthUrl.action"; the answer is not read.
class CATaskGetMicroblogOAuthUrl : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /unbindMicroblog.action"; the answer is not read.
class CATaskUnbindMicroblog : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /getMicroblogShareFileMsg.action", answering with the text of "//shareFileMsg".
class CATaskGetMicroblogShareFileMsg : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /microblogShareFile.action"; the answer is not read.
class CATaskMicroblogShareFile : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};
