/*
 * Checks an event-driven XML reader by recording its callbacks as strings and comparing the whole
 * sequence. A test makes a reader for bytes or a file, sets an EventLog as delegate and calls
 * parse, which fills the log before it returns. The return value, parserError and the log are then
 * checked against each other. A good document ends in "end", a malformed one in an error event,
 * and an aborted one in neither.
 */
#include "platform/foundation/xml_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using platform::XmlReader;

namespace {

// Writes every event as one line: "<name", "text:...", ">name", "end", "error:<code>".
class EventLog : public XmlReader::Delegate {
public:
    std::vector<std::string> events;
    std::string abortAtStartOf;

    // The start is logged before the abort, so the element that triggers it still appears in the
    // expected events.
    void didStartElement(XmlReader& reader, std::string_view name) override {
        events.push_back("<" + std::string(name));
        if (name == abortAtStartOf) reader.abortParsing();
    }
    void foundCharacters(XmlReader&, std::string_view text) override { events.push_back("text:" + std::string(text)); }
    void didEndElement(XmlReader&, std::string_view name) override { events.push_back(">" + std::string(name)); }
    void didEndDocument(XmlReader&) override { events.push_back("end"); }
    void parseErrorOccurred(XmlReader&, const platform::Error& error) override {
        events.push_back("error:" + std::to_string(error.code));
    }
};

// Runs one parse and returns its events; ok may be null when the result does not matter. The log
// is declared before the reader and so outlives it, which keeps the delegate pointer valid.
std::vector<std::string> read(std::string_view document, bool* ok = nullptr) {
    EventLog log;
    auto reader = XmlReader::forBytes(document);
    reader->setDelegate(&log);
    const bool parsed = reader->parse();
    if (ok) *ok = parsed;
    return log.events;
}

using Events = std::vector<std::string>;

}  // namespace

TEST(XmlReader, ReportsElementsAndTextInDocumentOrder) {
    bool ok = false;
    // One document covers several rules: attributes raise no event, the prefix is dropped so
    // "ns:c" arrives as "c", and an empty element gives a start and an end in either spelling. The
    // predefined entity &amp; does not split the text around it.
    const Events events = read("<?xml version=\"1.0\"?><a x=\"1\"><b>one &amp; two</b><ns:c xmlns:ns=\"u\"/><d></d></a>", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(events, (Events{"<a", "<b", "text:one & two", ">b", "<c", ">c", "<d", ">d", ">a", "end"}));
}

TEST(XmlReader, TextCutByCommentsAndCdataArrivesInPieces) {
    const Events events = read("<v>first<!-- note -->second<![CDATA[<third>]]></v>");
    // The comment leaves no event but still divides the text, and CDATA arrives with its angle
    // brackets as plain characters. A delegate has to join the pieces to get the full text of an
    // element.
    EXPECT_EQ(events, (Events{"<v", "text:first", "text:second", "text:<third>", ">v", "end"}));
}

TEST(XmlReader, WhiteSpaceBetweenElementsIsText) {
    // Indentation is reported like other text, so a delegate that wants only content must filter
    // it.
    EXPECT_EQ(read("<a>\n <b/>\n</a>"), (Events{"<a", "text:\n ", "<b", ">b", "text:\n", ">a", "end"}));
}

TEST(XmlReader, EntitiesAreNeitherExpandedNorFetched) {
    const std::string secret = (std::filesystem::temp_directory_path() / "xml_reader_secret.txt").string();
    // The file really exists during the parse, so a reader that fetched it would put its content
    // into the events. The temporary stream closes at the end of this statement, which flushes the
    // text.
    std::ofstream(secret) << "SECRET";
    const std::string document = "<!DOCTYPE r [<!ENTITY file SYSTEM \"file://" + secret +
                                 "\"><!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                                 "<r>x&file;y&b;z</r>";
    bool ok = false;
    const Events events = read(document, &ok);
    std::filesystem::remove(secret);
    EXPECT_TRUE(ok);
    // References to declared entities vanish, both the external file and the nested b, which would
    // expand to 100 letters. What remains is the literal text, split where each reference stood.
    EXPECT_EQ(events, (Events{"<r", "text:x", "text:y", "text:z", ">r", "end"}));
}

TEST(XmlReader, BadDocumentsFailWithAMalformedError) {
    // A document long enough to be read in several chunks delivers its beginning before the error.
    const std::string longText(4000, 'v');
    const std::string cutOff = "<rsp><count>3</count><vcards>" + longText + "</vcards><more>" + longText;
    // An empty expected list means that only the final error event is checked, as for the
    // mismatched tags, where the events before it are left open.
    struct Case {
        std::string document;
        Events expected;
    };
    const Case cases[] = {
        {"", {"error:2"}},
        {"   ", {"error:2"}},
        {"<a><b></a>", {}},
        {cutOff, {"<rsp", "<count", "text:3", ">count", "<vcards", "text:" + longText, ">vcards", "<more"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document.substr(0, 40));
        EventLog log;
        auto reader = XmlReader::forBytes(c.document);
        reader->setDelegate(&log);
        EXPECT_FALSE(reader->parse());
        ASSERT_TRUE(reader->parserError());
        EXPECT_EQ(reader->parserError()->domain, XmlReader::kErrorDomain);
        EXPECT_EQ(reader->parserError()->code, XmlReader::kErrorMalformed);
        EXPECT_FALSE(reader->parserError()->localizedDescription().empty());
        ASSERT_FALSE(log.events.empty());
        EXPECT_EQ(log.events.back(), "error:2");
        if (!c.expected.empty()) {
            Events expected = c.expected;
            // The cut-off document lists just the events before the error, so the error is added
            // here. The text inside the unclosed "more" element is not among them.
            if (expected.back() != "error:2") expected.push_back("error:2");
            EXPECT_EQ(log.events, expected);
        }
    }
}

TEST(XmlReader, AbortStopsWithoutFurtherCallbacks) {
    EventLog log;
    log.abortAtStartOf = "b";
    auto reader = XmlReader::forBytes("<a><b>text</b><c/></a>");
    reader->setDelegate(&log);
    EXPECT_FALSE(reader->parse());
    // Neither the text, the end tags nor an error event follows the abort; the reason is found
    // only through parserError.
    EXPECT_EQ(log.events, (Events{"<a", "<b"}));
    ASSERT_TRUE(reader->parserError());
    EXPECT_EQ(reader->parserError()->code, XmlReader::kErrorAborted);
    EXPECT_FALSE(reader->parse());   // once per reader
}

TEST(XmlReader, ReadsFilesAndReportsMissingOnes) {
    const std::string path = (std::filesystem::temp_directory_path() / "xml_reader_test.xml").string();
    std::ofstream(path) << "<doc><item>1</item></doc>";
    EventLog log;
    auto reader = XmlReader::forFile(path);
    reader->setDelegate(&log);
    EXPECT_TRUE(reader->parse());
    EXPECT_FALSE(reader->parserError());
    EXPECT_EQ(log.events, (Events{"<doc", "<item", "text:1", ">item", ">doc", "end"}));
    // With the file gone, the same path serves as the missing one below.
    std::filesystem::remove(path);

    EventLog missingLog;
    auto missing = XmlReader::forFile(path);
    missing->setDelegate(&missingLog);
    EXPECT_FALSE(missing->parse());
    ASSERT_TRUE(missing->parserError());
    // The exact code is left open, as long as a missing file cannot be mistaken for an abort. The
    // delegate hears of it through a single event.
    EXPECT_NE(missing->parserError()->code, XmlReader::kErrorAborted);
    EXPECT_EQ(missingLog.events.size(), 1u);
}
