#include "CloudAPI/Classes/CAPhotoTasks.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "CloudAPI/Classes/CAXmlReader.h"
#include "platform/foundation/xml.h"

namespace {

using platform::XmlNode;
using Reader = CAXmlReader;

// The answer's list element "//<name>" when the exchange succeeded; none otherwise, and then error
// 3002 when it is not single.
std::optional<XmlNode> expectedAnswer(const XmlNode* root, std::string_view name, CloudAPIError& error) {
    if (!error.isSuccess()) return std::nullopt;
    auto element = Reader::answerElement(root, name);
    if (!element) error = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
    return element;
}

// Every child of `list` named `entryName`, in document order, read by `read`.
template <class Record, class Read>
std::vector<std::shared_ptr<Record>> readEntries(const XmlNode& list, std::string_view entryName, Read read) {
    std::vector<std::shared_ptr<Record>> records;
    for (const XmlNode& child : list.children()) {
        if (child.name() != entryName) continue;
        auto record = std::make_shared<Record>();
        read(child, *record);
        records.push_back(std::move(record));
    }
    return records;
}

// The thumbnails of the entry's single "icon" child; none or several leave them empty.
void readIcon(const XmlNode& entry, std::string& smallUrl, std::string& largeUrl) {
    const auto icon = APIUtil::getChildNode(entry, "icon");
    if (!icon) return;
    smallUrl = Reader::textOf(*icon, "smallUrl");
    largeUrl = Reader::textOf(*icon, "largeUrl");
}

// What every photo and cover entry carries.
void readPhotoBase(const XmlNode& entry, CARespPhotoFile& photo) {
    photo.fileId = Reader::int64Of(entry, "phFileId");
    photo.shootTime = Reader::dateOf(entry, "shootTime");
    photo.createDate = Reader::dateOf(entry, "createTime");
    readIcon(entry, photo.iconSmallUrl, photo.iconLargeUrl);
}

void readPhoto(const XmlNode& entry, CARespPhotoFile& photo) {
    readPhotoBase(entry, photo);
    photo.md5 = Reader::textOf(entry, "md5");
    photo.fileName = Reader::textOf(entry, "name");
    photo.fileSize = Reader::int64Of(entry, "size");
}

void readAlbumPhoto(const XmlNode& entry, CARespPhotoFile& photo) {
    readPhoto(entry, photo);
    photo.albumId = Reader::int64Of(entry, "albumId");
}

void readCover(const XmlNode& entry, CARespPhotoCoverFile& cover) {
    readPhotoBase(entry, cover);
    cover.coverId = Reader::int64Of(entry, "coverId");
    cover.timeType = Reader::int64Of(entry, "timeType");
}

void readAlbumCover(const XmlNode& entry, CARespAlbumCoverFile& cover) {
    readPhotoBase(entry, cover);
    cover.albumId = Reader::int64Of(entry, "albumId");
    cover.timeType = Reader::int64Of(entry, "timeType");
}

// An "album" entry of the album list.
void readListedAlbum(const XmlNode& entry, CARespAlbumInfo& album) {
    album.albumId = Reader::int64Of(entry, "albumId");
    album.name = Reader::textOf(entry, "name");
    album.count = Reader::int64Of(entry, "count");
    album.coverFileId = Reader::int64Of(entry, "coverFileId");
    album.memo = Reader::textOf(entry, "memo");
    album.createTime = Reader::dateOf(entry, "createTime");
    readIcon(entry, album.smallUrl, album.largeUrl);
}

void readTimeStructure(const XmlNode& entry, CARespTimeStructure& day) {
    day.shootDate = APIUtil::dateFromStringShort(APIUtil::getChildNodeValue(entry, "shootDate"));
    day.count = Reader::int64Of(entry, "count");
}

void answer(const CloudAPITask& task, platform::Value result, const CloudAPIError& error) {
    if (task.block()) task.block()(result, error);
}

platform::Value photoResultValue(std::shared_ptr<platform::Object> record) {
    return record ? platform::Value(std::move(record)) : platform::Value();
}

}  // namespace

