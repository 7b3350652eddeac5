// The records in which the album and photo timeline operations deliver photos, covers, albums, the
// time structure and the photo service's open state. The photo services keep them in keyed archives,
// so their archive keys are a stored format. Plain values: built on one thread and handed over whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "CloudAPI/Classes/CARespFile.h"
#include "platform/foundation/keyed_archive.h"

// One cloud photo: its id is `fileId`, its name `fileName`, its size `fileSize`, its creation in
// the cloud `createDate`, its thumbnails `iconSmallUrl` and `iconLargeUrl`.
// Archive: the keys of CARespFile, then "shootTime" and "albumId".
class CARespPhotoFile : public CARespFile {
public:
    std::optional<platform::Date> shootTime;   // when the photo was taken, when the service knows
    std::int64_t albumId = 0;                  // the album it was listed from; 0 outside albums

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// The cover photo of a period of the timeline. Archive: the keys of CARespPhotoFile, then "coverId"
// and "timeType".
class CARespPhotoCoverFile : public CARespPhotoFile {
public:
    std::int64_t coverId = 0;
    std::int64_t timeType = 0;   // the kind of period, as the caller asked for it

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// The cover photo of a period inside an album (`albumId`); archived as CARespPhotoCoverFile.
class CARespAlbumCoverFile : public CARespPhotoCoverFile {};

// One cloud album. Archive keys: "count", "createTime", "memo", "name", "size", "md5", "albumId",
// "coverFileId", "smallUrl", "largeUrl", "iconUrl".
class CARespAlbumInfo : public platform::ArchivableObject {
public:
    std::int64_t albumId = 0;
    std::string name;
    std::string memo;              // the album's description
    std::int64_t count = 0;        // photos in the album
    std::int64_t coverFileId = 0;  // the cover photo's file id
    std::string iconUrl;
    std::optional<platform::Date> createTime;
    std::int64_t size = 0;
    std::string md5;
    std::string smallUrl;          // the cover's thumbnails
    std::string largeUrl;

    // Takes every field of `other`; null changes nothing.
    void copyWithInfo(const CARespAlbumInfo* other);

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// One day of the photo timeline. Archive keys: "count", "shootDate".
class CARespTimeStructure : public platform::ArchivableObject {
public:
    std::optional<platform::Date> shootDate;   // the day
    std::int64_t count = 0;                    // photos taken that day

    // Another time-structure record of the same day ("yyyy-MM-dd" in the device's time zone);
    // counts are not compared, and a record without a date equals none.
    bool isEqual(const platform::Object* other) const;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// The state of the user's cloud photo service. Archive keys: "openStatus", "openTime".
class CARespGetPhotoOpenState : public platform::ArchivableObject {
public:
    std::int64_t openStatus = 0;   // 2: open
    std::optional<platform::Date> openTime;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};
