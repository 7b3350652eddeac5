/*
 * Turns a settings property list into sections that a table screen can ask for by index or key.
 * load runs once per reader: it locates the file, reads it, reads the string table from the same
 * folder and splits the rows. The queries then work on dataSource_ alone and answer an index out
 * of range with 0, false, null or no value. A specifier handed out by index or as a header is
 * given this reader first, since it needs the reader to localise its texts.
 */
#include "settings/SettingSchemaReader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/device/device.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/plist.h"
#include "platform/ui/localization.h"
#include "settings/SettingSpecifier.h"

namespace {
constexpr const char* kStringsTable = "Root.strings";

// Tries the strings text format first and a property list second, as the same file name may hold
// either. When neither can be read the table is empty and titleForStringId returns its argument
// unchanged.
platform::Dictionary readStrings(const std::string& folder) {
    const auto path = (std::filesystem::path(folder) / kStringsTable).string();
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    if (auto table = platform::ui::parseStringsTable(text.str())) return *table;
    if (const auto read = platform::plist::readFile(path); read && read->isDictionary()) return read->dictionary();
    return {};
}
}  // namespace

std::shared_ptr<SettingSchemaReader> SettingSchemaReader::init() { return initWithFile("Root"); }

// The reader has to live in a shared_ptr because specifierForIndexPath and headerSpecifierForKey
// call shared_from_this.
std::shared_ptr<SettingSchemaReader> SettingSchemaReader::initWithFile(const std::string& file) {
    auto reader = std::make_shared<SettingSchemaReader>();
    reader->load(file);
    return reader;
}

// bundlePath_ is derived from path_ even when no file was found, so image paths can still be
// formed; settingsBundle_ then stays without a value and no sections are built.
void SettingSchemaReader::load(const std::string& file) {
    path_ = locateSettingsFile(file);
    if (const auto read = platform::plist::readFile(path_); read && read->isDictionary())
        settingsBundle_ = read->dictionary();
    bundlePath_ = std::filesystem::path(path_).parent_path().string();
    strings_ = readStrings(bundlePath_);
    if (settingsBundle_) reinterpretBundle(*settingsBundle_);
}

// Example: the rows switch, group, slider, text field give two sections, [switch] and [group,
// slider, text field]. The group's dictionary stays in as first entry, so the sizes are 1 and 3
// but the row counts 1 and 2.
void SettingSchemaReader::reinterpretBundle(const platform::Dictionary& settingsBundle) {
    std::vector<Section> sections;
    const auto* rows = settingsBundle.at("PreferenceSpecifiers").asArray();
    if (rows) {
        for (const auto& row : *rows) {
            const auto* dict = row.asDictionary();
            if (!dict) continue;   // not a row
            // A row without a text "Type" compares unequal here and is kept as an ordinary row.
            if (dict->at("Type").asText() == std::optional<std::string>(kPSGroupSpecifier)) {
                sections.push_back(Section{*dict});
                continue;
            }
            // Happens only for rows ahead of the first group; from then on there is a last section
            // to append to.
            if (sections.empty()) sections.emplace_back();
            sections.back().emplace_back(std::make_shared<SettingSpecifier>(*dict));
        }
    }
    dataSource_ = std::move(sections);
}

// The heading is recognised by the type of the first entry. The range check also covers groupOf,
// which indexes dataSource_ without one of its own.
bool SettingSchemaReader::sectionHasHeading(std::int64_t section) const {
    if (section < 0 || section >= numberOfSections()) return false;
    const auto& entries = dataSource_[static_cast<std::size_t>(section)];
    return !entries.empty() && std::holds_alternative<platform::Dictionary>(entries.front());
}

// The pointer leads into dataSource_ and is invalid once setDataSource replaces the sections.
const platform::Dictionary* SettingSchemaReader::groupOf(std::int64_t section) const {
    if (!sectionHasHeading(section)) return nullptr;
    return &std::get<platform::Dictionary>(dataSource_[static_cast<std::size_t>(section)].front());
}

std::int64_t SettingSchemaReader::numberOfRowsForSection(std::int64_t section) const {
    if (section < 0 || section >= numberOfSections()) return 0;
    const auto count = static_cast<std::int64_t>(dataSource_[static_cast<std::size_t>(section)].size());
    return sectionHasHeading(section) ? count - 1 : count;
}

