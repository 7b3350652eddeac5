/*
 * Wraps libxml2 trees behind two types: XmlDocument owns a parsed or newly built tree and frees
 * it, while XmlNode is a bare pointer into that tree. Queries from both go through evaluate(),
 * which borrows a pooled XPath context, points it at the document and hands back raw nodes for
 * XmlNode::wrap(). Changes go through addChild(), setAttribute() and setText(), which check names
 * and text before they touch the tree. A document therefore has to outlive the nodes taken from
 * it.
 */
#include "platform/foundation/xml.h"

#include <algorithm>
#include <climits>
#include <mutex>

#include <libxml/chvalid.h>
#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlstring.h>
#include <libxml/xpath.h>

#include "platform/foundation/lent_pool.h"
#include "platform/foundation/text.h"

namespace platform {
namespace {

// Runs the library's global setup once per process, even when threads race here. parse() and
// create() are the sources of documents and both call it, so code that already holds a node need
// not.
void initialise() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

// The pointer is borrowed from `s`. In calls such as xml(std::string(name)) the temporary lives
// until the full call ends, so this suits callees that copy the text.
const xmlChar* xml(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }
std::string_view view(const xmlChar* s) { return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view(); }

// Text of text and CDATA nodes below `node`, in document order. Entity references add nothing,
// so no entity is ever expanded.
void appendText(const xmlNode* node, std::string& out) {
    // Depth first, so `<a>x<b>y</b>z</a>` gives "xyz". An entity reference node falls to the
    // default case and is not entered.
    for (const xmlNode* child = node->children; child; child = child->next) {
        switch (child->type) {
            case XML_TEXT_NODE:
            case XML_CDATA_SECTION_NODE:
                out += view(child->content);
                break;
            case XML_ELEMENT_NODE:
                appendText(child, out);
                break;
            default:
                break;
        }
    }
}

// Nodes an XmlNode may stand for; XPath may also select namespace and document nodes, which
// libxml2 keeps in other structures.
bool isHandled(const xmlNode* node) {
    switch (node->type) {
        case XML_ELEMENT_NODE:
        case XML_ATTRIBUTE_NODE:
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            return true;
        default:
            return false;
    }
}

// Stands in for libxml2's default handler, which prints to stderr. An invalid expression then
// shows up as an empty result.
void ignoreError(void*, xmlError*) {}

// XPath contexts, lent to one query at a time (pointed at each query's document and node) and kept
// for the next: a new one registers every XPath function anew, which costs more than a small query.
struct FreeXPathContext {
    void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
};
using LentContext = detail::Lent<xmlXPathContext, FreeXPathContext>;

// Returns the selected nodes in the node set's order. Anything but a node set gives an empty
// vector: "count(//a)" yields a number, so nothing is found.
std::vector<xmlNode*> evaluate(xmlDoc* doc, xmlNode* context, std::string_view expression) {
    std::vector<xmlNode*> found;
    const std::string source(expression);
    // c_str() would end at the zero byte and a shorter expression would run instead.
    if (source.find('\0') != std::string::npos) return found;
    const LentContext lent({}, [] { return LentContext::Held(xmlXPathNewContext(nullptr)); });
    xmlXPathContext* xpath = lent.get();
    if (!xpath) return found;
    xpath->doc = doc;
    xpath->node = context;
    // -1 is what a new context holds and means that no position is known. It is set again for each
    // query because the context may come from an earlier one.
    xpath->contextSize = -1;
    xpath->proximityPosition = -1;
    xpath->error = ignoreError;
    if (xmlXPathObject* result = xmlXPathEvalExpression(xml(source), xpath)) {
        if (result->type == XPATH_NODESET && result->nodesetval) {
            for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
                xmlNode* node = result->nodesetval->nodeTab[i];
                // The pointers outlive the result object because these nodes belong to the
                // document. Namespace nodes are copies owned by the node set, so keeping one would
                // leave a dangling pointer.
                if (isHandled(node)) found.push_back(node);
            }
        }
        xmlXPathFreeObject(result);
    }
    // The context goes back to the pool when `lent` ends, and the document may be freed before the
    // next query. Clearing these pointers and the last error keeps no trace of it.
    xpath->doc = nullptr;
    xpath->node = nullptr;
    xmlResetError(&xpath->lastError);
    return found;
}

// The zero byte test comes first because xmlValidateName() stops there and would judge just the
// beginning. It returns 0 for a valid name; with 0 as its second argument, surrounding spaces are
// refused.
bool isXmlName(std::string_view name) {
    const std::string s(name);
    return !s.empty() && s.find('\0') == std::string::npos && xmlValidateName(xml(s), 0) == 0;
}

// Valid UTF-8 made only of characters XML 1.0 allows, so what is written can be read back.
bool isXmlText(std::string_view text) {
    if (!text::isValidUtf8(text)) return false;
    const auto* bytes = reinterpret_cast<const xmlChar*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        // In: the bytes left, at most 4, the longest UTF-8 sequence. Out: the bytes used. For "é"
        // followed by "abc" it goes in as 4 and comes back as 2, which moves `i` to the "a".
        int length = static_cast<int>(std::min<std::size_t>(text.size() - i, 4));
        const int c = xmlGetUTF8Char(bytes + i, &length);
        if (c < 0 || !xmlIsCharQ(c)) return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

// Takes the text literally, so "&" stays a plain character and is escaped on writing. The new node
// belongs to no parent until the caller attaches it.
xmlNode* newText(xmlDoc* doc, std::string_view text) {
    return xmlNewDocTextLen(doc, reinterpret_cast<const xmlChar*>(text.data()), static_cast<int>(text.size()));
}

}  // namespace

std::string XmlNode::name() const { return std::string(view(node_->name)); }

std::string XmlNode::text() const {
    // Text and CDATA nodes hold their characters themselves; elements and attributes hold them in
    // child nodes, which appendText() walks.
    if (node_->type == XML_TEXT_NODE || node_->type == XML_CDATA_SECTION_NODE) return std::string(view(node_->content));
    std::string out;
    appendText(node_, out);
    return out;
}

std::optional<std::string> XmlNode::attribute(std::string_view name) const {
    // The properties field exists in element nodes; an attribute is a smaller structure without
    // it.
    if (node_->type != XML_ELEMENT_NODE) return std::nullopt;
    for (const xmlAttr* attr = node_->properties; attr; attr = attr->next) {
        // Compares local names, so a prefix is ignored and the first match wins. An attribute that
        // is present but empty gives "", not nullopt.
        if (view(attr->name) == name) {
            std::string value;
            // xmlAttr begins with the same fields as xmlNode, and appendText() reads just the
            // child list of the node it is given.
            appendText(reinterpret_cast<const xmlNode*>(attr), value);
            return value;
        }
    }
    return std::nullopt;
}

std::vector<XmlNode> XmlNode::children() const {
    std::vector<XmlNode> out;
    if (node_->type != XML_ELEMENT_NODE) return out;
    for (xmlNode* child = node_->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) out.push_back(XmlNode(child));
    }
    return out;
}

