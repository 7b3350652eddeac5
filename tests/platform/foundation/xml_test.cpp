/*
 * Exercises the XML tree: parsing, XPath queries, reading nodes, and building and writing
 * documents. XmlDocument comes from parse or create, and the XmlNode handles taken from it read
 * and change that same document. Failure is reported by a null document, an empty list, nullopt or
 * false, depending on the call. Several tests write a document and parse it again to show that the
 * output can be read back.
 */
#include "platform/foundation/xml.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

using platform::XmlDocument;
using platform::XmlNode;

namespace {

// Reduces a query result to its texts, so one comparison covers the number, order and content of
// the nodes.
std::vector<std::string> texts(const std::vector<XmlNode>& nodes) {
    std::vector<std::string> out;
    for (const auto& node : nodes) out.push_back(node.text());
    return out;
}

// Holds "properties" at two depths and one "key" outside both, so a query that ignored the parent
// would find three keys instead of two.
constexpr const char* kProperties = R"(<?xml version="1.0" encoding="UTF-8"?>
<config>
  <properties>
    <key>value one</key>
    <other>2</other>
  </properties>
  <section><properties><key>value two</key></properties></section>
  <key>not under properties</key>
</config>)";

TEST(Xml, XPathFindsElementsAnywhere) {
    const auto doc = XmlDocument::parse(kProperties);
    ASSERT_NE(doc, nullptr);
    const auto root = doc->root();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name(), "config");
    EXPECT_EQ(texts(root->xpath("//properties/key")), (std::vector<std::string>{"value one", "value two"}));
    EXPECT_EQ(texts(doc->xpath("//properties/other")), std::vector<std::string>{"2"});
    EXPECT_TRUE(doc->xpath("//properties/absent").empty());
    EXPECT_TRUE(doc->xpath("//[").empty());   // invalid expression
}

TEST(Xml, XPathFromAContextNode) {
    const auto doc = XmlDocument::parse("<r><a><b>1</b><c><b>2</b></c></a><b>3</b></r>");
    ASSERT_NE(doc, nullptr);
    // at(0) throws when nothing matched, which fails the test instead of reading past the end.
    const XmlNode a = doc->xpath("/r/a").at(0);
    // A bare name looks at direct children only, so the "b" inside "c" is not found.
    EXPECT_EQ(texts(a.xpath("b")), std::vector<std::string>{"1"});
    EXPECT_EQ(texts(a.xpath("c/b")), std::vector<std::string>{"2"});
    EXPECT_EQ(texts(a.xpath(".//b")), (std::vector<std::string>{"1", "2"}));
    // A leading // starts from the document root even when asked of a node, so the 3 outside "a"
    // is included. With .// the search stays below the node.
    EXPECT_EQ(texts(a.xpath("//b")), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(a.xpath("..").at(0), *doc->root());
}

// Queries run at once on several threads, each on documents of its own, each finding only its own
// document's nodes: a context is lent to one query at a time.
TEST(Xml, XPathQueriesOnManyThreadsAtOnceEachSeeTheirOwnDocument) {
    constexpr int kThreads = 8, kQueries = 200;
    // Workers only count mismatches here, and the single expectation runs on the main thread after
    // they finish.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &wrong] {
            const std::string mine = "thread " + std::to_string(t);
            for (int i = 0; i < kQueries; ++i) {
                // Both texts together are unique to this thread and round, so a node from another
                // document would show up as a mismatch.
                const auto doc = XmlDocument::parse("<r><a>" + mine + "</a><a>" + std::to_string(i) + "</a></r>");
                if (!doc || texts(doc->xpath("/r/a")) != std::vector<std::string>{mine, std::to_string(i)}) ++wrong;
            }
        });
    // Joining comes before the count is read, and before wrong, which the threads hold by
    // reference, goes out of scope.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(Xml, ElementsAttributesAndText) {
    const auto doc = XmlDocument::parse(
        R"(<downloadlist version="1.0"><download id="42">QUJD<![CDATA[<raw>]]>&amp;&#x4E2D;</download><!-- note --><download/></downloadlist>)");
    ASSERT_NE(doc, nullptr);
    const XmlNode root = *doc->root();
    EXPECT_EQ(root.attribute("version"), "1.0");
    EXPECT_EQ(root.attribute("absent"), std::nullopt);
    // An attribute selected by XPath is a node too, and its text is the attribute value.
    EXPECT_EQ(texts(doc->xpath("//downloadlist/@version")), std::vector<std::string>{"1.0"});

    const auto children = root.children();
    // The comment between the two downloads is not counted as a child.
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0].name(), "download");
    EXPECT_EQ(children[0].attribute("id"), "42");
    // Text joins plain characters, CDATA and references: "QUJD", "<raw>", "&" and U+4E2D, which is
    // 中.
    EXPECT_EQ(children[0].text(), "QUJD<raw>&中");
    EXPECT_EQ(children[1].attribute("id"), std::nullopt);
    EXPECT_EQ(children[1].text(), "");
    // Two children share this name, and the first one is returned.
    EXPECT_EQ(root.child("download"), children[0]);
    EXPECT_EQ(root.child("upload"), std::nullopt);
    // The text of an element includes that of its descendants, though root has none of its own.
    EXPECT_EQ(root.text(), "QUJD<raw>&中");
}

