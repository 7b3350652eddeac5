#include "backup/BackupDatabaseRecords.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#include "platform/foundation/keyed_archive.h"

using platform::store::AttributeType;

namespace {

std::optional<std::string> textOf(const platform::Value& value) { return value.asText(); }

platform::Value optionalText(std::optional<std::string> text) {
    return text ? platform::Value(std::move(*text)) : platform::Value();
}

template <class T>
std::vector<std::shared_ptr<T>> recordsOf(const std::vector<std::shared_ptr<platform::store::ManagedObject>>& objects) {
    std::vector<std::shared_ptr<T>> out;
    out.reserve(objects.size());
    for (const auto& object : objects) {
        if (auto typed = std::dynamic_pointer_cast<T>(object)) out.push_back(std::move(typed));
    }
    return out;
}

}  // namespace

platform::Data AssetInfo::assetUrl() const {
    const auto& value = valueForKey("assetUrl");
    return value.isData() ? value.data() : platform::Data();
}
void AssetInfo::setAssetUrl(platform::Data value) { setValueForKey("assetUrl", std::move(value)); }
std::int64_t AssetInfo::fileId() const { return valueForKey("fileId").toInt(); }
void AssetInfo::setFileId(std::int64_t value) { setValueForKey("fileId", value); }
std::int64_t AssetInfo::size() const { return valueForKey("size").toInt(); }
void AssetInfo::setSize(std::int64_t value) { setValueForKey("size", value); }
std::optional<std::string> AssetInfo::fileHash() const { return textOf(valueForKey("fileHash")); }
void AssetInfo::setFileHash(std::optional<std::string> value) { setValueForKey("fileHash", optionalText(std::move(value))); }
std::optional<std::string> AssetInfo::name() const { return textOf(valueForKey("name")); }
void AssetInfo::setName(std::optional<std::string> value) { setValueForKey("name", optionalText(std::move(value))); }
std::int64_t AssetInfo::rev() const { return valueForKey("rev").toInt(); }
void AssetInfo::setRev(std::int64_t value) { setValueForKey("rev", value); }
std::int32_t AssetInfo::status() const { return static_cast<std::int32_t>(valueForKey("status").toInt()); }
void AssetInfo::setStatus(std::int32_t value) { setValueForKey("status", value); }
std::optional<std::string> AssetInfo::details() const { return textOf(valueForKey("details")); }
void AssetInfo::setDetails(std::optional<std::string> value) { setValueForKey("details", optionalText(std::move(value))); }

std::vector<std::shared_ptr<GroupInfo>> AssetInfo::belongToGroup() const {
    return recordsOf<GroupInfo>(relatedObjects("belongToGroup"));
}
void AssetInfo::addBelongToGroupObject(const std::shared_ptr<GroupInfo>& group) { addRelatedObject("belongToGroup", group); }
void AssetInfo::removeBelongToGroupObject(const std::shared_ptr<GroupInfo>& group) {
    removeRelatedObject("belongToGroup", group);
}

platform::Data GroupInfo::groupUrl() const {
    const auto& value = valueForKey("groupUrl");
    return value.isData() ? value.data() : platform::Data();
}
void GroupInfo::setGroupUrl(platform::Data value) { setValueForKey("groupUrl", std::move(value)); }
std::optional<std::string> GroupInfo::name() const { return textOf(valueForKey("name")); }
void GroupInfo::setName(std::optional<std::string> value) { setValueForKey("name", optionalText(std::move(value))); }
std::optional<std::string> GroupInfo::details() const { return textOf(valueForKey("details")); }
void GroupInfo::setDetails(std::optional<std::string> value) { setValueForKey("details", optionalText(std::move(value))); }

