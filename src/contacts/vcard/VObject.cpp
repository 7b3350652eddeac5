/*
 * Turns vCard text into properties and back. parse gets whole lines from logicalLines and has
 * parseLine split each one, but leaves the values encoded. toNativeEncoding makes them plain, and
 * fromNativeEncoding must encode them again before toString or appendTo, which write values as
 * they stand. Both conversions work in place and leave no mark of having run, so a second run
 * would decode or escape twice. Both depend on the version field, so set it first. The Base64
 * functions stand apart and are not applied to property values here.
 */
#include "contacts/vcard/VObject.h"

#include <algorithm>
#include <cctype>

namespace vcard {
namespace {

// Sizes are compared first because std::equal would otherwise read past a shorter second text. The
// casts matter too: std::toupper is undefined for negative char values, which UTF-8 bytes can be.
bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

bool startsWithText(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && sameText(text.substr(0, prefix.size()), prefix);
}

// Accepts both "ENCODING=QUOTED-PRINTABLE" and the bare "QUOTED-PRINTABLE", in any case.
bool isQuotedPrintable(const VProperty& property) {
    const auto encoding = property.parameterValue("ENCODING");
    if (encoding && sameText(*encoding, "QUOTED-PRINTABLE")) return true;
    return std::any_of(property.parameters.begin(), property.parameters.end(), [](const VParameter& p) {
        return !p.value && sameText(p.name, "QUOTED-PRINTABLE");
    });
}

// Compares in exact upper case, unlike isQuotedPrintable. The answer decides whether appendTo
// folds the value.
bool isBase64(const VProperty& property) {
    for (const VParameter& parameter : property.parameters) {
        if (parameter.value && parameter.name == "ENCODING" && *parameter.value == "BASE64") return true;
        if (!parameter.value && parameter.name == "BASE64") return true;
    }
    return false;
}

// In these properties a bare ";" parts components; in others it is ordinary text.
bool hasComponents(std::string_view name) { return name == "N" || name == "ADR" || name == "ORG"; }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Works in two passes: escapes and soft breaks first, then CRLF pairs, since the CR and LF may
// themselves come from escapes. "=41" gives 4 * 16 + 1 = 65, "A".
std::string decodeQuotedPrintable(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            out += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '\n') {   // soft line break
            i += 1;
            continue;
        }
        if (i + 2 < text.size() && text[i + 1] == '\r' && text[i + 2] == '\n') {
            i += 2;
            continue;
        }
        const int high = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
        // A malformed or cut-off escape is kept as text: only the "=" is copied here, and the
        // following characters are read in the normal way, so "=4G" stays "=4G".
        if (high < 0 || low < 0) {
            out += '=';
            continue;
        }
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // An escaped CRLF pair is one line break.
    std::string lines;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Drops only a CR that has an LF after it; a lone CR stays.
        if (out[i] == '\r' && i + 1 < out.size() && out[i + 1] == '\n') continue;
        lines += out[i];
    }
    return lines;
}

// Bare semicolons in component values become byte 7, so they stay distinct from escaped ones:
// "Doe;A\;B" gives "Doe", byte 7, "A;B". With lineBreaks false, "\n" stays as its two characters.
std::string unescape(std::string_view text, bool components, bool lineBreaks) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A backslash at the very end has nothing to escape and is copied by the last branch.
        if (c == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            if (lineBreaks && (next == 'n' || next == 'N')) out += '\n';
            else if (next == '\\' || next == ';' || next == ',' || next == ':') out += next;
            else {
                // An unknown escape keeps its backslash, so no text is lost.
                out += '\\';
                out += next;
            }
        } else if (c == ';' && components) {
            out += kComponentSeparator;
        } else {
            out += c;
        }
    }
    return out;
}

// The logical lines of the text: folded lines (a break followed by a space or tab) joined, and a
// quoted-printable line ending in "=" joined with the next.
std::vector<std::string> logicalLines(std::string_view text) {
    std::vector<std::string> physical;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        physical.push_back(std::move(line));
        // Steps past the break. Without a final break this goes beyond the size and ends the loop;
        // with one, no extra empty line is added.
        start = end + 1;
    }
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < physical.size(); ++i) {
        std::string& line = physical[i];
        // Only one white-space character is removed, as the rest belongs to the value. The first
        // line can't be a continuation, having nothing to join.
        if (!lines.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            lines.back() += line.substr(1);
            continue;
        }
        lines.push_back(line);
        // Quoted-printable soft breaks: keep "=" CRLF for the decoder, which drops it.
        const auto colon = lines.back().find(':');
        // Only the part before the first colon is searched, so a value that mentions the encoding
        // doesn't count.
        const bool printable = colon != std::string::npos && lines.back().substr(0, colon).find("QUOTED-PRINTABLE") != std::string::npos;
        // The printable test keeps other values ending in "=", such as padded Base64, from
        // swallowing the next line. Lines joined here skip the folding test, so their leading
        // spaces survive.
        while (printable && !lines.back().empty() && lines.back().back() == '=' && i + 1 < physical.size()) {
            lines.back() += "\r\n" + physical[++i];
        }
    }
    return lines;
}

