/*
 * Streams XML from a file or a copied byte string to a delegate through libxml2's pull reader.
 * parse() opens the source, turns each node it pulls into a callback, and ends either with
 * didEndDocument() or through fail(), which records the error. Callbacks run inside that loop on
 * the caller's thread and can stop it by setting the abort flag. The delegate is a plain pointer
 * that has to stay valid until parse() returns.
 */
#include "platform/foundation/xml_reader.h"

#include <climits>
#include <mutex>

#include <libxml/parser.h>
#include <libxml/xmlreader.h>

namespace platform {
namespace {

// No DTD loading, no entity substitution, no network; libxml2 prints nothing (errors are collected).
constexpr int kOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

std::string_view readerView(const xmlChar* s) {
    return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

struct ReaderDeleter {
    void operator()(xmlTextReader* reader) const { xmlFreeTextReader(reader); }
};
using ReaderPtr = std::unique_ptr<xmlTextReader, ReaderDeleter>;

// Keeps the first message libxml2 reports.
void collectError(void* context, xmlError* error) {
    // Later messages are dropped, since they are often consequences of the first.
    auto* message = static_cast<std::string*>(context);
    if (message->empty() && error && error->message) message->assign(error->message);
}

}  // namespace

// Without `bytes` the source is the path; empty but present bytes still select the memory source.
XmlReader::XmlReader(std::string path, std::optional<std::string> bytes) : path_(std::move(path)), bytes_(std::move(bytes)) {}

XmlReader::~XmlReader() = default;

std::unique_ptr<XmlReader> XmlReader::forFile(std::string path) {
    return std::unique_ptr<XmlReader>(new XmlReader(std::move(path), std::nullopt));
}

std::unique_ptr<XmlReader> XmlReader::forBytes(std::string_view bytes) {
    return std::unique_ptr<XmlReader>(new XmlReader({}, std::string(bytes)));
}

bool XmlReader::fail(ErrorCode code, std::string message) {
    // Stored before the callback, so the delegate can already read parserError(). The false return
    // lets callers write "return fail(...)".
    error_ = Error{kErrorDomain, code, Dictionary{{Error::kLocalizedDescriptionKey, std::move(message)}}};
    if (code != kErrorAborted && delegate_) delegate_->parseErrorOccurred(*this, *error_);
    return false;
}

bool XmlReader::parse() {
    if (started_) return false;
    started_ = true;
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });

    // A zero byte would cut the path short and open another file; the memory reader takes an int
    // length.
    if (path_.find('\0') != std::string::npos || (bytes_ && bytes_->size() > INT_MAX))
        return fail(kErrorUnreadable, "the XML source cannot be read");
    ReaderPtr reader(bytes_ ? xmlReaderForMemory(bytes_->data(), static_cast<int>(bytes_->size()), nullptr, nullptr, kOptions)
                            : xmlReaderForFile(path_.c_str(), nullptr, kOptions));
    if (!reader) return fail(kErrorUnreadable, "the XML source cannot be read");
    std::string message;
    xmlTextReaderSetStructuredErrorHandler(reader.get(), collectError, &message);

    bool sawElement = false;
    int status = 0;
    // The flag is tested first, so nothing more is read after an abort. The status is 1 for a
    // node, 0 at the end and -1 on an error.
    while (!aborted_ && (status = xmlTextReaderRead(reader.get())) == 1) {
        switch (xmlTextReaderNodeType(reader.get())) {
            case XML_READER_TYPE_ELEMENT: {
                sawElement = true;
                const std::string name(readerView(xmlTextReaderConstLocalName(reader.get())));
                const bool empty = xmlTextReaderIsEmptyElement(reader.get()) == 1;
                if (delegate_) delegate_->didStartElement(*this, name);
                // libxml2 reports no end node for "<a/>", so the end callback is made here, unless
                // the start callback aborted.
                if (empty && !aborted_ && delegate_) delegate_->didEndElement(*this, name);
                break;
            }
            case XML_READER_TYPE_END_ELEMENT:
                if (delegate_) delegate_->didEndElement(*this, readerView(xmlTextReaderConstLocalName(reader.get())));
                break;
            case XML_READER_TYPE_TEXT:
            case XML_READER_TYPE_CDATA:
            case XML_READER_TYPE_WHITESPACE:
            case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
                if (delegate_) delegate_->foundCharacters(*this, readerView(xmlTextReaderConstValue(reader.get())));
                break;
            default:   // comments, processing instructions, entity references, the document type
                break;
        }
    }
    // Tested before the status, which is still 1 after an abort and would look like a malformed
    // document.
    if (aborted_) return fail(kErrorAborted, "the reading was aborted");
    if (status != 0 || !sawElement)
        return fail(kErrorMalformed, message.empty() ? std::string("the document is empty or incomplete") : message);
    // The outcome is settled here: an abort from this callback no longer changes the result.
    if (delegate_) delegate_->didEndDocument(*this);
    return true;
}

}  // namespace platform
