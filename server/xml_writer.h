// Builds the XML answers of the emulator: nested elements with escaped text content.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace emu {

// The length of the well-formed UTF-8 sequence at `i` of `text` and its code point; 0 where the
// bytes are not one (stray continuation bytes, overlong forms, surrogates, past U+10FFFF).
std::size_t utf8At(std::string_view text, std::size_t i, char32_t& point);

// Appends the text as XML character data: the markup characters escaped; a byte sequence that is
// not UTF-8, or a code point XML 1.0 cannot carry, becomes U+FFFD, so that no text can make the
// document ill-formed. Text cut into pieces must be cut between UTF-8 sequences.
void appendXmlText(std::string& out, std::string_view text);

// Text for an HTML page, element or quoted attribute: & < > " escaped.
std::string escapeHtml(std::string_view text);

class XmlWriter {
public:
    XmlWriter();

    XmlWriter& open(std::string_view name);
    XmlWriter& close();
    // <name>value</name>
    XmlWriter& text(std::string_view name, std::string_view value);
    XmlWriter& number(std::string_view name, std::int64_t value);

    // The document, with every element still open closed.
    std::string finish();

private:
    std::string out_;
    std::vector<std::string> open_;
};

}  // namespace emu
