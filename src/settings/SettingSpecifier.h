// One row of a settings description: its dictionary, read key by key as typed values with their
// defaults. Texts marked localised go through the "Root" string table of the reader that handed
// the row out. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/object.h"
#include "platform/foundation/value.h"
#include "platform/graphics/color.h"

namespace platform::ui {
enum class KeyboardType;
}

class SettingSchemaReader;

// Row types.
inline constexpr const char* kPSGroupSpecifier = "PSGroupSpecifier";
inline constexpr const char* kPSToggleSwitchSpecifier = "PSToggleSwitchSpecifier";
inline constexpr const char* kPSMultiValueSpecifier = "PSMultiValueSpecifier";
inline constexpr const char* kPSTitleValueSpecifier = "PSTitleValueSpecifier";
inline constexpr const char* kPSTextFieldSpecifier = "PSTextFieldSpecifier";
inline constexpr const char* kPSSliderSpecifier = "PSSliderSpecifier";
inline constexpr const char* kPSChildPaneSpecifier = "PSChildPaneSpecifier";
inline constexpr const char* kPSImageChildPaneSpecifier = "PSImageChildPaneSpecifier";
inline constexpr const char* kSettingOpenURLSpecifier = "SettingOpenURLSpecifier";
inline constexpr const char* kSettingButtonSpecifier = "SettingButtonSpecifier";
inline constexpr const char* kSettingMailComposeSpecifier = "SettingMailComposeSpecifier";
inline constexpr const char* kSettingCustomViewSpecifier = "SettingCustomViewSpecifier";

// Text-input settings in the platform's numbering.
enum class SettingAutocapitalizationType { None = 0, Words = 1, Sentences = 2, AllCharacters = 3 };
enum class SettingAutocorrectionType { Default = 0, No = 1, Yes = 2 };

// A colour set on a row at run time (a property-list file cannot hold one).
class SettingColor : public platform::Object {
public:
    explicit SettingColor(platform::Color color) : color(color) {}
    platform::Color color;
};

// Equality of kind and value: numbers (booleans included) compare as numbers, a number never
// equals a text.
bool settingValuesEqual(const platform::Value& a, const platform::Value& b);

class SettingSpecifier {
public:
    explicit SettingSpecifier(platform::Dictionary specifier);

    const platform::Dictionary& specifierDict() const { return specifierDict_; }
    void setSpecifierDict(platform::Dictionary dict);
    const platform::Dictionary& multipleValuesDict() const { return multipleValuesDict_; }
    // The reader that handed the row out last (not owned).
    std::shared_ptr<SettingSchemaReader> settingsReader() const { return settingsReader_.lock(); }
    void setSettingsReader(const std::shared_ptr<SettingSchemaReader>& reader) { settingsReader_ = reader; }

    // Raw values (null when absent); texts empty when absent or not a text.
    std::string type() const;
    std::string key() const;
    std::string file() const;
    const platform::Value& defaultValue() const { return specifierDict_.at("DefaultValue"); }
    const platform::Value& trueValue() const { return specifierDict_.at("TrueValue"); }
    const platform::Value& falseValue() const { return specifierDict_.at("FalseValue"); }
    std::string minimumValueImage() const;
    std::string maximumValueImage() const;
    std::string childPaneImage() const;
    std::string align() const;

    std::string title() const;
    std::string footerText() const;
    // The value localised when it is a text; other values as they are.
    platform::Value localizedObjectForKey(const std::string& key) const;
    std::optional<std::string> defaultStringValue() const;
    bool defaultBoolValue() const;
    // The state a stored value (or none) stands for, as a switch reads it.
    bool boolForStoredValue(const platform::Value& stored) const;

    platform::Array multipleValues() const;
    platform::Array multipleTitles() const;
    std::size_t multipleValuesCount() const { return multipleValues().size(); }
    std::optional<std::string> titleForCurrentValue(const platform::Value& value) const;
    // The position of the value among "Values", or none.
    std::optional<std::size_t> indexOfValue(const platform::Value& value) const;

    float minimumValue() const;
    float maximumValue() const;
    bool isSecure() const;
    platform::ui::KeyboardType keyboardType() const;
    SettingAutocapitalizationType autocapitalizationType() const;
    SettingAutocorrectionType autoCorrectionType() const;

    // The names of SettingViewControllerClass / -Selector and SettingButtonClass / -Action; empty
    // when absent (whether they name anything is for the screens to tell).
    std::string viewControllerClass() const;
    std::string viewControllerSelector() const;
    std::string buttonClass() const;
    std::string buttonAction() const;

    std::optional<std::string> text() const;
    std::string enableText() const;
    std::string disableText() const;
    platform::Color btnBgColor() const;
    platform::Color textColor() const;
    platform::Color titleColor() const;

    void setValue(const platform::Value& value, const std::string& key);

private:
    std::string textOf(const char* key) const;
    std::string localized(const std::string& text) const;
    platform::Color colorOf(const char* key, platform::Color fallback) const;
    void reinterpretValues();

    platform::Dictionary specifierDict_;
    platform::Dictionary multipleValuesDict_;
    std::weak_ptr<SettingSchemaReader> settingsReader_;
};
