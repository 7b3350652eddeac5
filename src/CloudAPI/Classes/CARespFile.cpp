/*
 * Saves and restores file records and their creators as keyed archives, and gives file records
 * equality and copying. Encoding and decoding must agree on their keys, because a key changed on
 * one side loses that field from archives already stored. A record hands its child records and its
 * creator to the archiver along with its own fields. The last-operation date is filled from the
 * creation date when first read, and both copying and encoding go through that read.
 */
#include "CloudAPI/Classes/CARespFile.h"

#include "platform/foundation/object.h"

CV_REGISTER_CLASS(FileCreator, "FileCreator", "NSObject");
CV_REGISTER_CLASS(CARespFile, "CARespFile", "NSObject");

void FileCreator::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeText("userAccount", userAccount);
    coder.encodeText("nickname", nickname);
    coder.encodeText("icon", icon);
}

bool FileCreator::initWithCoder(platform::KeyedUnarchiver& coder) {
    // A text that decodes to nothing becomes empty, so the members have no absent state; the
    // coder's failure state, read at the end, decides the result.
    userAccount = coder.decodeText("userAccount").value_or("");
    nickname = coder.decodeText("nickname").value_or("");
    icon = coder.decodeText("icon").value_or("");
    return !coder.failed();
}

std::optional<platform::Date> CARespFile::lastOpTime() const {
    // The fallback is stored, so it sticks: read once with a creation date of 1 May, it stays 1
    // May even if createDate is later set to 3 May. With both dates absent nothing is kept, and
    // the next call tries again.
    if (!lastOpTime_) lastOpTime_ = createDate;
    return lastOpTime_;
}

bool CARespFile::isEqual(const platform::Object* other) const {
    // Identity comes first so that a sent-share record still equals itself. After that a null or a
    // foreign object fails the cast and is unequal, while two distinct plain records both left at
    // fileId 0 compare equal.
    if (other == this) return true;
    const auto* file = dynamic_cast<const CARespFile*>(other);
    return file && !file->isKindOf("CAResSendedFile") && file->fileId == fileId;
}

std::shared_ptr<CARespFile> CARespFile::copy() const {
    // Creating by class name keeps the dynamic class of a derived record; if the registry yields
    // nothing usable, a plain CARespFile takes its place.
    auto copied = std::dynamic_pointer_cast<CARespFile>(platform::ClassRegistry::instance().create(className()));
    if (!copied) copied = std::make_shared<CARespFile>();
    copied->fileId = fileId;
    copied->groupSpaceId = groupSpaceId;
    copied->parentFolderId = parentFolderId;
    copied->fileName = fileName;
    copied->starLabel = starLabel;
    copied->topLable = topLable;
    copied->createDate = createDate;
    // Reading through the method settles the date in the source too, so both records hold the same
    // one.
    copied->lastOpTime_ = lastOpTime();
    copied->md5 = md5;
    copied->fileSize = fileSize;
    copied->rev = rev;
    copied->iconSmallUrl = iconSmallUrl;
    copied->iconMediumUrl = iconMediumUrl;
    copied->iconLargeUrl = iconLargeUrl;
    copied->icon600maxUrl = icon600maxUrl;
    copied->fileList = fileList;
    copied->mediaType = mediaType;
    copied->creator = creator;
    return copied;
}

void CARespFile::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeInt64("id", fileId);
    coder.encodeInt64("parentFolderId", parentFolderId);
    coder.encodeInt64("groupSpaceId", groupSpaceId);
    coder.encodeText("fileName", fileName);
    coder.encodeInt64("starLabel", starLabel);
    coder.encodeInt64("topLable", topLable);
    coder.encodeDate("createDate", createDate);
    // Archives the creation date when no operation date was set, which also stores it in this
    // record although the method is const.
    coder.encodeDate("lastOpTime", lastOpTime());
    coder.encodeText("md5", md5);
    coder.encodeInt64("size", fileSize);
    coder.encodeInt64("rev", rev);
    coder.encodeText("iconSmallUrl", iconSmallUrl);
    coder.encodeText("iconMediumUrl", iconMediumUrl);
    coder.encodeText("iconLargeUrl", iconLargeUrl);
    coder.encodeText("icon600maxUrl", icon600maxUrl);
    coder.encodeObjects("fileList", fileList);
    coder.encodeInt32("mediaType", mediaType);
    coder.encodeObject("creator", creator);
    coder.encodeInt64("groupSpaceIdUseForDownload", groupSpaceIdUseForDownload);
    coder.encodeInt64("shareIdUserForDownload", shareIdUserForDownload);
}

bool CARespFile::initWithCoder(platform::KeyedUnarchiver& coder) {
    fileId = coder.decodeInt64("id");
    parentFolderId = coder.decodeInt64("parentFolderId");
    groupSpaceId = coder.decodeInt64("groupSpaceId");
    fileName = coder.decodeText("fileName").value_or("");
    starLabel = coder.decodeInt32("starLabel");
    topLable = coder.decodeInt64("topLable");
    createDate = coder.decodeDate("createDate");
    lastOpTime_ = coder.decodeDate("lastOpTime");
    md5 = coder.decodeText("md5").value_or("");
    fileSize = coder.decodeInt64("size");
    rev = coder.decodeInt64("rev");
    iconSmallUrl = coder.decodeText("iconSmallUrl").value_or("");
    iconMediumUrl = coder.decodeText("iconMediumUrl").value_or("");
    iconLargeUrl = coder.decodeText("iconLargeUrl").value_or("");
    icon600maxUrl = coder.decodeText("icon600maxUrl").value_or("");
    fileList.clear();
    // Taken as a raw value to tell three cases apart: an array is read child by child, null leaves
    // the list empty, and anything else fails the decode.
    const platform::Value children = coder.decodeValue("fileList");
    if (const auto* list = children.asArray()) {
        for (const auto& child : *list) {
            auto file = child.asObject<CARespFile>();
            if (!file) {
                // One child that is not a CARespFile rejects the whole record; the fields below
                // are then not read, so the caller must not use the half-filled object.
                coder.fail();
                return false;
            }
            fileList.push_back(std::move(file));
        }
    } else if (!children.isNull()) {
        coder.fail();
    }
    mediaType = coder.decodeInt32("mediaType");
    creator = coder.decodeObject<FileCreator>("creator");
    groupSpaceIdUseForDownload = coder.decodeInt64("groupSpaceIdUseForDownload");
    shareIdUserForDownload = coder.decodeInt64("shareIdUserForDownload");
    return !coder.failed();
}