std::vector<std::shared_ptr<AssetInfo>> GroupInfo::containAsset() const {
    return recordsOf<AssetInfo>(relatedObjects("containAsset"));
}
void GroupInfo::addContainAssetObject(const std::shared_ptr<AssetInfo>& asset) { addRelatedObject("containAsset", asset); }
void GroupInfo::removeContainAssetObject(const std::shared_ptr<AssetInfo>& asset) {
    removeRelatedObject("containAsset", asset);
}

AssetInfoValues AssetInfoValues::of(const AssetInfo& record) {
    return AssetInfoValues{record.objectID(), record.assetUrl(), record.fileId(), record.size(), record.fileHash(),
                           record.name(),     record.rev(),      record.status(), record.details()};
}

std::optional<std::string> AssetInfoValues::url() const { return urlFromArchivedData(assetUrl); }

std::shared_ptr<const platform::store::ManagedObjectModel> photoAutoBackupModel() {
    static const auto model = std::make_shared<const platform::store::ManagedObjectModel>(
        "PhotoAutoBackup",
        std::vector<platform::store::EntityDescription>{
            {AssetInfo::kEntityName,
             {{"assetUrl", AttributeType::Binary, true},
              {"fileId", AttributeType::Integer64},
              {"size", AttributeType::Integer64},
              {"fileHash", AttributeType::String},
              {"name", AttributeType::String},
              {"rev", AttributeType::Integer64},
              {"status", AttributeType::Integer32},
              {"details", AttributeType::String}},
             {{"belongToGroup", GroupInfo::kEntityName, "containAsset"}},
             [] { return std::make_shared<AssetInfo>(); }},
            {GroupInfo::kEntityName,
             {{"groupUrl", AttributeType::Binary}, {"name", AttributeType::String}, {"details", AttributeType::String}},
             {{"containAsset", AssetInfo::kEntityName, "belongToGroup"}},
             [] { return std::make_shared<GroupInfo>(); }},
        });
    return model;
}

namespace {

platform::Data archivedURLDataByArchiver(const std::string& url) {
    return platform::KeyedArchiver::archivedData(platform::Value(std::make_shared<platform::ArchivedURL>(url)))
        .value_or(platform::Data());
}

// The archive of a URL differs from URL to URL only in its last object, the URL's text, and in what
// follows it: the offset table and the trailer. An ASCII URL with a ':' (which none of the archive's
// other texts has, so the text is never shared with one of them) is written from a template taken
// once from the archiver; any other URL goes through the archiver itself.
class UrlArchiveTemplate {
public:
    static const UrlArchiveTemplate& instance() {
        static const UrlArchiveTemplate made;
        return made;
    }

    std::optional<platform::Data> archive(const std::string& url) const {
        if (!usable_ || !fastPathFits(url)) return std::nullopt;
        const std::uint64_t tableOffset = prefix_.size() + asciiTextSize(url);
        if (tableOffset >= kLargestTableOffset) return std::nullopt;
        const unsigned offsetSize = bytesFor(tableOffset);
        platform::Data out(tableOffset + offsets_.size() * offsetSize + kTrailer);   // written in one go
        std::uint8_t* at = std::copy(prefix_.begin(), prefix_.end(), out.data());
        at = writeAsciiText(at, url);
        for (const std::uint64_t offset : offsets_) at = writeBigEndian(at, offset, offsetSize);
        at += 6;   // unused, zero
        *at++ = static_cast<std::uint8_t>(offsetSize);
        *at++ = refSize_;
        at = writeBigEndian(at, offsets_.size(), 8);
        at = writeBigEndian(at, topObject_, 8);
        writeBigEndian(at, tableOffset, 8);
        return out;
    }

private:
    // Offsets of one and two bytes are written as the archiver writes them; longer URLs go through it.
    static constexpr std::uint64_t kLargestTableOffset = 1ull << 16;
    static constexpr std::size_t kTrailer = 32;

