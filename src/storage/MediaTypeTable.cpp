#include "storage/MediaTypeTable.h"

#include <algorithm>

#include "platform/foundation/bundle.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/text.h"
#include "platform/foundation/value.h"
#include "platform/foundation/xml.h"

namespace {

constexpr std::int64_t kHighestMediaType = 6;

std::vector<std::string> items(const platform::XmlNode& element) {
    return platform::text::split(platform::text::trimWhitespaceAndNewlines(element.text()), ",");
}

}  // namespace

std::optional<MediaTypeTable> MediaTypeTable::parse(std::string_view xml) {
    const auto document = platform::XmlDocument::parse(xml);
    if (!document || !document->root()) return std::nullopt;
    MediaTypeTable table;
    for (const auto& type : document->xpath("//type")) {
        const auto value = type.attribute("value");
        if (!value) continue;
        const std::int64_t mediaType = platform::Value(*value).toInt();
        for (auto& extension : items(type)) table.types_.insert_or_assign(std::move(extension), mediaType);
    }
    for (const auto& online : document->xpath("//onlineType")) {
        if (online.attribute("name") == "preview") table.previewTypes_ = items(online);
    }
    return table;
}

std::optional<MediaTypeTable> MediaTypeTable::loadFromBundle() {
    const auto path = platform::Bundle::main().pathForResource("mediaType", "xml");
    if (!path) return std::nullopt;
    const auto bytes = platform::fs::readFile(*path);
    if (!bytes) return std::nullopt;
    return parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

std::int64_t MediaTypeTable::mediaTypeOfExtension(const std::string& extension) const {
    const auto found = types_.find(extension);
    if (found == types_.end() || found->second < 0 || found->second > kHighestMediaType) return 0;
    return found->second;
}

bool MediaTypeTable::canPreviewExtension(std::string_view extension) const {
    return previewTypes_ && std::find(previewTypes_->begin(), previewTypes_->end(), extension) != previewTypes_->end();
}
