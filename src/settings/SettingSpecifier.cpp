/*
 * Gives typed access to one row of a settings description. Nearly every getter reads
 * specifierDict_ on demand and replaces a missing or unsuitable entry with a default, so callers
 * need no checks of their own. The value and title lists are the exception: they are held in
 * multipleValuesDict_, which reinterpretValues must rebuild whenever the row's type or lists
 * change. Shown texts pass through the settings reader's string table, and stored values are
 * matched with settingValuesEqual.
 */
#include "settings/SettingSpecifier.h"

#include "platform/ui/text_field.h"
#include "settings/SettingSchemaReader.h"

// Numbers are compared as doubles, so a stored 1 matches a 1.0 in the description; other pairs use
// the value type's own equality.
bool settingValuesEqual(const platform::Value& a, const platform::Value& b) {
    if (a.isNumber() && b.isNumber()) return a.toDouble() == b.toDouble();
    return a == b;
}

SettingSpecifier::SettingSpecifier(platform::Dictionary specifier) : specifierDict_(std::move(specifier)) {
    reinterpretValues();
}

void SettingSpecifier::setSpecifierDict(platform::Dictionary dict) {
    specifierDict_ = std::move(dict);
    reinterpretValues();
}

// Clears first, so a row that changes to another type keeps no lists from before. Only multi-value
// and title-value rows get lists; for the rest multipleValues and multipleTitles are empty.
void SettingSpecifier::reinterpretValues() {
    multipleValuesDict_.clear();
    const auto kind = type();
    if (kind != kPSMultiValueSpecifier && kind != kPSTitleValueSpecifier) return;
    if (const auto* values = specifierDict_.find("Values")) multipleValuesDict_.set("Values", *values);
    if (const auto* titles = specifierDict_.find("Titles")) multipleValuesDict_.set("Titles", *titles);
}

// A missing key, a value that is not text and an empty text all give "", so callers cannot tell
// them apart.
std::string SettingSpecifier::textOf(const char* key) const { return specifierDict_.at(key).asText().value_or(""); }

// Until a reader has been set, the text comes back as it stands in the description.
std::string SettingSpecifier::localized(const std::string& text) const {
    const auto reader = settingsReader();
    return reader ? reader->titleForStringId(text) : text;
}

std::string SettingSpecifier::type() const { return textOf("Type"); }
std::string SettingSpecifier::key() const { return textOf("Key"); }
std::string SettingSpecifier::file() const { return textOf("File"); }
std::string SettingSpecifier::minimumValueImage() const { return textOf("MinimumValueImage"); }
std::string SettingSpecifier::maximumValueImage() const { return textOf("MaximumValueImage"); }
std::string SettingSpecifier::childPaneImage() const { return textOf("ChildPaneImage"); }
std::string SettingSpecifier::align() const { return textOf("Align"); }

// Only text is looked up in the string table; numbers, lists and other values pass through
// unchanged.
platform::Value SettingSpecifier::localizedObjectForKey(const std::string& key) const {
    const auto& value = specifierDict_.at(key);
    if (value.isText()) return platform::Value(localized(value.text()));
    return value;
}

std::string SettingSpecifier::title() const { return localizedObjectForKey("Title").asText().value_or(""); }
std::string SettingSpecifier::footerText() const { return localizedObjectForKey("FooterText").asText().value_or(""); }

// Text and numbers are converted directly, other kinds through their description; no value means
// that the row has no default.
std::optional<std::string> SettingSpecifier::defaultStringValue() const {
    const auto& value = defaultValue();
    if (value.isNull()) return std::nullopt;
    if (value.isText() || value.isNumber()) return value.toText();
    return value.describe();
}

// The row's own true and false values are compared before the general conversion, because they may
// be anything. With a true value of 0 and a false value of 1, a stored 0 answers true at the
// second check and toBool is not reached. Nothing stored yields the row's default.
bool SettingSpecifier::boolForStoredValue(const platform::Value& stored) const {
    if (stored.isNull()) return defaultBoolValue();
    if (!trueValue().isNull() && settingValuesEqual(stored, trueValue())) return true;
    if (!falseValue().isNull() && settingValuesEqual(stored, falseValue())) return false;
    return stored.toBool();
}

// Follows the same order as boolForStoredValue, so a default and an equal stored value give the
// same answer; without a default it is false.
bool SettingSpecifier::defaultBoolValue() const {
    const auto& value = defaultValue();
    if (value.isNull()) return false;
    if (!trueValue().isNull() && settingValuesEqual(value, trueValue())) return true;
    if (!falseValue().isNull() && settingValuesEqual(value, falseValue())) return false;
    return value.toBool();
}

platform::Array SettingSpecifier::multipleValues() const {
    const auto* values = multipleValuesDict_.at("Values").asArray();
    return values ? *values : platform::Array{};
}

platform::Array SettingSpecifier::multipleTitles() const {
    const auto* titles = multipleValuesDict_.at("Titles").asArray();
    return titles ? *titles : platform::Array{};
}

