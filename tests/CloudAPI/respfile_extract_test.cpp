// The file record: reading it from answer elements, equality, copies and archives.
#include <gtest/gtest.h>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CAXmlReader.h"
#include "platform/foundation/date.h"
#include "platform/foundation/xml.h"

namespace {

// Records standing in for derived ones: a sent-share record and a record with a field of its own.
class SentShareStandIn : public CARespFile {};
// The added field tells a plain base copy from a full one: CARespFile knows nothing of it, so it
// shows whether copy() kept the class without carrying the derived data along.
class DerivedFile : public CARespFile {
public:
    std::string extra;
};
// The C++ base is CARespFile, while the registered parent is CAResSendedFile. The registration
// therefore marks this class as a sent share, and the equality test below depends on it.
CV_REGISTER_CLASS(SentShareStandIn, "TestSentShareStandIn", "CAResSendedFile");
CV_REGISTER_CLASS(DerivedFile, "TestDerivedFile", "CARespFile");

// Owns the document so that it outlives the nodes a test takes from it; keep the Parsed object in
// a local while its element is in use. element() dereferences the root unchecked, so it needs text
// that parsed.
struct Parsed {
    std::unique_ptr<platform::XmlDocument> document;
    platform::XmlNode element() const { return *document->root(); }
};

Parsed parse(std::string_view xml) {
    Parsed parsed{platform::XmlDocument::parse(xml)};
    // ASSERT macros need a function returning void, so a helper that returns a value has to use
    // EXPECT; the XML text is added to the message to show which input failed.
    EXPECT_TRUE(parsed.document && parsed.document->root()) << xml;
    return parsed;
}

// The answers carry times without a zone, so the dates a test expects depend on the process-wide
// default zone. The fixture pins it to UTC+8 for the test and puts the former zone back
// afterwards.
class RespFileTest : public ::testing::Test {
protected:
    void SetUp() override { platform::setDefaultTimeZone("Asia/Shanghai"); }
    void TearDown() override { platform::setDefaultTimeZone(savedZone_); }

private:
    // Initialised when the fixture is constructed, which is before SetUp() changes the zone;
    // reading it later would save the replaced value.
    std::string savedZone_ = platform::defaultTimeZone();
};

// The values differ from field to field, apart from a few small numbers, so a reader that mixes up
// two children is noticed. The id needs more than 32 bits.
TEST_F(RespFileTest, FileElementFillsEveryField) {
    const auto xml = parse(R"(<file>
        <id>9876543210</id><parentFolderId>5</parentFolderId><groupSpaceId>77</groupSpaceId>
        <name>photo.jpg</name><size>  12345abc</size><md5>0123abcd</md5><starLabel>1</starLabel>
        <topLable>-2</topLable><createDate>2023-11-15 06:13:20</createDate><lastOpTime>2023-11-16 06:13:20</lastOpTime>
        <rev>20231115</rev><mediaType>1</mediaType>
        <icon><smallUrl>s</smallUrl><mediumUrl>m</mediumUrl><largeUrl>l</largeUrl><max600>x</max600></icon>
        <creator><userAccount>alice</userAccount><nickname>Al</nickname><icon>a.png</icon></creator>
        <mediaAttr><streamKind>Video</streamKind><name>Width</name><value>1920</value></mediaAttr>
        <mediaAttr><streamKind>Video</streamKind><name>Height</name><value>1080</value></mediaAttr>
        <mediaAttr><streamKind>Audio</streamKind><name>Channels</name></mediaAttr>
        <mediaAttr><name>Orphan</name><value>1</value></mediaAttr>
    </file>)");
    const auto file = APIUtil::extractFileInfo(xml.element());
    EXPECT_TRUE(file->isFile());
    EXPECT_EQ(file->fileId, 9876543210);
    EXPECT_EQ(file->parentFolderId, 0);   // a file's parent comes from the request
    EXPECT_EQ(file->groupSpaceId, 77);
    EXPECT_EQ(file->fileName, "photo.jpg");
    // The child holds "  12345abc": leading blanks are skipped and reading stops at the first
    // character that is not a digit.
    EXPECT_EQ(file->fileSize, 12345);
    EXPECT_EQ(file->md5, "0123abcd");
    EXPECT_EQ(file->starLabel, 1);
    EXPECT_EQ(file->topLable, -2);
    // 06:13:20 on 15 November in UTC+8 is 22:13:20 UTC on the 14th, which is 1700000000 seconds
    // since 1970. The last operation is one day, 86400 seconds, later.
    EXPECT_EQ(file->createDate, platform::Date{1700000000});
    EXPECT_EQ(file->lastOpTime(), platform::Date{1700086400});
    EXPECT_EQ(file->rev, 20231115);
    EXPECT_EQ(file->mediaType, 1);
    EXPECT_EQ(file->iconSmallUrl, "s");
    EXPECT_EQ(file->iconMediumUrl, "m");
    EXPECT_EQ(file->iconLargeUrl, "l");
    EXPECT_EQ(file->icon600maxUrl, "x");
    ASSERT_TRUE(file->creator);
    EXPECT_EQ(file->creator->userAccount, "alice");
    EXPECT_EQ(file->creator->nickname, "Al");
    EXPECT_EQ(file->creator->icon, "a.png");
    ASSERT_TRUE(file->mediaAttr);
    // Four mediaAttr elements give two entries, because they are grouped by streamKind: two Video
    // elements merge into one dictionary, Audio makes the second, and the one without a streamKind
    // is dropped.
    EXPECT_EQ(file->mediaAttr->size(), 2u);
    EXPECT_EQ(file->mediaAttr->at("Video").dictionary(),
              (platform::Dictionary{{"Width", "1920"}, {"Height", "1080"}}));
    // An attribute with a name but no value child is kept with empty text instead of being left
    // out.
    EXPECT_EQ(file->mediaAttr->at("Audio")["Channels"], platform::Value(""));
}

// One answer element and what must be read from it. The XML text also serves as the label of the
// case in test output.
struct KindCase {
    const char* xml;
    bool isFile;
    std::int64_t size;
    std::int64_t parent;
};

// Found by GoogleTest through argument-dependent lookup, so it has to stay in the namespace of
// KindCase; without it a failing case would be printed as raw bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.xml; }

// Derives from the fixture as well as the parameter interface, so the parameterised cases run
// under the same pinned time zone.
class FileOrFolderTest : public RespFileTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(FileOrFolderTest, ElementNameDecidesWhatIsRead) {
    const auto& c = GetParam();
    const auto xml = parse(c.xml);
    const auto file = APIUtil::extractFileInfo(xml.element());
    EXPECT_EQ(file->isFile(), c.isFile);
    EXPECT_EQ(file->fileSize, c.size);
    EXPECT_EQ(file->parentFolderId, c.parent);
}

// The element name selects the fields: file and fileInfo give size and md5 but no parent, folder
// and folderInfo give the parent but neither size nor md5. isFile() then follows the md5, not the
// element name, so a file element with an empty or absent md5 has size 3 and still is no file. A
// parent of "x" reads as 0.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FileOrFolderTest,
    ::testing::Values(KindCase{"<file><md5></md5><size>3</size></file>", false, 3, 0},
                      KindCase{"<file><size>3</size></file>", false, 3, 0},
                      KindCase{"<fileInfo><md5>ab</md5><parentFolderId>4</parentFolderId></fileInfo>", true, 0, 0},
                      KindCase{"<folder><size>3</size><md5>ab</md5><parentFolderId>4</parentFolderId></folder>", false, 0, 4},
                      KindCase{"<folderInfo><parentFolderId>x</parentFolderId></folderInfo>", false, 0, 0}));

