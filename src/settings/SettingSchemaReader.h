// Finds a settings description by name in the app bundle ("Tessaly.bundle" before
// "Settings.bundle", ".inApp.plist" before ".plist", the device suffix before none), reads it and
// splits its rows into sections: a group row opens a section (its heading); rows before the first
// group row form a section without heading. Texts are localised through the "Root" string table
// beside the file. A missing or unreadable file gives no sections. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/value.h"

class SettingSpecifier;

class SettingSchemaReader : public std::enable_shared_from_this<SettingSchemaReader> {
public:
    // A section entry: the group row's dictionary (first, when the section has a heading) or a row.
    using Entry = std::variant<platform::Dictionary, std::shared_ptr<SettingSpecifier>>;
    using Section = std::vector<Entry>;

    // Reads "Root".
    static std::shared_ptr<SettingSchemaReader> init();
    static std::shared_ptr<SettingSchemaReader> initWithFile(const std::string& file);

    std::int64_t numberOfSections() const { return static_cast<std::int64_t>(dataSource_.size()); }
    std::int64_t numberOfRowsForSection(std::int64_t section) const;
    std::shared_ptr<SettingSpecifier> specifierForIndexPath(std::int64_t section, std::int64_t row);
    std::shared_ptr<SettingSpecifier> specifierForKey(const std::string& key) const;
    std::shared_ptr<SettingSpecifier> headerSpecifierForKey(const std::string& key);
    std::optional<std::string> titleForSection(std::int64_t section) const;
    std::optional<std::string> footerTextForSection(std::int64_t section) const;
    std::optional<std::string> keyForSection(std::int64_t section) const;
    std::string titleForStringId(const std::string& text) const;
    std::string pathForImageNamed(const std::string& name) const;

    static std::string platformSuffix();
    static std::string locateSettingsFile(const std::string& file);
    static std::string fileWithBundle(const std::string& file, const std::string& bundle, const std::string& suffix,
                                      const std::string& extension);
    bool sectionHasHeading(std::int64_t section) const;

    const std::string& path() const { return path_; }
    const std::string& bundlePath() const { return bundlePath_; }
    const std::optional<platform::Dictionary>& settingsBundle() const { return settingsBundle_; }
    const std::vector<Section>& dataSource() const { return dataSource_; }
    void setDataSource(std::vector<Section> dataSource) { dataSource_ = std::move(dataSource); }

private:
    void load(const std::string& file);
    void reinterpretBundle(const platform::Dictionary& settingsBundle);
    const platform::Dictionary* groupOf(std::int64_t section) const;
    std::optional<std::string> localizedGroupText(std::int64_t section, const char* key) const;

    std::string path_;
    std::string bundlePath_;
    std::optional<platform::Dictionary> settingsBundle_;
    std::vector<Section> dataSource_;
    platform::Dictionary strings_;   // the "Root" table beside the file
};