std::optional<XmlNode> XmlNode::child(std::string_view name) const {
    if (node_->type != XML_ELEMENT_NODE) return std::nullopt;
    for (xmlNode* child = node_->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && view(child->name) == name) return XmlNode(child);
    }
    return std::nullopt;
}

std::vector<XmlNode> XmlNode::wrap(const std::vector<_xmlNode*>& nodes) {
    std::vector<XmlNode> out;
    out.reserve(nodes.size());
    for (xmlNode* node : nodes) out.push_back(XmlNode(node));
    return out;
}

std::vector<XmlNode> XmlNode::xpath(std::string_view expression) const {
    return wrap(evaluate(node_->doc, node_, expression));
}

std::optional<XmlNode> XmlNode::addChild(std::string_view name, std::string_view text) {
    if (node_->type != XML_ELEMENT_NODE || !isXmlName(name) || !isXmlText(text)) return std::nullopt;
    // No content is passed here because xmlNewDocNode() would read "&" in it as the start of an
    // entity reference. newText() adds it literally instead.
    xmlNode* child = xmlNewDocNode(node_->doc, nullptr, xml(std::string(name)), nullptr);
    if (!child) return std::nullopt;
    if (!text.empty()) xmlAddChild(child, newText(node_->doc, text));
    xmlAddChild(node_, child);
    return XmlNode(child);
}

