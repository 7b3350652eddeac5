#include "CloudAPI/Classes/CAPhotoRecords.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "platform/foundation/object.h"

CV_REGISTER_CLASS(CARespPhotoFile, "CARespPhotoFile", "CARespFile");
CV_REGISTER_CLASS(CARespPhotoCoverFile, "CARespPhotoCoverFile", "CARespPhotoFile");
CV_REGISTER_CLASS(CARespAlbumCoverFile, "CARespAlbumCoverFile", "CARespPhotoCoverFile");
CV_REGISTER_CLASS(CARespAlbumInfo, "CARespAlbumInfo", "NSObject");
CV_REGISTER_CLASS(CARespTimeStructure, "CARespTimeStructure", "NSObject");
CV_REGISTER_CLASS(CARespGetPhotoOpenState, "CARespGetPhotoOpenState", "NSObject");

void CARespPhotoFile::encodeWithCoder(platform::KeyedArchiver& coder) const {
    CARespFile::encodeWithCoder(coder);
    coder.encodeDate("shootTime", shootTime);
    coder.encodeInt64("albumId", albumId);
}

bool CARespPhotoFile::initWithCoder(platform::KeyedUnarchiver& coder) {
    if (!CARespFile::initWithCoder(coder)) return false;
    shootTime = coder.decodeDate("shootTime");
    albumId = coder.decodeInt64("albumId");
    return !coder.failed();
}

void CARespPhotoCoverFile::encodeWithCoder(platform::KeyedArchiver& coder) const {
    CARespPhotoFile::encodeWithCoder(coder);
    coder.encodeInt64("coverId", coverId);
    coder.encodeInt64("timeType", timeType);
}

bool CARespPhotoCoverFile::initWithCoder(platform::KeyedUnarchiver& coder) {
    if (!CARespPhotoFile::initWithCoder(coder)) return false;
    coverId = coder.decodeInt64("coverId");
    timeType = coder.decodeInt64("timeType");
    return !coder.failed();
}

void CARespAlbumInfo::copyWithInfo(const CARespAlbumInfo* other) {
    if (other && other != this) *this = *other;
}

void CARespAlbumInfo::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeInt64("count", count);
    coder.encodeDate("createTime", createTime);
    coder.encodeText("memo", memo);
    coder.encodeText("name", name);
    coder.encodeInt64("size", size);
    coder.encodeText("md5", md5);
    coder.encodeInt64("albumId", albumId);
    coder.encodeInt64("coverFileId", coverFileId);
    coder.encodeText("smallUrl", smallUrl);
    coder.encodeText("largeUrl", largeUrl);
    coder.encodeText("iconUrl", iconUrl);
}

bool CARespAlbumInfo::initWithCoder(platform::KeyedUnarchiver& coder) {
    count = coder.decodeInt64("count");
    createTime = coder.decodeDate("createTime");
    memo = coder.decodeText("memo").value_or("");
    name = coder.decodeText("name").value_or("");
    size = coder.decodeInt64("size");
    md5 = coder.decodeText("md5").value_or("");
    albumId = coder.decodeInt64("albumId");
    coverFileId = coder.decodeInt64("coverFileId");
    smallUrl = coder.decodeText("smallUrl").value_or("");
    largeUrl = coder.decodeText("largeUrl").value_or("");
    iconUrl = coder.decodeText("iconUrl").value_or("");
    return !coder.failed();
}

bool CARespTimeStructure::isEqual(const platform::Object* other) const {
    const auto* day = dynamic_cast<const CARespTimeStructure*>(other);
    if (!day || !shootDate || !day->shootDate) return false;
    return APIUtil::stringFromDateShort(shootDate) == APIUtil::stringFromDateShort(day->shootDate);
}

void CARespTimeStructure::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeInt64("count", count);
    coder.encodeDate("shootDate", shootDate);
}

bool CARespTimeStructure::initWithCoder(platform::KeyedUnarchiver& coder) {
    count = coder.decodeInt64("count");
    shootDate = coder.decodeDate("shootDate");
    return !coder.failed();
}

void CARespGetPhotoOpenState::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeInt64("openStatus", openStatus);
    coder.encodeDate("openTime", openTime);
}

bool CARespGetPhotoOpenState::initWithCoder(platform::KeyedUnarchiver& coder) {
    openStatus = coder.decodeInt64("openStatus");
    openTime = coder.decodeDate("openTime");
    return !coder.failed();
}