// Two name children are treated like none: neither "a" nor "b" is chosen. The creation date lacks
// its time of day, does not match the expected form and stays unset, while the single id is read
// normally.
TEST_F(RespFileTest, MissingOrRepeatedChildrenLeaveFieldsEmpty) {
    const auto xml = parse("<folder><name>a</name><name>b</name><id>7</id><createDate>2023-11-15</createDate></folder>");
    const auto file = APIUtil::extractFileInfo(xml.element());
    EXPECT_EQ(file->fileName, "");
    EXPECT_EQ(file->fileId, 7);
    EXPECT_FALSE(file->createDate);
    EXPECT_FALSE(file->mediaAttr);
    ASSERT_TRUE(file->creator);   // always made
    EXPECT_EQ(file->creator->userAccount, "");
}

// A path yields a result when it matches exactly one node; no match and several matches look the
// same to the caller.
TEST_F(RespFileTest, ReadersFollowTheExactlyOneRule) {
    const auto xml = parse("<r><a><v>1</v></a><b><v>big</v><n>99999999999</n><n2>-99999999999</n2></b><c/><c/></r>");
    const auto root = xml.element();
    EXPECT_EQ(APIUtil::getChildNodeValue(root, "a/v"), "1");
    // "//v" searches the whole document and finds the v in a as well as the one in b, so there is
    // no single match.
    EXPECT_FALSE(APIUtil::getChildNodeValue(root, "//v"));
    // A path starting with "//" begins at the document root even when it is asked of b, which is
    // why the v inside a is found from its sibling.
    EXPECT_EQ(APIUtil::getChildNodeValue(*APIUtil::getChildNode(root, "b"), "//a/v"), "1");
    EXPECT_FALSE(APIUtil::getChildNode(root, "c"));
    EXPECT_FALSE(APIUtil::getChildNode(root, "missing"));
    EXPECT_TRUE(CAXmlReader::answerElement(&root, "b"));
    EXPECT_FALSE(CAXmlReader::answerElement(&root, "c"));
    // The element is passed by pointer so that an absent answer can be handed on as null and gives
    // nothing.
    EXPECT_FALSE(CAXmlReader::answerElement(nullptr, "b"));
    // Text without leading digits reads as 0, so a caller cannot tell it from a real zero.
    EXPECT_EQ(CAXmlReader::int64Of(root, "b/v"), 0);
    // Values outside the 32-bit range are clamped to the nearest limit instead of wrapping around;
    // the 64-bit reader below returns the same text unchanged.
    EXPECT_EQ(CAXmlReader::int32Of(root, "b/n"), 2147483647);
    // The minus sign is applied to the positive literal 2147483648, which does not fit a 32-bit
    // int, hence the LL suffix.
    EXPECT_EQ(CAXmlReader::int32Of(root, "b/n2"), -2147483648LL);
    EXPECT_EQ(CAXmlReader::int64Of(root, "b/n"), 99999999999);
    EXPECT_EQ(CAXmlReader::textOf(root, "missing"), "");
}