// numberOfRowsForSection gives 0 for a section out of range, so the one check on row covers both
// indices.
std::shared_ptr<SettingSpecifier> SettingSchemaReader::specifierForIndexPath(std::int64_t section, std::int64_t row) {
    if (row < 0 || row >= numberOfRowsForSection(section)) return nullptr;
    const auto& entries = dataSource_[static_cast<std::size_t>(section)];
    // Steps over the heading: in [group, slider, text field] row 0 is entry 1, row 1 is entry 2,
    // and row 2 has already been refused.
    const auto index = static_cast<std::size_t>(sectionHasHeading(section) ? row + 1 : row);
    const auto* specifier = std::get_if<std::shared_ptr<SettingSpecifier>>(&entries[index]);
    if (!specifier) return nullptr;
    (*specifier)->setSettingsReader(shared_from_this());
    return *specifier;
}

// Searches the rows in file order and returns the first match; group entries are skipped even if
// they carry the key. A row without a key never matches, not even an empty one.
std::shared_ptr<SettingSpecifier> SettingSchemaReader::specifierForKey(const std::string& key) const {
    for (const auto& section : dataSource_)
        for (const auto& entry : section)
            if (const auto* specifier = std::get_if<std::shared_ptr<SettingSpecifier>>(&entry);
                specifier && (*specifier)->specifierDict().at("Key").asText() == std::optional<std::string>(key))
                return *specifier;
    return nullptr;
}

// Looks at group entries only and wraps the match in a new specifier on each call, so two calls do
// not return the same object.
std::shared_ptr<SettingSpecifier> SettingSchemaReader::headerSpecifierForKey(const std::string& key) {
    for (const auto& section : dataSource_)
        for (const auto& entry : section)
            if (const auto* group = std::get_if<platform::Dictionary>(&entry);
                group && group->at("Key").asText() == std::optional<std::string>(key)) {
                auto header = std::make_shared<SettingSpecifier>(*group);
                header->setSettingsReader(shared_from_this());
                return header;
            }
    return nullptr;
}

// No value means no heading or no text under the key, which differs from a text that is present
// but empty.
std::optional<std::string> SettingSchemaReader::localizedGroupText(std::int64_t section, const char* key) const {
    const auto* group = groupOf(section);
    if (!group) return std::nullopt;
    const auto text = group->at(key).asText();
    if (!text) return std::nullopt;
    return titleForStringId(*text);
}

std::optional<std::string> SettingSchemaReader::titleForSection(std::int64_t section) const {
    return localizedGroupText(section, "Title");
}

std::optional<std::string> SettingSchemaReader::footerTextForSection(std::int64_t section) const {
    return localizedGroupText(section, "FooterText");
}

// Returned as written, without the string table, because it identifies the group and is not shown
// text.
std::optional<std::string> SettingSchemaReader::keyForSection(std::int64_t section) const {
    const auto* group = groupOf(section);
    return group ? group->at("Key").asText() : std::nullopt;
}

std::string SettingSchemaReader::titleForStringId(const std::string& text) const {
    const auto entry = strings_.at(text).asText();
    return entry ? *entry : text;
}

std::string SettingSchemaReader::pathForImageNamed(const std::string& name) const {
    return (std::filesystem::path(bundlePath_) / name).string();
}

std::string SettingSchemaReader::platformSuffix() { return platform::Device::isTablet() ? "~ipad" : "~iphone"; }

// The suffix goes before the extension: "Root", "~iphone" and ".inApp.plist" give
// "Root~iphone.inApp.plist".
std::string SettingSchemaReader::fileWithBundle(const std::string& file, const std::string& bundle,
                                                const std::string& suffix, const std::string& extension) {
    return (std::filesystem::path(platform::Bundle::main().bundlePath()) / bundle / (file + suffix + extension))
        .string();
}

std::string SettingSchemaReader::locateSettingsFile(const std::string& file) {
    std::string path;
    for (const char* bundle : {"Tessaly.bundle", "Settings.bundle"})
        for (const char* extension : {".inApp.plist", ".plist"})
            for (const auto& suffix : {platformSuffix(), std::string()}) {
                path = fileWithBundle(file, bundle, suffix, extension);
                // The error_code form reports a failed lookup as false instead of throwing, and
                // the search goes on.
                std::error_code error;
                if (std::filesystem::is_regular_file(path, error)) return path;
            }
    return path;
}
