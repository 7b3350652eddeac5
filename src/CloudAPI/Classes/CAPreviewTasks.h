// Preview, online content and playback addresses: the records, the callback protocols, the block
// requests and the task classes. Preview and play go to the cloud service; the online-content
// operations go to the outside play-address and document-conversion services (CAClientServices).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CloudAPI/Classes/CABlockBase.h"
#include "CloudAPI/Classes/CloudAPITask.h"

// --- Records. The field names are also the wire names.

struct VideoPlayRequest {
    std::int64_t fileId = 0;
    std::int64_t definiton = 0;      // the wanted definition level; 0: not sent
    std::int64_t procotolType = 0;   // the streaming protocol kind; 0: not sent
};

class PlayUrlResult : public platform::Object {
public:
    std::string url;
    std::int64_t onLineFlags = 0;   // passed through
    std::string playerUrl;
};

// --- Callback protocols (on the queue thread).

class CADelegateGetMovieOnlineContent : public virtual CADelegate {
public:
    virtual void getMovieOnlineContentResponse(CloudAPITask& task, const std::optional<std::string>& onlineUrl,
                                               const CloudAPIError& error) = 0;
};

class CADelegateGetDocumentOnlineContent : public virtual CADelegate {
public:
    virtual void getDocumentOnlineContentResponse(CloudAPITask& task, const std::optional<std::string>& onlineUrl,
                                                  const CloudAPIError& error) = 0;
};

// --- Block requests. Each returns the queued task.

class CAFilePreviewBlock : public CABlockBase {
public:
    // The preview address, none when the answer has none; on a failure none with the error.
    using Block = std::function<void(const std::optional<std::string>& url, const CloudAPIError&)>;
    TaskPtr filePreviewApi(std::int64_t fileId, Block block);
};

class CAVideoPlayBlock : public CABlockBase {
public:
    // An answer without its element gives an empty record with code 0: check `url`.
    using Block = std::function<void(std::shared_ptr<PlayUrlResult>, const CloudAPIError&)>;
    TaskPtr videoPlayApi(const VideoPlayRequest& request, Block block);
};

// --- Tasks.

// "POST /filePreview.action", answering a block with the "previewResult" address.
class CATaskFilePreviewBlock : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /videoPlay.action", answering a block with a PlayUrlResult.
class CATaskVideoPlayBlock : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET" of the play-address service, the whole request in its address (no parameter text),
// answering CADelegateGetMovieOnlineContent with "//message/body/play_url".
class CATaskGetMovieOnlineContent : public CloudAPITask {
public:
    std::string _getServerUrl() const override;
    std::string _getUrl() const override;
    std::string _getRequestURI() const override;
    std::optional<std::string> _getRequestParams() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST" to the conversion service with the source in the address and no body, answering
// CADelegateGetDocumentOnlineContent with "//xml/output_url".
class CATaskGetDocumentOnlineContent : public CloudAPITask {
public:
    std::string _getServerUrl() const override;
    std::string _getUrl() const override;
    std::string _getRequestURI() const override;
    std::optional<std::string> _getRequestParams() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};
