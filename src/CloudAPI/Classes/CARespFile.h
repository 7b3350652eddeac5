// The record of one cloud file or folder, and the creator of a file in a group space. A record
// with a non-empty checksum is a file, else a folder. Texts are empty when the answer had none.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/keyed_archive.h"

// Keyed-archive keys are the field names.
class FileCreator : public platform::ArchivableObject {
public:
    std::string userAccount;
    std::string nickname;
    std::string icon;   // address of the creator's picture

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// Not guarded: built on one thread and handed over whole. The first read of an absent lastOpTime
// writes it, so a record shared between threads is read first on one thread, or copied.
class CARespFile : public platform::ArchivableObject {
public:
    std::int64_t fileId = 0;            // archive key "id"
    std::int64_t parentFolderId = 0;
    std::int64_t groupSpaceId = 0;      // 0 for the personal space
    std::string fileName;
    std::int32_t starLabel = 0;         // archived as 64-bit
    std::int64_t topLable = 0;          // pin mark
    std::optional<platform::Date> createDate;
    std::string md5;                    // checksum; files only
    std::int64_t fileSize = 0;          // archive key "size"
    std::int64_t rev = 0;
    std::string iconSmallUrl;
    std::string iconMediumUrl;
    std::string iconLargeUrl;
    std::string icon600maxUrl;
    std::vector<std::shared_ptr<CARespFile>> fileList;   // children, for answers that nest them
    std::int32_t mediaType = 0;
    // Stream kind -> (attribute name -> value); absent when the answer had none. Not archived.
    std::optional<platform::Dictionary> mediaAttr;
    std::shared_ptr<FileCreator> creator;
    std::int64_t groupSpaceIdUseForDownload = 0;   // the group space to download the file through
    std::int64_t shareIdUserForDownload = 0;       // the share to download the file through

    // The file rows' extra height for the name, as a row last found it within a box: kept with the
    // record, so that every screen showing the record finds it (a name changed or another box is
    // measured again). Main thread only; not archived, and copy() leaves it behind.
    struct NameHeightReading {
        std::string name;
        double width = -1, height = -1;
        double extraHeight = 0;
    };
    mutable NameHeightReading rowNameHeight;

    // When absent, takes the creation date, keeps it and returns it.
    std::optional<platform::Date> lastOpTime() const;
    void setLastOpTime(std::optional<platform::Date> date) { lastOpTime_ = date; }

    virtual bool isFile() const { return !md5.empty(); }

    // Equal to another CARespFile (but not a sent-share record, "CAResSendedFile") with the same
    // fileId; otherwise only to itself.
    virtual bool isEqual(const platform::Object* other) const;

    // A new record of this record's class with the base fields copied (the children list anew,
    // holding the same children; the creator shared). mediaAttr, the download marks and the
    // fields of derived classes are not copied.
    std::shared_ptr<CARespFile> copy() const;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;

private:
    mutable std::optional<platform::Date> lastOpTime_;
};
