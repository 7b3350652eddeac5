// vCard objects: parsing text (groups, parameters, folded lines, quoted-printable), decoding to
// plain values, encoding for output in version 2.1 or 3.0, and serialising. Inside decoded N, ADR
// and ORG values the components are parted by the separator byte 7.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vcard {

inline constexpr char kComponentSeparator = '\x07';

struct VParameter {
    std::string name;
    std::optional<std::string> value;   // none for a bare parameter ("TEL;WORK:")
};

class VProperty {
public:
    VProperty() = default;
    VProperty(std::string name, std::string value) : name(std::move(name)), value(std::move(value)) {}

    void addParameter(std::string parameterName, std::optional<std::string> parameterValue = std::nullopt);
    // The value of the first parameter with that name (names compared without case); none when
    // there is none or it is bare.
    std::optional<std::string> parameterValue(std::string_view parameterName) const;
    bool containsParameter(std::string_view parameterName) const;
    bool removeParameters(std::string_view parameterName);
    // A parameter of that name, or a TYPE parameter whose comma-separated list holds the text.
    bool isType(std::string_view type) const;
    // The values of the TYPE parameters, in order (a list counts as one).
    std::vector<std::string> typeValues() const;

    std::string group;
    std::string name;
    std::string value;
    std::vector<VParameter> parameters;
};

class VObject {
public:
    std::string version;
    std::vector<VProperty> properties;

    void addProperty(VProperty property) { properties.push_back(std::move(property)); }
    // At `position` (clamped to the end).
    void insertProperty(std::size_t position, VProperty property);
    const VProperty* firstProperty(std::string_view name) const;

    // Undoes quoted-printable and backslash escapes, parts N, ADR and ORG at unescaped ";", and
    // drops the CHARSET parameters (the bytes are taken as UTF-8).
    void toNativeEncoding();
    // Escapes for `version` ("3.0" or "2.1"; 2.1 writes quoted-printable where it must) and turns the
    // component separator into ";".
    void fromNativeEncoding();
    // One CRLF-ended line per property; BASE64 values in 76-character pieces.
    std::string toString() const;
    // The same text appended to `text`.
    void appendTo(std::string& text) const;
};

// The first card of the text; none without a BEGIN line. A card cut before its END keeps what it read.
std::optional<VObject> parse(std::string_view text);

std::string base64Encode(std::span<const std::uint8_t> bytes);
// White space is skipped; none for any other character outside the alphabet.
std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text);

}  // namespace vcard