bool XmlNode::setAttribute(std::string_view name, std::string_view value) {
    if (node_->type != XML_ELEMENT_NODE || !isXmlName(name) || !isXmlText(value)) return false;
    // Replaces the value when the attribute exists. Zero bytes cannot cut the strings short, since
    // both checks above refuse them.
    return xmlSetProp(node_, xml(std::string(name)), xml(std::string(value))) != nullptr;
}

bool XmlNode::setText(std::string_view text) {
    if (node_->type != XML_ELEMENT_NODE || !isXmlText(text)) return false;
    // Frees the old children, so XmlNode handles to them are invalid from here on. The text is
    // added separately because xmlNodeSetContent() would interpret "&" in it.
    xmlNodeSetContent(node_, nullptr);
    if (!text.empty()) xmlAddChild(node_, newText(node_->doc, text));
    return true;
}

std::unique_ptr<XmlDocument> XmlDocument::parse(std::string_view bytes, std::size_t maxBytes) {
    // xmlReadMemory() takes an int length, so INT_MAX bounds the size even when the caller allows
    // more.
    if (bytes.size() > maxBytes || bytes.size() > INT_MAX) return nullptr;
    initialise();
    // No XML_PARSE_NOENT (entities stay references), no DTD loading, no network access.
    xmlDoc* doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) return nullptr;
    if (!xmlDocGetRootElement(doc)) {
        xmlFreeDoc(doc);
        return nullptr;
    }
    return std::unique_ptr<XmlDocument>(new XmlDocument(doc));
}

std::unique_ptr<XmlDocument> XmlDocument::parse(const std::vector<std::uint8_t>& bytes, std::size_t maxBytes) {
    return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), maxBytes);
}

std::unique_ptr<XmlDocument> XmlDocument::create(std::string_view rootName) {
    if (!isXmlName(rootName)) return nullptr;
    initialise();
    xmlDoc* doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    if (!doc) return nullptr;
    xmlDocSetRootElement(doc, xmlNewDocNode(doc, nullptr, xml(std::string(rootName)), nullptr));
    return std::unique_ptr<XmlDocument>(new XmlDocument(doc));
}

XmlDocument::~XmlDocument() { xmlFreeDoc(doc_); }

std::optional<XmlNode> XmlDocument::root() const {
    xmlNode* root = xmlDocGetRootElement(doc_);
    if (!root) return std::nullopt;
    return XmlNode(root);
}

std::vector<XmlNode> XmlDocument::xpath(std::string_view expression) const {
    // xmlDoc shares its leading fields with xmlNode, so it can be the context node. A relative
    // path starts above the root element: "root/a", not "a".
    return XmlNode::wrap(evaluate(doc_, reinterpret_cast<xmlNode*>(doc_), expression));
}

std::optional<std::string> XmlDocument::serialize(std::string_view encoding, bool indent) const {
    const std::string name(encoding);
    // Looked up just to learn whether the encoding is known; the dump below finds it again by
    // name.
    xmlCharEncodingHandler* handler = xmlFindCharEncodingHandler(name.c_str());
    if (!handler) return std::nullopt;
    xmlCharEncCloseFunc(handler);
    xmlChar* buffer = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(doc_, &buffer, &size, name.c_str(), indent ? 1 : 0);
    if (!buffer) return std::nullopt;
    // The size is passed explicitly because encodings such as UTF-16 put zero bytes in the output.
    std::string out(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(size));
    xmlFree(buffer);
    return out;
}

}  // namespace platform
