// XML documents on libxml2: safe parsing (no DTD loading, no entity expansion, no network, a size
// cap), elements, XPath queries from the document or a context node, and building and writing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct _xmlDoc;
struct _xmlNode;

namespace platform {

// A node of an XmlDocument (an element, or an attribute or text node an XPath query selected).
// A light handle: valid while its document lives. Building operations change the document.
class XmlNode {
public:
    std::string name() const;   // local name, without a namespace prefix
    // All text inside, unchanged (an attribute's value). Entity references stay unexpanded and add nothing.
    std::string text() const;
    std::optional<std::string> attribute(std::string_view name) const;
    std::vector<XmlNode> children() const;                    // child elements, in order
    std::optional<XmlNode> child(std::string_view name) const;   // first child element of that name
    // XPath with this node as context: "a/b" searches below it, "//a" the whole document.
    // An invalid expression selects nothing.
    std::vector<XmlNode> xpath(std::string_view expression) const;

    // Appends a child element, with a text when not empty. nullopt (nothing added) when the name is
    // not an XML name or the text cannot be written as XML (see setText).
    std::optional<XmlNode> addChild(std::string_view name, std::string_view text = {});
    // False, changing nothing, for a name that is not an XML name or a value that is not valid UTF-8
    // made of XML characters.
    bool setAttribute(std::string_view name, std::string_view value);
    // Replaces the content with the text; the same rule as attribute values.
    bool setText(std::string_view text);

    friend bool operator==(const XmlNode& a, const XmlNode& b) { return a.node_ == b.node_; }

private:
    friend class XmlDocument;
    explicit XmlNode(_xmlNode* node) : node_(node) {}
    static std::vector<XmlNode> wrap(const std::vector<_xmlNode*>& nodes);
    _xmlNode* node_;
};

class XmlDocument {
public:
    static constexpr std::size_t kMaxBytes = 32 * 1024 * 1024;

    // nullptr when the bytes are not a well-formed document or exceed the cap.
    static std::unique_ptr<XmlDocument> parse(std::string_view bytes, std::size_t maxBytes = kMaxBytes);
    static std::unique_ptr<XmlDocument> parse(const std::vector<std::uint8_t>& bytes, std::size_t maxBytes = kMaxBytes);
    // A new document with a root element of that name; nullptr when it is not an XML name.
    static std::unique_ptr<XmlDocument> create(std::string_view rootName);

    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    std::optional<XmlNode> root() const;
    std::vector<XmlNode> xpath(std::string_view expression) const;   // from the document node

    // The document with its declaration ('<?xml version="1.0" encoding="..."?>'), indented when
    // asked. nullopt for an encoding libxml2 cannot write.
    std::optional<std::string> serialize(std::string_view encoding = "UTF-8", bool indent = false) const;

private:
    explicit XmlDocument(_xmlDoc* doc) : doc_(doc) {}
    _xmlDoc* doc_;
};

}  // namespace platform