// --- Reply records

void CAAlbumFileList::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeInt64("count", count);
    coder.encodeObjects("albumFileList", albumFileList);
}

bool CAAlbumFileList::initWithCoder(platform::KeyedUnarchiver& coder) {
    count = coder.decodeInt64("count");
    albumFileList.clear();
    const platform::Value photos = coder.decodeValue("albumFileList");
    if (const auto* list = photos.asArray()) {
        for (const auto& item : *list) {
            auto photo = item.asObject<CARespPhotoFile>();
            if (!photo) {
                coder.fail();
                return false;
            }
            albumFileList.push_back(std::move(photo));
        }
    } else if (!photos.isNull()) {
        coder.fail();
    }
    return !coder.failed();
}

// --- Albums

std::string CATaskGetAlbumListBlock::_getRequestURI() const { return "/photo/listAlbum.action"; }

void CATaskGetAlbumListBlock::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    auto record = std::make_shared<CARespGetAlbumList>();
    if (const auto list = expectedAnswer(root, "albumList", result)) {
        record->count = Reader::int64Of(*list, "count");
        record->albumArray = readEntries<CARespAlbumInfo>(*list, "album", readListedAlbum);
    }
    answer(*this, std::move(record), result);
}

std::string CATaskGetAlbumInfoBlock::_getRequestURI() const { return "/photo/getAlbumInfo.action"; }

void CATaskGetAlbumInfoBlock::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    std::shared_ptr<CARespAlbumInfo> album;
    if (const auto element = expectedAnswer(root, "album", result)) {
        album = std::make_shared<CARespAlbumInfo>();
        album->albumId = Reader::int64Of(*element, "albumId");
        album->count = Reader::int32Of(*element, "count");
        album->size = Reader::int32Of(*element, "size");
        album->name = Reader::textOf(*element, "name");
        album->coverFileId = Reader::int64Of(*element, "coverFileId");
        album->md5 = Reader::textOf(*element, "md5");
        album->createTime = Reader::dateOf(*element, "createTime");
        album->memo = Reader::textOf(*element, "memo");
        readIcon(*element, album->smallUrl, album->largeUrl);
    }
    answer(*this, photoResultValue(std::move(album)), result);
}

std::string CATaskCreateAlbumBlock::_getRequestURI() const { return "/photo/createAlbum.action"; }

void CATaskCreateAlbumBlock::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    auto album = std::make_shared<CARespAlbumInfo>();
    if (const auto element = expectedAnswer(root, "album", result)) {
        album->albumId = Reader::int64Of(*element, "albumId");
        album->name = Reader::textOf(*element, "name");
        album->count = Reader::int64Of(*element, "count");
        album->iconUrl = Reader::textOf(*element, "iconUrl");
    }
    answer(*this, std::move(album), result);
}

std::string CATaskDelAlbumBlock::_getRequestURI() const { return "/photo/delAlbum.action"; }

void CATaskDelAlbumBlock::_dealWithResponse(const XmlNode*, const CloudAPIError& error) { answer(*this, {}, error); }

std::string CATaskModifyAlbumInfoBlock::_getRequestURI() const { return "/photo/modifyAlbumInfo.action"; }

void CATaskModifyAlbumInfoBlock::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    answer(*this, {}, error);
}

std::string CATaskSetAlbumCoverBlock::_getRequestURI() const { return "/photo/setAlbumCover.action"; }

void CATaskSetAlbumCoverBlock::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    answer(*this, {}, error);
}

std::string CATaskGetAlbumCoverListBlock::_getRequestURI() const { return "/photo/listAlbumCover.action"; }

void CATaskGetAlbumCoverListBlock::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    auto record = std::make_shared<CARespAlbumPhotoCoverList>();
    if (const auto list = expectedAnswer(root, "albumPhotoCoverList", result)) {
        record->count = Reader::int64Of(*list, "count");
        record->albumCoverFileList = readEntries<CARespAlbumCoverFile>(*list, "albumCoverFile", readAlbumCover);
    }
    answer(*this, std::move(record), result);
}