// Equality rests on fileId, so a and b are equal in spite of different names. A sent share with
// the same id is not equal to a plain record, yet it equals itself.
TEST(RespFileEqualityTest, SameIdIsEqualExceptForSentShares) {
    auto a = std::make_shared<CARespFile>();
    a->fileId = 1;
    a->fileName = "a";
    auto b = std::make_shared<CARespFile>();
    b->fileId = 1;
    b->fileName = "b";
    auto sent = std::make_shared<SentShareStandIn>();
    sent->fileId = 1;
    auto other = std::make_shared<CARespFile>();
    other->fileId = 2;
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_FALSE(a->isEqual(sent.get()));
    EXPECT_FALSE(a->isEqual(other.get()));
    EXPECT_FALSE(a->isEqual(nullptr));
    EXPECT_TRUE(sent->isEqual(sent.get()));
}

// lastOpTime() is a getter with a lasting effect: the first call stores the creation date when no
// time is set. After 100 has been handed out, moving createDate to 200 no longer changes the
// answer, so the order of calls matters.
TEST(RespFileLastOpTimeTest, AbsentLastOpTimeTakesTheCreationDateAndKeepsIt) {
    CARespFile file;
    file.createDate = platform::Date{100};
    EXPECT_EQ(file.lastOpTime(), platform::Date{100});
    file.createDate = platform::Date{200};
    EXPECT_EQ(file.lastOpTime(), platform::Date{100});
}