// "group.NAME;P1=V;P2:value" into a property; false without a ":".
bool parseLine(const std::string& line, VProperty& property) {
    std::size_t colon = std::string::npos;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        // A colon inside quotes belongs to a parameter value, so the head ends at the first one
        // outside them.
        if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon == std::string::npos) return false;
    property.value = line.substr(colon + 1);
    const std::string head = line.substr(0, colon);
    std::vector<std::string> parts;
    std::string part;
    quoted = false;
    for (char c : head) {
        if (c == '"') quoted = !quoted;
        if (c == ';' && !quoted) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    // The last part has no ";" after it. This push also means parts is never empty, which front()
    // below needs.
    parts.push_back(part);
    std::string name = parts.front();
    if (const auto dot = name.find('.'); dot != std::string::npos) {
        property.group = name.substr(0, dot);
        name = name.substr(dot + 1);
    }
    property.name = name;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const auto equals = parts[i].find('=');
        if (equals == std::string::npos) {
            // A bare parameter has no value at all, which differs from "TYPE=", whose value is an
            // empty string.
            property.addParameter(parts[i]);
            continue;
        }
        std::string value = parts[i].substr(equals + 1);
        // The size check keeps a single quote character from counting as both the opening and the
        // closing one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        property.addParameter(parts[i].substr(0, equals), value);
    }
    // A line such as ":x" or "item1.:x" has no name and is refused, though the property is partly
    // filled by then; parse discards it.
    return !property.name.empty();
}

// A character's index is its 6-bit value, so the order must not change; encoding and decoding both
// rely on it.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

void VProperty::addParameter(std::string parameterName, std::optional<std::string> parameterValue) {
    parameters.push_back({std::move(parameterName), std::move(parameterValue)});
}

std::optional<std::string> VProperty::parameterValue(std::string_view parameterName) const {
    for (const VParameter& parameter : parameters)
        if (sameText(parameter.name, parameterName)) return parameter.value;
    return std::nullopt;
}

bool VProperty::containsParameter(std::string_view parameterName) const {
    return std::any_of(parameters.begin(), parameters.end(), [&](const VParameter& p) { return sameText(p.name, parameterName); });
}

// Removes every parameter of that name, not just the first, and tells whether there was one.
bool VProperty::removeParameters(std::string_view parameterName) {
    return std::erase_if(parameters, [&](const VParameter& p) { return sameText(p.name, parameterName); }) > 0;
}

// Parameter names equal to the type match even when they carry a value. The type's own case must
// match exactly; only the name TYPE is compared without case.
bool VProperty::isType(std::string_view type) const {
    for (const VParameter& parameter : parameters) {
        if (parameter.name == type) return true;
        if (!parameter.value || !sameText(parameter.name, "TYPE")) continue;
        std::string_view list = *parameter.value;
        while (!list.empty()) {
            const auto comma = list.find(',');
            // Without a comma, substr takes the whole rest, so the last item is tested before the
            // loop stops.
            if (list.substr(0, comma) == type) return true;
            if (comma == std::string_view::npos) break;
            list.remove_prefix(comma + 1);
        }
    }
    return false;
}

std::vector<std::string> VProperty::typeValues() const {
    std::vector<std::string> values;
    for (const VParameter& parameter : parameters)
        if (parameter.value && sameText(parameter.name, "TYPE")) values.push_back(*parameter.value);
    return values;
}

void VObject::insertProperty(std::size_t position, VProperty property) {
    position = std::min(position, properties.size());
    properties.insert(properties.begin() + static_cast<std::ptrdiff_t>(position), std::move(property));
}

// The name must match in case. The pointer leads into properties, so adding, inserting or removing
// properties can leave it dangling.
const VProperty* VObject::firstProperty(std::string_view name) const {
    for (const VProperty& property : properties)
        if (property.name == name) return &property;
    return nullptr;
}

void VObject::toNativeEncoding() {
    // Only an exact "2.1" turns off "\n" escapes; an empty or other version keeps them.
    const bool lineBreaks = version != "2.1";
    for (VProperty& property : properties) {
        // Quoted-printable is the outer layer and must come off first: "=5C=3B" becomes "\;" and
        // only then ";". The markers go with it, since the value is no longer encoded. Base64
        // values keep theirs, which appendTo needs.
        if (isQuotedPrintable(property)) {
            property.value = decodeQuotedPrintable(property.value);
            property.removeParameters("ENCODING");
            property.removeParameters("QUOTED-PRINTABLE");
        }
        property.value = unescape(property.value, hasComponents(property.name), lineBreaks);
        property.removeParameters("CHARSET");
    }
}