    UrlArchiveTemplate() {
        static constexpr const char* kProbe = "a:";
        const platform::Data sample = archivedURLDataByArchiver(kProbe);
        if (sample.size() < 8 + kTrailer || std::memcmp(sample.data(), "bplist00", 8) != 0) return;
        const std::uint8_t* trailer = sample.data() + sample.size() - kTrailer;
        const unsigned offsetSize = trailer[6];
        refSize_ = trailer[7];
        const std::uint64_t count = readBigEndian(trailer + 8, 8);
        topObject_ = readBigEndian(trailer + 16, 8);
        const std::uint64_t tableOffset = readBigEndian(trailer + 24, 8);
        if (offsetSize == 0 || offsetSize > 8 || count == 0 || tableOffset + count * offsetSize + kTrailer != sample.size())
            return;
        for (std::uint64_t i = 0; i < count; ++i)
            offsets_.push_back(readBigEndian(sample.data() + tableOffset + i * offsetSize, offsetSize));
        // The probe's text must be the last object, right before the table, as this writer places it.
        const std::uint64_t last = offsets_.back();
        platform::Data probeText(asciiTextSize(kProbe));
        writeAsciiText(probeText.data(), kProbe);
        if (last + probeText.size() != tableOffset || bytesFor(tableOffset) != offsetSize ||
            !std::equal(probeText.begin(), probeText.end(), sample.begin() + static_cast<std::ptrdiff_t>(last)))
            return;
        for (const std::uint64_t offset : offsets_)
            if (offset > last) return;
        prefix_.assign(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(last));
        usable_ = true;
    }

    static bool fastPathFits(const std::string& url) {
        if (url.find(':') == std::string::npos) return false;
        return std::all_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    }

    // The smallest of 1, 2 and 4 bytes that holds `value` (below 2^32).
    static unsigned bytesFor(std::uint64_t value) {
        if (value < (1ull << 8)) return 1;
        if (value < (1ull << 16)) return 2;
        return 4;
    }

    static std::uint8_t* writeBigEndian(std::uint8_t* at, std::uint64_t value, unsigned size) {
        for (unsigned i = size; i-- > 0;) *at++ = static_cast<std::uint8_t>(value >> (8 * i));
        return at;
    }

    static std::uint64_t readBigEndian(const std::uint8_t* bytes, unsigned size) {
        std::uint64_t value = 0;
        for (unsigned i = 0; i < size; ++i) value = (value << 8) | bytes[i];
        return value;
    }

    // An ASCII string object: its marker with the length, or the marker and the length as an integer
    // object; then the text.
    static std::size_t asciiTextSize(std::string_view text) {
        return (text.size() < 15 ? 1 : 2 + bytesFor(text.size())) + text.size();
    }
    static std::uint8_t* writeAsciiText(std::uint8_t* at, std::string_view text) {
        if (text.size() < 15) {
            *at++ = static_cast<std::uint8_t>(0x50 | text.size());
        } else {
            *at++ = 0x5F;
            const unsigned size = bytesFor(text.size());
            *at++ = static_cast<std::uint8_t>(0x10 | std::countr_zero(size));
            at = writeBigEndian(at, text.size(), size);
        }
        return std::copy(text.begin(), text.end(), at);
    }

    bool usable_ = false;
    platform::Data prefix_;                // every object before the URL's text
    std::vector<std::uint64_t> offsets_;   // of every object, the URL's text last
    std::uint8_t refSize_ = 1;
    std::uint64_t topObject_ = 0;
};

}  // namespace

platform::Data archivedURLData(const std::string& url) {
    if (auto bytes = UrlArchiveTemplate::instance().archive(url)) return std::move(*bytes);
    return archivedURLDataByArchiver(url);
}

std::optional<std::string> urlFromArchivedData(const platform::Data& data) {
    const auto root = platform::KeyedUnarchiver::unarchive(data, platform::ArchiveReading{{"NSURL"}});
    const auto url = root ? root->asObject<platform::ArchivedURL>() : nullptr;
    return url ? std::optional<std::string>(url->url) : std::nullopt;
}
