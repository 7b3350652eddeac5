#include "CloudAPI/Classes/CAPreviewTasks.h"

#include <utility>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAClientServices.h"
#include "CloudAPI/Classes/CAXmlReader.h"
#include "CmnLib/CmnFunc.h"
#include "platform/foundation/xml.h"

namespace {

using platform::XmlNode;

constexpr const char* kMoviePath = "/vtapi/getPlayUrl.do";
constexpr const char* kConversionPath = "/admin/approxy/convSvc.action";

// The answer's address: the child of the single `element`; none and empty give 9999.
std::optional<std::string> onlineUrl(const XmlNode* root, const char* element, const char* child, CloudAPIError& error) {
    if (!error.isSuccess()) return std::nullopt;
    std::optional<std::string> url;
    if (root) {
        if (const auto found = APIUtil::getChildNode(*root, element)) url = APIUtil::getChildNodeValue(*found, child);
    }
    if (!url || url->empty()) {
        error = CloudAPIError::errorWithCode(CloudAPIError::kUnknown);
        return std::nullopt;
    }
    return url;
}

std::string sourceParam(const CloudAPITask& task) { return CmnFunc::URLEncode(task.params().at("srcUrl").toText()); }

}  // namespace

// --- File preview

std::string CATaskFilePreviewBlock::_getRequestURI() const { return "/filePreview.action"; }

std::string CATaskFilePreviewBlock::_getMethod() const { return "POST"; }

void CATaskFilePreviewBlock::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    platform::Value url;
    if (error.isSuccess() && root) {
        if (const auto results = root->xpath("//previewResult"); !results.empty()) {
            if (auto text = APIUtil::getChildNodeValue(results.front(), "url")) url = std::move(*text);
        }
    }
    if (block()) block()(url, error);
}

// --- Video play

std::string CATaskVideoPlayBlock::_getRequestURI() const { return "/videoPlay.action"; }

std::string CATaskVideoPlayBlock::_getMethod() const { return "POST"; }

void CATaskVideoPlayBlock::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    platform::Value result;
    if (error.isSuccess()) {
        auto play = std::make_shared<PlayUrlResult>();
        if (const auto element = CAXmlReader::answerElement(root, "playUrlResult")) {
            play->url = CAXmlReader::textOf(*element, "url");
            play->onLineFlags = CAXmlReader::int64Of(*element, "onLineFlags");
            play->playerUrl = CAXmlReader::textOf(*element, "playerUrl");
        }
        result = platform::Value(std::move(play));
    }
    if (block()) block()(result, error);
}

// --- Movie online content

std::string CATaskGetMovieOnlineContent::_getServerUrl() const {
    return CAClientServices::url(CAOutsideService::PlayUrl);
}

std::string CATaskGetMovieOnlineContent::_getUrl() const {
    return _getServerUrl() + _getRequestURI() + "?cp_key=" + CmnFunc::URLEncode(CAClientServices::contentProviderKey()) +
           "&video_id=" + params().at("fileId").toText() +
           "&video_res_type=2&video_res_source=2&play_url_type=2&video_res=" + sourceParam(*this);
}

std::string CATaskGetMovieOnlineContent::_getRequestURI() const { return kMoviePath; }

std::optional<std::string> CATaskGetMovieOnlineContent::_getRequestParams() const { return std::nullopt; }

void CATaskGetMovieOnlineContent::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    const auto url = onlineUrl(root, "//message/body", "play_url", result);
    if (auto delegate = delegateAs<CADelegateGetMovieOnlineContent>())
        delegate->getMovieOnlineContentResponse(*this, url, result);
}

// --- Document online content

std::string CATaskGetDocumentOnlineContent::_getServerUrl() const {
    return CAClientServices::url(CAOutsideService::DocumentConversion);
}

std::string CATaskGetDocumentOnlineContent::_getUrl() const {
    return _getServerUrl() + _getRequestURI() + "?uri=" + sourceParam(*this);
}

std::string CATaskGetDocumentOnlineContent::_getRequestURI() const { return kConversionPath; }

std::optional<std::string> CATaskGetDocumentOnlineContent::_getRequestParams() const { return std::nullopt; }

std::string CATaskGetDocumentOnlineContent::_getMethod() const { return "POST"; }

void CATaskGetDocumentOnlineContent::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    const auto url = onlineUrl(root, "//xml", "output_url", result);
    if (auto delegate = delegateAs<CADelegateGetDocumentOnlineContent>())
        delegate->getDocumentOnlineContentResponse(*this, url, result);
}