void VObject::fromNativeEncoding() {
    // Every version other than "3.0" takes the 2.1 branch below.
    const bool version3 = version == "3.0";
    for (VProperty& property : properties) {
        std::string out;
        bool printable = false;
        bool wide = false;
        // Looks at the whole value before writing, because one line break or non-ASCII byte makes
        // all of it quoted-printable in 2.1, and then each "=" must be escaped as well. The 3.0
        // branch ignores both flags.
        for (unsigned char c : property.value) {
            if (c == '\n' || c == '\r') printable = true;
            if (c > 127) printable = wide = true;
        }
        if (version3) {
            for (std::size_t i = 0; i < property.value.size(); ++i) {
                const char c = property.value[i];
                if (c == ',' || c == ';' || c == '\\') {
                    out += '\\';
                    out += c;
                } else if (c == '\r' && i + 1 < property.value.size() && property.value[i + 1] == '\n') {
                    // Skips the CR of a CRLF pair, so that the LF alone writes one "\n".
                    continue;
                } else if (c == '\n' || c == '\r') {
                    out += "\\n";
                } else {
                    out += c;
                }
            }
        } else {
            for (std::size_t i = 0; i < property.value.size(); ++i) {
                const unsigned char c = static_cast<unsigned char>(property.value[i]);
                static constexpr char kHex[] = "0123456789ABCDEF";
                if (c == ';' || c == '\\') {
                    out += '\\';
                    out += static_cast<char>(c);
                } else if (printable && c == '\r' && i + 1 < property.value.size() && property.value[i + 1] == '\n') {
                    continue;
                } else if (printable && (c == '\n' || c == '\r')) {
                    // LF, CR and CRLF all come out as this one form, which decodeQuotedPrintable
                    // turns back into a single LF.
                    out += "=0D=0A";
                } else if (printable && (c > 127 || c == '=')) {
                    out += '=';
                    // High four bits first: byte 0xC3 gives 12 and 3, written "=C3".
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
            }
            if (printable) {
                property.addParameter("ENCODING", "QUOTED-PRINTABLE");
                if (wide) property.addParameter("CHARSET", "UTF-8");
            }
        }
        // Must follow the escaping. Semicolons in the text already have their backslash, while
        // those made here stay bare: "Doe", byte 7, "A;B" becomes "Doe;A\;B".
        std::replace(out.begin(), out.end(), kComponentSeparator, ';');
        property.value = std::move(out);
    }
}

std::string VObject::toString() const {
    std::string text;
    appendTo(text);
    return text;
}

// BEGIN and END lines are not added here, nor does parse keep those of the card it reads as
// properties.
void VObject::appendTo(std::string& text) const {
    for (const VProperty& property : properties) {
        if (!property.group.empty()) text.append(property.group).append(1, '.');
        text += property.name;
        for (const VParameter& parameter : property.parameters) {
            text.append(1, ';').append(parameter.name);
            if (parameter.value) text.append(1, '=').append(*parameter.value);
        }
        text += ':';
        if (isBase64(property)) {
            // Each piece starts with a space, so logicalLines joins them again; 100 characters
            // give pieces of 76 and 24.
            for (std::size_t at = 0; at < property.value.size(); at += 76) {
                text.append("\r\n ").append(property.value, at, 76);
            }
            // The first CRLF ends the last piece. The second leaves an empty line, which parse
            // skips for want of a colon.
            text += "\r\n\r\n";
        } else {
            text.append(property.value).append("\r\n");
        }
    }
}

std::optional<VObject> parse(std::string_view text) {
    const std::vector<std::string> lines = logicalLines(text);
    auto begin = std::find_if(lines.begin(), lines.end(), [](const std::string& line) { return startsWithText(line, "BEGIN:VCARD"); });
    if (begin == lines.end()) return std::nullopt;
    VObject card;
    for (auto it = begin + 1; it != lines.end(); ++it) {
        // Reading stops here, so further cards in the text are ignored.
        if (startsWithText(*it, "END:VCARD")) break;
        VProperty property;
        // An unreadable line is skipped and does not fail the card.
        if (!parseLine(*it, property)) continue;
        // VERSION is copied to the field and also stays in the properties. With several, the last
        // one sets the field.
        if (sameText(property.name, "VERSION")) card.version = property.value;
        card.addProperty(std::move(property));
    }
    return card;
}

std::string base64Encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 because size() - 2 would wrap around for inputs shorter than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // Three bytes form 24 bits, cut into four 6-bit indexes: "Man" gives 19, 22, 5 and 46,
        // "TWFu".
        const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    // One byte left fills two characters, the second padded with zero bits: "M" gives "TQ==".
    if (i + 1 == bytes.size()) {
        const std::uint32_t n = bytes[i] << 16;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        // Two bytes left fill three characters: "Ma" gives "TWE=".
        const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text) {
    std::vector<std::uint8_t> out;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        // Padding is skipped wherever it stands and isn't required.
        if (std::isspace(static_cast<unsigned char>(c)) || c == '=') continue;
        const char* at = std::find(kAlphabet, kAlphabet + 64, c);
        if (at == kAlphabet + 64) return std::nullopt;
        // Older bits fall off the top of the unsigned buffer harmlessly, as only the newest bits
        // are still needed.
        buffer = (buffer << 6) | static_cast<std::uint32_t>(at - kAlphabet);
        bits += 6;
        // "TQ==" gives 19 and 16, 12 bits in all: the top 8 make 77, "M", and the 4 left over are
        // never written.
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

}  // namespace vcard