TEST(Xml, RejectsMalformedEmptyAndOversizedInput) {
    EXPECT_EQ(XmlDocument::parse(""), nullptr);
    EXPECT_EQ(XmlDocument::parse("<a><b></a>"), nullptr);
    EXPECT_EQ(XmlDocument::parse("not xml"), nullptr);
    EXPECT_EQ(XmlDocument::parse("<a/>trailing"), nullptr);
    const std::string big = "<a>" + std::string(100, 'x') + "</a>";
    // The input is 107 bytes long, so a limit of 50 refuses it. A limit equal to the size is
    // accepted, which makes the bound inclusive.
    EXPECT_EQ(XmlDocument::parse(big, 50), nullptr);
    EXPECT_NE(XmlDocument::parse(big, big.size()), nullptr);
    const std::vector<std::uint8_t> bytes(big.begin(), big.end());
    EXPECT_NE(XmlDocument::parse(bytes), nullptr);
}

TEST(Xml, ExternalEntitiesAreNeitherLoadedNorExpanded) {
    std::string secretPath = (std::filesystem::temp_directory_path() / "cv-xml-secret-XXXXXX").string();
    // mkstemp fills in the X characters in place and creates the file, so parallel runs do not
    // collide. The descriptor is not needed, as the stream opens the file by name.
    const int fd = ::mkstemp(secretPath.data());
    ASSERT_GE(fd, 0);
    ::close(fd);
    std::ofstream(secretPath) << "TOP-SECRET";
    const std::string document = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY xxe SYSTEM \"file://" +
                                 secretPath + "\"><!ENTITY local \"inner\">]>\n<r><v>a&xxe;b&local;c</v></r>";
    const auto doc = XmlDocument::parse(document);
    // Removed only after parsing, so the file was there to be loaded if parse had tried.
    std::filesystem::remove(secretPath);
    ASSERT_NE(doc, nullptr);
    const std::string value = doc->xpath("//v").at(0).text();
    EXPECT_EQ(value.find("TOP-SECRET"), std::string::npos);
    // The internal entity is dropped just like the external one, leaving only the literal a, b and
    // c.
    EXPECT_EQ(value, "abc");
}