// Sets fields that copy() carries over next to fields it leaves behind, so that both groups are
// pinned. A field added to CARespFile has to be placed in one of them on purpose.
TEST(RespFileCopyTest, CopyKeepsTheClassAndOnlyTheBaseFields) {
    auto original = std::make_shared<DerivedFile>();
    original->fileId = 3;
    original->fileName = "n";
    original->md5 = "m";
    original->createDate = platform::Date{50};
    original->fileList = {std::make_shared<CARespFile>()};
    original->creator = std::make_shared<FileCreator>();
    original->mediaAttr = platform::Dictionary{{"Video", platform::Dictionary{}}};
    original->groupSpaceIdUseForDownload = 8;
    original->shareIdUserForDownload = 9;
    original->extra = "own";

    const auto copied = original->copy();
    // The cast succeeds only if copy() built an object of the receiver's own class rather than a
    // bare CARespFile.
    const auto derived = std::dynamic_pointer_cast<DerivedFile>(copied);
    ASSERT_TRUE(derived);
    EXPECT_NE(copied, original);
    EXPECT_EQ(derived->extra, "");
    EXPECT_EQ(copied->fileId, 3);
    EXPECT_EQ(copied->fileName, "n");
    EXPECT_EQ(copied->md5, "m");
    EXPECT_EQ(copied->lastOpTime(), platform::Date{50});
    ASSERT_EQ(copied->fileList.size(), 1u);
    // The copy is shallow: its list holds the same child objects, and the creator is shared too,
    // so a change to either is seen through both records.
    EXPECT_EQ(copied->fileList[0], original->fileList[0]);
    EXPECT_EQ(copied->creator, original->creator);
    // The media attributes and the two download ids fall back to their defaults in a copy,
    // although the original has them set.
    EXPECT_FALSE(copied->mediaAttr);
    EXPECT_EQ(copied->groupSpaceIdUseForDownload, 0);
    EXPECT_EQ(copied->shareIdUserForDownload, 0);
}

// Sends a folder with one child through archived bytes and back, checking nested records, the
// creator and the filled-in time together.
TEST(RespFileArchiveTest, ArchiveRoundTripsAndStoresTheFilledLastOpTime) {
    auto folder = std::make_shared<CARespFile>();
    folder->fileId = 9876543210;
    folder->fileName = "folder";
    folder->starLabel = 1;
    folder->mediaType = 3;
    // No last operation time is set here, so the 1000 expected at the end has to be filled in from
    // this date while archiving.
    folder->createDate = platform::Date{1000};
    folder->mediaAttr = platform::Dictionary{{"Video", platform::Dictionary{}}};
    folder->shareIdUserForDownload = 4;
    auto child = std::make_shared<CARespFile>();
    child->fileId = 2;
    child->md5 = "abc";
    child->fileSize = 5;
    folder->fileList = {child};
    folder->creator = std::make_shared<FileCreator>();
    folder->creator->nickname = "Al";

    const auto bytes = platform::KeyedArchiver::archivedData(platform::Value(folder));
    ASSERT_TRUE(bytes);
    const auto value = platform::KeyedUnarchiver::unarchive(*bytes);
    ASSERT_TRUE(value);
    const auto read = value->asObject<CARespFile>();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->fileId, 9876543210);
    EXPECT_EQ(read->fileName, "folder");
    EXPECT_EQ(read->starLabel, 1);
    EXPECT_EQ(read->mediaType, 3);
    // Archiving keeps this id although copy() drops it; the media attributes are lost in both.
    EXPECT_EQ(read->shareIdUserForDownload, 4);
    EXPECT_FALSE(read->mediaAttr);
    // Without a creation date the getter has nothing to fall back on, so the value it returns next
    // must have come from the archive.
    read->createDate.reset();
    EXPECT_EQ(read->lastOpTime(), platform::Date{1000});   // stored under "lastOpTime"
    ASSERT_EQ(read->fileList.size(), 1u);
    // The child counts as a file because its md5 survived the round trip.
    EXPECT_TRUE(read->fileList[0]->isFile());
    EXPECT_EQ(read->fileList[0]->fileSize, 5);
    ASSERT_TRUE(read->creator);
    EXPECT_EQ(read->creator->nickname, "Al");
}

}  // namespace
