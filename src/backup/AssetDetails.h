// The details texts of the backup database records: a keyed archive of the record in Base64
// (one line). AssetDetails is written when an asset is backed up; GroupDetails is reserved.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/object.h"
#include "platform/foundation/value.h"

class AssetDetails : public platform::ArchivableObject {
public:
    std::optional<std::string> url;        // the asset's URL
    std::optional<std::string> fileName;   // of the cloud file
    std::optional<platform::Date> createDate;
    std::optional<platform::Date> lastOpTime;

    // Keys "AssetUrl", "FileName", "CreateDate", "LastOpTime".
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;

    // None when the record cannot be archived.
    std::optional<std::string> detailsString() const;
    // None for text that is no Base64 or no archive of this record.
    static std::shared_ptr<AssetDetails> initWithDetails(const std::string& details);
};

class GroupDetails : public platform::ArchivableObject {
public:
    std::optional<std::string> url;    // the album's URL
    std::optional<std::string> name;

    // Keys "GroupUrl", "GroupName".
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;

    std::optional<std::string> detailsString() const;
    static std::shared_ptr<GroupDetails> initWithDetails(const std::string& details);
};