// The first match wins when the list holds a value twice.
std::optional<std::size_t> SettingSpecifier::indexOfValue(const platform::Value& value) const {
    const auto values = multipleValues();
    for (std::size_t i = 0; i < values.size(); ++i)
        if (settingValuesEqual(values[i], value)) return i;
    return std::nullopt;
}

// With values [0, 1, 2] and titles [Low, Mid, High], a stored 1 has index 1 and gives "Mid",
// localised if a reader is set. An unlisted value gives no title.
std::optional<std::string> SettingSpecifier::titleForCurrentValue(const platform::Value& value) const {
    const auto titles = multipleTitles();
    // The titles are picked by the index of the value, so lists of different length are refused; a
    // shorter title list would otherwise be read past its end.
    if (titles.size() != multipleValuesCount()) return std::nullopt;
    const auto index = indexOfValue(value);
    if (!index) return std::nullopt;
    const auto& title = titles[*index];
    return title.isText() ? localized(title.text()) : title.toText();
}

float SettingSpecifier::minimumValue() const {
    return static_cast<float>(specifierDict_.at("MinimumValue").toDouble());
}
float SettingSpecifier::maximumValue() const {
    return static_cast<float>(specifierDict_.at("MaximumValue").toDouble());
}
bool SettingSpecifier::isSecure() const { return specifierDict_.at("IsSecure").toBool(); }

// The names must match exactly, including case; a missing or unknown name gives the default
// keyboard.
platform::ui::KeyboardType SettingSpecifier::keyboardType() const {
    using platform::ui::KeyboardType;
    const auto kind = textOf("KeyboardType");
    if (kind == "Alphabet") return KeyboardType::ASCIICapable;
    if (kind == "NumbersAndPunctuation") return KeyboardType::NumbersAndPunctuation;
    if (kind == "NumberPad") return KeyboardType::NumberPad;
    if (kind == "URL") return KeyboardType::URL;
    if (kind == "EmailAddress") return KeyboardType::EmailAddress;
    return KeyboardType::Default;
}

SettingAutocapitalizationType SettingSpecifier::autocapitalizationType() const {
    const auto kind = textOf("AutocapitalizationType");
    if (kind == "Sentences") return SettingAutocapitalizationType::Sentences;
    if (kind == "Words") return SettingAutocapitalizationType::Words;
    if (kind == "AllCharacters") return SettingAutocapitalizationType::AllCharacters;
    // A missing or unknown name means no capitalisation here, while autoCorrectionType below
    // leaves that case to the system default.
    return SettingAutocapitalizationType::None;
}

SettingAutocorrectionType SettingSpecifier::autoCorrectionType() const {
    const auto kind = textOf("AutocorrectionType");
    if (kind == "No") return SettingAutocorrectionType::No;
    if (kind == "Yes") return SettingAutocorrectionType::Yes;
    return SettingAutocorrectionType::Default;
}

std::string SettingSpecifier::viewControllerClass() const { return textOf("SettingViewControllerClass"); }
std::string SettingSpecifier::viewControllerSelector() const { return textOf("SettingViewControllerSelector"); }
std::string SettingSpecifier::buttonClass() const { return textOf("SettingButtonClass"); }
std::string SettingSpecifier::buttonAction() const { return textOf("SettingButtonAction"); }

// Unlike title(), this keeps a missing text apart from an empty one.
std::optional<std::string> SettingSpecifier::text() const {
    const auto value = localizedObjectForKey("Text");
    return value.asText();
}

// Falls back to the title, which is already localised, when the row has no text of its own for
// this state; disableText does the same.
std::string SettingSpecifier::enableText() const {
    return localizedObjectForKey("EnableText").asText().value_or(title());
}
std::string SettingSpecifier::disableText() const {
    return localizedObjectForKey("DisableText").asText().value_or(title());
}

// Accepts only a value holding a SettingColor object; a colour written as text or number is not
// parsed and gives the fallback.
platform::Color SettingSpecifier::colorOf(const char* key, platform::Color fallback) const {
    const auto color = specifierDict_.at(key).asObject<SettingColor>();
    return color ? color->color : fallback;
}

platform::Color SettingSpecifier::btnBgColor() const { return colorOf("BtnBgColor", platform::Color::white()); }
platform::Color SettingSpecifier::textColor() const { return colorOf("TextColor", platform::Color::black()); }
platform::Color SettingSpecifier::titleColor() const { return colorOf("TitleColor", platform::Color::black()); }

// A null value removes the key, so the getters return to their defaults instead of finding a
// stored null.
void SettingSpecifier::setValue(const platform::Value& value, const std::string& key) {
    if (value.isNull())
        specifierDict_.remove(key);
    else
        specifierDict_.set(key, value);
    // The lists are copies, so a change to one of these keys has to renew them. Removing "Type",
    // for example, makes type() empty and leaves the row without lists.
    if (key == "Values" || key == "Titles" || key == "Type") reinterpretValues();
}
