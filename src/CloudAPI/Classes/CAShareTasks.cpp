#include "CloudAPI/Classes/CAShareTasks.h"

#include "CloudAPI/Classes/CAShareListTasks.h"
#include "CloudAPI/Classes/CAXmlReader.h"
#include "platform/foundation/xml.h"

namespace {

using platform::XmlNode;
using R = CAXmlReader;

// The three fields a sharer and a receiver share.
template <class Party>
std::shared_ptr<Party> readParty(const XmlNode& element) {
    auto party = std::make_shared<Party>();
    party->userAccount = R::textOf(element, "userAccount");
    party->headPortraitUrl = R::textOf(element, "headPortraitUrl");
    party->nickname = R::textOf(element, "nickname");
    return party;
}

void readShareFileDetails(ShareFileDetails& details, const XmlNode& element) {
    details.viewCount = R::int64Of(element, "viewCount");
    details.downCount = R::int64Of(element, "downCount");
    details.dumpCount = R::int64Of(element, "dumpCount");
    details.shareType = R::int64Of(element, "shareType");
    details.status = R::int64Of(element, "status");
    details.shareUrl = R::textOf(element, "shareUrl");
    details.accessCode = R::textOf(element, "accessCode");
    details.reviewStatus = R::int64Of(element, "reviewStatus");
    if (const auto receiver = element.child("receiver")) details.receiver = readParty<Receiver>(*receiver);
    if (const auto sharer = element.child("sharer")) details.sharer = readParty<Sharer>(*sharer);
}

void readBeSharedFileDetails(CARespBeSharedFile& file, const XmlNode& element) {
    file.fileId = R::int64Of(element, "id");
    file.fileSize = R::int64Of(element, "size");
    file.isFolder = R::int64Of(element, "isFolder") != 0;
    file.owner = R::textOf(element, "owner");
    file.ownerAccount = R::textOf(element, "account");
    file.fileName = R::textOf(element, "name");
    file.fileDownloadUrl = R::textOf(element, "fileDownloadUrl");
    file.md5 = R::textOf(element, "md5");
    file.shareDate = R::dateOf(element, "date");
    if (const auto icon = element.child("icon"); icon && !icon->children().empty()) {
        file.iconSmallUrl = R::textOf(*icon, "smallUrl");
        file.iconMediumUrl = R::textOf(*icon, "mediumUrl");
        file.iconLargeUrl = R::textOf(*icon, "largeUrl");
    }
}

}  // namespace

void CAReqShareLink::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeInt64("fileId", fileId);
    coder.encodeInt64("shareType", shareType);
}

bool CAReqShareLink::initWithCoder(platform::KeyedUnarchiver& coder) {
    fileId = coder.decodeInt64("fileId");
    shareType = coder.decodeInt32("shareType");
    return !coder.failed();
}

void CARespShareLink::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeInt64("fileId", fileId);
    coder.encodeText("url", url);
    coder.encodeText("accessUrl", accessUrl);
    coder.encodeText("accessCode", accessCode);
    coder.encodeInt64("shareId", shareId);
}

bool CARespShareLink::initWithCoder(platform::KeyedUnarchiver& coder) {
    fileId = coder.decodeInt64("fileId");
    url = coder.decodeText("url").value_or("");
    accessUrl = coder.decodeText("accessUrl").value_or("");
    accessCode = coder.decodeText("accessCode").value_or("");
    shareId = coder.decodeInt64("shareId");
    return !coder.failed();
}

// --- Delegate style

std::string CATaskCreateShareLink::_getRequestURI() const { return "/createShareLink.action"; }

void CATaskCreateShareLink::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    auto link = std::make_shared<CARespShareLink>();
    if (error.isSuccess() && root) {
        // Every element is read into the one record: the last one wins.
        for (const XmlNode& element : root->xpath("//shareLinkList/shareLink")) {
            link->fileId = R::int64Of(element, "fileId");
            link->url = R::textOf(element, "url");
            link->accessUrl = R::textOf(element, "accessUrl");
            link->accessCode = R::textOf(element, "accessCode");
            link->shareId = R::int64Of(element, "shareId");
        }
    }
    if (auto delegate = delegateAs<CADelegateCreateShareLink>()) {
        const auto shareType = static_cast<std::int32_t>(params().at("shareType").toInt());
        delegate->createShareLinkResponse(*this, std::move(link), shareType, error);
    }
}

std::string CATaskShareFile::_getRequestURI() const { return "/shareFile.action"; }

std::string CATaskShareFile::_getMethod() const { return "POST"; }

void CATaskShareFile::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (auto delegate = delegateAs<CADelegateShareFile>())
        delegate->shareFileResponse(*this, params().at("fileId").toInt(), error);
}

std::string CATaskCancelShareFile::_getRequestURI() const { return "/cancelShareFile.action"; }

std::string CATaskCancelShareFile::_getMethod() const { return "POST"; }

void CATaskCancelShareFile::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (auto delegate = delegateAs<CADelegateCancelShareFile>())
        delegate->cancelShareFileResponse(*this, params().at("fileId").toInt(), error);
}

std::string CATaskBeSharedFileTransfer::_getRequestURI() const { return "/copyShareFile.action"; }

std::string CATaskBeSharedFileTransfer::_getMethod() const { return "POST"; }

void CATaskBeSharedFileTransfer::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (auto delegate = delegateAs<CADelegateBeSharedFileTransfer>()) delegate->tranShareFileResponse(*this, 0, error);
}

// --- Block style

std::string CATaskSaveShareFileBlock::_getRequestURI() const { return "/saveShareFile.action"; }

void CATaskSaveShareFileBlock::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    std::int64_t targetFolderId = 0;
    if (error.isSuccess()) {
        if (const auto result = R::answerElement(root, "saveFileResult"))
            targetFolderId = R::int64Of(*result, "targetFolderId");
    }
    if (block()) block()(platform::Value(targetFolderId), error);
}

std::string CATaskActiveShareBlock::_getRequestURI() const { return "/activeShare.action"; }

void CATaskActiveShareBlock::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (block()) block()(platform::Value(), error);
}

std::string CATaskGetShareFileDetailsBlock::_getRequestURI() const { return "/getShareFileDetails.action"; }

void CATaskGetShareFileDetailsBlock::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    if (!error.isSuccess() || !block()) return;
    auto details = std::make_shared<ShareFileDetails>();
    if (const auto element = R::answerElement(root, "shareFileDetails")) readShareFileDetails(*details, *element);
    block()(platform::Value(std::move(details)), error);
}

std::string CATaskGetBeShareFileDetailsBlock::_getRequestURI() const { return "/getBeShareFileDetails.action"; }

void CATaskGetBeShareFileDetailsBlock::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    std::shared_ptr<CARespBeSharedFile> file;
    if (result.isSuccess()) {
        file = std::make_shared<CARespBeSharedFile>();
        if (const auto element = R::answerElement(root, "beSharedFile"))
            readBeSharedFileDetails(*file, *element);
        else
            result = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
    }
    if (block()) block()(file ? platform::Value(std::move(file)) : platform::Value(), result);
}