TEST(Xml, EntityExpansionBombsStayHarmless) {
    std::string dtd = "<!DOCTYPE r [<!ENTITY e0 \"lol\">";
    // Each level refers ten times to the one below, so e9 stands for 10^9 copies of "lol", about 3
    // GB if expanded.
    for (int i = 1; i < 10; ++i) {
        dtd += "<!ENTITY e" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j) dtd += "&e" + std::to_string(i - 1) + ";";
        dtd += "\">";
    }
    dtd += "]>";
    const auto doc = XmlDocument::parse(dtd + "<r>&e9;</r>");
    // Refusing the document and returning it with the reference left out are both accepted.
    if (doc) {
        EXPECT_EQ(doc->root()->text(), "");
    }
}

TEST(Xml, BuildsAndWritesDocuments) {
    auto doc = XmlDocument::create("tasklist");
    ASSERT_NE(doc, nullptr);
    // This is a handle into doc, so changes made through it appear when doc is serialized.
    XmlNode root = *doc->root();
    ASSERT_TRUE(root.setAttribute("version", "1.0"));
    // Markup characters in the text are escaped on writing. Double quotes stay as they are in text
    // but become &quot; inside an attribute value.
    auto task = root.addChild("task", "a<b>&\"c\"");
    ASSERT_TRUE(task);
    ASSERT_TRUE(task->setAttribute("id", "-1 & \"q\""));
    ASSERT_TRUE(root.addChild("task"));
    EXPECT_EQ(doc->serialize(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<tasklist version=\"1.0\"><task id=\"-1 &amp; &quot;q&quot;\">a&lt;b&gt;&amp;\"c\"</task><task/></tasklist>\n");

    ASSERT_TRUE(task->setText("中文"));
    // value() throws if serialize returned nothing, so a failed write cannot pass unnoticed.
    const auto reread = XmlDocument::parse(doc->serialize().value());
    ASSERT_NE(reread, nullptr);
    const auto tasks = reread->xpath("//tasklist/task");
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[0].text(), "中文");
    EXPECT_EQ(tasks[0].attribute("id"), "-1 & \"q\"");
}

TEST(Xml, RefusesWhatCouldNotBeReadBack) {
    auto doc = XmlDocument::create("r");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(XmlDocument::create("two words"), nullptr);
    XmlNode root = *doc->root();
    // An XML name may not begin with a digit.
    EXPECT_EQ(root.addChild("1abc"), std::nullopt);
    // XML 1.0 has no way to write the bell character, not even as a reference; the 0xFF byte below
    // is not UTF-8 at all.
    EXPECT_EQ(root.addChild("a", "bell\x07"), std::nullopt);
    EXPECT_EQ(root.addChild("a", "\xFF"), std::nullopt);
    EXPECT_FALSE(root.setAttribute("a b", "x"));
    // The explicit length of 3 carries the zero byte into the call; a plain literal would end at
    // "x" and be accepted.
    EXPECT_FALSE(root.setAttribute("a", std::string_view("x\0y", 3)));
    // These bytes encode the surrogate U+D800, which is neither valid UTF-8 nor an XML character.
    EXPECT_FALSE(root.setText("\xED\xA0\x80"));
    // The refused calls leave nothing behind: no empty child and no partial attribute.
    EXPECT_EQ(doc->serialize(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r/>\n");
}

TEST(Xml, WritesOtherEncodingsAndIndents) {
    auto doc = XmlDocument::create("r");
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->root()->addChild("name", "café"));
    // The é is a single byte, E9, in this encoding, and the declaration names the encoding so that
    // a parser can decode it.
    EXPECT_EQ(doc->serialize("ISO-8859-1"),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<r><name>caf\xE9</name></r>\n");
    EXPECT_EQ(doc->serialize("UTF-8", true), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n  <name>café</name>\n</r>\n");
    EXPECT_EQ(doc->serialize("NO-SUCH-ENCODING"), std::nullopt);
    // parse is given no encoding, so it must take it from the declaration, and node text comes
    // back as UTF-8.
    const auto latin = XmlDocument::parse(doc->serialize("ISO-8859-1").value());
    ASSERT_NE(latin, nullptr);
    EXPECT_EQ(latin->xpath("//name").at(0).text(), "café");
}

}  // namespace