std::string CATaskListAlbumFileBlock::_getRequestURI() const { return "/photo/listAlbumFile.action"; }

void CATaskListAlbumFileBlock::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    std::shared_ptr<CAAlbumFileList> record;
    if (result.isSuccess()) {
        record = std::make_shared<CAAlbumFileList>();
        if (const auto list = expectedAnswer(root, "albumFileList", result)) {
            record->count = Reader::int32Of(*list, "count");
            record->albumFileList = readEntries<CARespPhotoFile>(*list, "photoFile", readAlbumPhoto);
        }
    }
    answer(*this, photoResultValue(std::move(record)), result);
}

std::string CATaskAddFileToAlbumBlock::_getRequestURI() const { return "/photo/addFileToAlbum.action"; }

void CATaskAddFileToAlbumBlock::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    answer(*this, {}, error);
}

std::string CATaskMoveAlbumFileBlock::_getRequestURI() const { return "/photo/moveAlbumFile.action"; }

void CATaskMoveAlbumFileBlock::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    answer(*this, {}, error);
}

std::string CATaskRemoveAlbumFileBlock::_getRequestURI() const { return "/photo/removeAlbumFile.action"; }

void CATaskRemoveAlbumFileBlock::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    answer(*this, {}, error);
}

std::string CATaskRelatedToAlbumBlock::_getRequestURI() const { return "/photo/relatedToAlbum.action"; }

void CATaskRelatedToAlbumBlock::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    answer(*this, {}, error);
}

// --- Timeline

std::string CATaskGetTimeStructure::_getRequestURI() const { return "/photo/getTimeStructure.action"; }

void CATaskGetTimeStructure::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    platform::Value days;
    if (const auto list = expectedAnswer(root, "photoTimeStructure", result)) {
        platform::Array records;
        for (auto& day : readEntries<CARespTimeStructure>(*list, "coverAbstract", readTimeStructure))
            records.emplace_back(std::move(day));
        days = platform::Value(std::move(records));
    }
    answer(*this, std::move(days), result);
}

std::string CATaskGetListPhotoFileBlock::_getRequestURI() const { return "/photo/listPhotoFile.action"; }

void CATaskGetListPhotoFileBlock::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    auto record = std::make_shared<CARespGetPhotoFileList>();
    if (const auto list = expectedAnswer(root, "photoFileList", result)) {
        record->count = Reader::int64Of(*list, "count");
        record->photoFileArray = readEntries<CARespPhotoFile>(*list, "photoFile", readPhoto);
    }
    answer(*this, std::move(record), result);
}

std::string CATaskGetListPhotoCoverBlock::_getRequestURI() const { return "/photo/listPhotoCover.action"; }

void CATaskGetListPhotoCoverBlock::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    auto record = std::make_shared<CARespGetListPhotoCover>();
    if (const auto list = expectedAnswer(root, "photoCoverList", result)) {
        record->count = Reader::int64Of(*list, "count");
        record->coverFileArray = readEntries<CARespPhotoCoverFile>(*list, "coverFile", readCover);
    }
    answer(*this, std::move(record), result);
}

std::string CATaskSetShootTimeBlock::_getRequestURI() const { return "/photo/setShootTime.action"; }

void CATaskSetShootTimeBlock::_dealWithResponse(const XmlNode*, const CloudAPIError& error) { answer(*this, {}, error); }

std::string CATaskGetPhotoOpenStateBlock::_getRequestURI() const { return "/photo/getPhotoOpenLog.action"; }

void CATaskGetPhotoOpenStateBlock::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    auto state = std::make_shared<CARespGetPhotoOpenState>();
    if (const auto element = expectedAnswer(root, "photoOpenLog", result)) {
        state->openStatus = Reader::int64Of(*element, "openStatus");
        state->openTime = Reader::dateOf(*element, "openTime");
    }
    answer(*this, std::move(state), result);
}
