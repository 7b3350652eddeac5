// A streaming (event) reader of XML on libxml2's text reader: elements and text reach a delegate in
// document order while the document is read, without keeping it. As safe as XmlDocument: no DTD
// loading, no entity expansion (entity references add nothing), no network.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/error.h"

namespace platform {

class XmlReader {
public:
    static constexpr const char* kErrorDomain = "XmlReaderErrorDomain";
    enum ErrorCode : int {
        kErrorUnreadable = 1,   // the source cannot be opened
        kErrorMalformed = 2,    // not a well-formed document (also an empty or cut-off one)
        kErrorAborted = 3,      // abortParsing() was called
    };

    // Every callback is optional. Names are local names, without a namespace prefix.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void didStartElement(XmlReader& /*reader*/, std::string_view /*name*/) {}
        // A run of text, CDATA or white space; one element's text may come in several pieces.
        virtual void foundCharacters(XmlReader& /*reader*/, std::string_view /*text*/) {}
        // Also right after the start of an empty element ("<a/>").
        virtual void didEndElement(XmlReader& /*reader*/, std::string_view /*name*/) {}
        virtual void didEndDocument(XmlReader& /*reader*/) {}
        // The reading stops after it; not called after abortParsing().
        virtual void parseErrorOccurred(XmlReader& /*reader*/, const Error& /*error*/) {}
    };

    // A reader of the file, opened when parse() starts.
    static std::unique_ptr<XmlReader> forFile(std::string path);
    // A reader of a copy of the bytes.
    static std::unique_ptr<XmlReader> forBytes(std::string_view bytes);

    ~XmlReader();
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    // Not held; set before parse().
    void setDelegate(Delegate* delegate) { delegate_ = delegate; }

    // Reads the whole document on this thread, calling the delegate; true when it ended well. Once
    // per reader: a second call returns false at once.
    bool parse();
    // From a delegate callback: no further callbacks; parse() returns false with kErrorAborted.
    void abortParsing() { aborted_ = true; }
    // Why parse() failed; nullopt after a good parse or before one.
    const std::optional<Error>& parserError() const { return error_; }

private:
    XmlReader(std::string path, std::optional<std::string> bytes);
    bool fail(ErrorCode code, std::string message);

    const std::string path_;
    const std::optional<std::string> bytes_;
    Delegate* delegate_ = nullptr;
    bool started_ = false;
    bool aborted_ = false;
    std::optional<Error> error_;
};

}  // namespace platform
