// The app's media server as a control point and a renderer see it across the veth pair: the media
// type of what it serves, its ContentDirectory and ConnectionManager, that it lists and serves only
// the file being cast; and renderers that go without a bye-bye.
#include <gtest/gtest.h>

#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "dlna_fixture.h"
#include "media/dlna/DLNARendererBridge.h"
#include "platform/foundation/notification_center.h"

namespace dlnatest {

namespace {

void putFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(path.substr(0, path.rfind('/')));
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string originOf(const std::string& url) { return url.substr(0, url.find('/', 7)); }

httplib::Client clientFor(const std::string& url) {
    httplib::Client client(originOf(url));
    client.set_connection_timeout(5);
    return client;
}

// A SOAP action on the media server; the answer's body (a fault's too) and status.
httplib::Result soap(const std::string& origin, const std::string& service, const std::string& action,
                     const std::string& arguments) {
    httplib::Client client(origin);
    client.set_connection_timeout(5);
    const std::string type = "urn:schemas-upnp-org:service:" + service + ":1";
    const std::string body =
        "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body><u:" +
        action + " xmlns:u=\"" + type + "\">" + arguments + "</u:" + action + "></s:Body></s:Envelope>";
    return client.Post("/cvdlna/control/" + service, {{"SOAPACTION", "\"" + type + "#" + action + "\""}}, body,
                       "text/xml; charset=\"utf-8\"");
}

std::string browse(const std::string& objectId, const std::string& flag, int start = 0, int count = 0) {
    return "<ObjectID>" + objectId + "</ObjectID><BrowseFlag>" + flag + "</BrowseFlag><Filter>*</Filter>" +
           "<StartingIndex>" + std::to_string(start) + "</StartingIndex><RequestedCount>" + std::to_string(count) +
           "</RequestedCount><SortCriteria></SortCriteria>";
}

// The text of an answer's element, its XML escapes undone once (the DIDL-Lite result is escaped text).
std::string field(const std::string& body, const std::string& name) {
    std::smatch match;
    if (!std::regex_search(body, match, std::regex("<" + name + ">([^<]*)</" + name + ">"))) return "(none)";
    std::string text = match[1];
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}}) {
        for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    return text;
}

// The media type a protocol info names: its third field.
std::string mimeOf(const std::string& protocolInfo) {
    const auto first = protocolInfo.find(':');
    const auto second = protocolInfo.find(':', first + 1);
    const auto third = protocolInfo.find(':', second + 1);
    return protocolInfo.substr(second + 1, third - second - 1);
}

}  // namespace

using DlnaMediaServerTest = DlnaFixture;

TEST_F(DlnaMediaServerTest, ServesTheCastFileAsItsMediaTypeAndListsItAlone) {
    auto c = controller(std::make_shared<RecordingDelegate>());
    ASSERT_TRUE(c->isRegistered());
    const std::string song = testsupport::wavTone(1);
    putFile(home() + "/Documents/海浪 one.wav", song);
    putFile(home() + "/Documents/clip.avi", "not really a clip");
    putFile(home() + "/Library/keychain.db", "secret");

    const auto url = c->mediaUrlWithDocument(home() + "/Documents/海浪 one.wav");
    ASSERT_TRUE(url);
    // What a renderer asks first (HEAD), then whole and ranged: each with the type the metadata names.
    const auto metadata = DLNARendererBridge::metadataFor(*url, "海浪 one.wav", static_cast<std::int64_t>(song.size()));
    std::smatch info;
    ASSERT_TRUE(std::regex_search(metadata, info, std::regex("protocolInfo=\"([^\"]*)\"")));
    EXPECT_EQ(mimeOf(info[1]), "audio/wav");
    const std::string path = url->substr(originOf(*url).size());
    auto client = clientFor(*url);
    const auto head = client.Head(path);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->get_header_value("Content-Type"), "audio/wav");
    EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(song.size()));
    const auto whole = client.Get(path);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->get_header_value("Content-Type"), "audio/wav");
    EXPECT_EQ(whole->body, song);
    const auto part = client.Get(path, {{"Range", "bytes=2-5"}});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    EXPECT_EQ(part->get_header_value("Content-Type"), "audio/wav");
    EXPECT_EQ(part->body, song.substr(2, 4));

    // The control point's view: the root holds the cast file alone, with the address handed out.
    const std::string origin = originOf(*url);
    auto children = soap(origin, "ContentDirectory", "Browse", browse("0", "BrowseDirectChildren"));
    ASSERT_TRUE(children);
    ASSERT_EQ(children->status, 200) << children->body;
    EXPECT_EQ(field(children->body, "NumberReturned"), "1");
    EXPECT_EQ(field(children->body, "TotalMatches"), "1");
    const std::string listing = field(children->body, "Result");
    EXPECT_NE(listing.find("<dc:title>海浪 one</dc:title>"), std::string::npos) << listing;
    EXPECT_NE(listing.find("<upnp:class>object.item.audioItem.musicTrack</upnp:class>"), std::string::npos);
    EXPECT_NE(listing.find(">" + *url + "</res>"), std::string::npos) << listing;
    std::smatch listed;
    ASSERT_TRUE(std::regex_search(listing, listed, std::regex("protocolInfo=\"([^\"]*)\"")));
    EXPECT_EQ(mimeOf(listed[1]), "audio/wav");
    EXPECT_EQ(listing.find("keychain"), std::string::npos);
    EXPECT_EQ(listing.find("clip"), std::string::npos);

    auto root = soap(origin, "ContentDirectory", "Browse", browse("0", "BrowseMetadata"));
    ASSERT_TRUE(root);
    EXPECT_NE(field(root->body, "Result").find("<container id=\"0\" parentID=\"-1\" restricted=\"1\" childCount=\"1\">"),
              std::string::npos)
        << root->body;
    auto item = soap(origin, "ContentDirectory", "Browse", browse("0/Documents/海浪 one.wav", "BrowseMetadata"));
    ASSERT_TRUE(item);
    EXPECT_NE(field(item->body, "Result").find("<dc:title>海浪 one</dc:title>"), std::string::npos) << item->body;
    // Errors as UPnP AV gives them: no such object, an item is no container, bad arguments, no such action.
    const std::vector<std::tuple<std::string, std::string, std::string>> refusals{
        {"Browse", browse("0/Library/keychain.db", "BrowseMetadata"), "701"},
        {"Browse", browse("0/Documents", "BrowseDirectChildren"), "701"},
        {"Browse", browse("0/Documents/海浪 one.wav", "BrowseDirectChildren"), "710"},
        {"Browse", browse("0", "BrowseEverything"), "402"},
        {"Browse", "<ObjectID>0</ObjectID><BrowseFlag>BrowseDirectChildren</BrowseFlag><StartingIndex>-1</StartingIndex>",
         "402"},
        {"DestroyObject", "<ObjectID>0/Documents/海浪 one.wav</ObjectID>", "401"}};
    for (const auto& [action, arguments, code] : refusals) {
        auto refused = soap(origin, "ContentDirectory", action, arguments);
        ASSERT_TRUE(refused) << arguments;
        EXPECT_EQ(refused->status, 500) << arguments;
        EXPECT_EQ(field(refused->body, "errorCode"), code) << arguments;
    }
    auto protocols = soap(origin, "ConnectionManager", "GetProtocolInfo", "");
    ASSERT_TRUE(protocols);
    EXPECT_NE(field(protocols->body, "Source").find("http-get:*:audio/wav:"), std::string::npos) << protocols->body;
    EXPECT_NE(field(protocols->body, "Source").find("http-get:*:video/x-msvideo:"), std::string::npos);
    EXPECT_EQ(field(protocols->body, "Sink"), "");
    auto description = client.Get("/cvdlna/ContentDirectory.xml");
    ASSERT_TRUE(description);
    EXPECT_NE(description->body.find("<name>Browse</name>"), std::string::npos);

    // The next file cast takes the place of the first: the first is neither served nor listed.
    const auto next = c->mediaUrlWithDocument(home() + "/Documents/clip.avi");
    ASSERT_TRUE(next);
    const auto clip = client.Head(next->substr(origin.size()));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->get_header_value("Content-Type"), "video/x-msvideo");
    const auto gone = client.Get(path);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->status, 404);
    children = soap(origin, "ContentDirectory", "Browse", browse("0", "BrowseDirectChildren"));
    ASSERT_TRUE(children);
    EXPECT_EQ(field(children->body, "TotalMatches"), "1");
    EXPECT_NE(field(children->body, "Result").find("<dc:title>clip</dc:title>"), std::string::npos);
    EXPECT_EQ(field(children->body, "Result").find("海浪"), std::string::npos);
    // A refused path leaves the cast file served.
    EXPECT_FALSE(c->mediaUrlWithDocument(home() + "/Documents/../Library/keychain.db"));
    EXPECT_EQ(client.Head(next->substr(origin.size()))->status, 200);

    // Media from elsewhere (a cloud address) ends what the server served: nothing is listed.
    c->playMediaWithUrl("http://10.231.0.1:1/downloadFile.action?token=x", "song.mp3", 10);
    children = soap(origin, "ContentDirectory", "Browse", browse("0", "BrowseDirectChildren"));
    ASSERT_TRUE(children);
    EXPECT_EQ(field(children->body, "TotalMatches"), "0");
    EXPECT_EQ(client.Head(next->substr(origin.size()))->status, 404);
}

// The address handed out for a cast serves while the cast goes on: a stop ends it (a play from the
// start serves the file again), and so does the user's sign-out.
TEST_F(DlnaMediaServerTest, TheCastFilesAddressEndsWithTheCastAndTheSignOut) {
    auto c = controller(std::make_shared<RecordingDelegate>());
    ASSERT_TRUE(c->isRegistered());
    const std::string song = testsupport::wavTone(1);
    putFile(home() + "/Documents/song.wav", song);
    const auto cast = [&] {
        const auto url = c->mediaUrlWithDocument(home() + "/Documents/song.wav");
        EXPECT_TRUE(url);
        if (url) c->playMediaWithUrl(*url, "song.wav", static_cast<std::int64_t>(song.size()));
        return url.value_or("");
    };
    const auto status = [](const std::string& url) {
        const auto got = clientFor(url).Get(url.substr(originOf(url).size()));
        return got ? got->status : 0;
    };
    const std::string url = cast();
    ASSERT_EQ(status(url), 200);
    c->stop();
    EXPECT_EQ(status(url), 404) << "after the stop";
    ASSERT_EQ(status(cast()), 200);
    platform::NotificationCenter::defaultCenter().post("UMUserLogoutDidFinishedNotification");
    EXPECT_EQ(status(url), 404) << "after the sign-out";
}

TEST_F(DlnaMediaServerTest, AnotherObjectsMediaAnswerDoesNotEndTheWaitForOurOwn) {
    auto& tv = renderer({.friendlyName = "TestTV"});
    auto first = std::make_shared<RecordingDelegate>();
    auto second = std::make_shared<RecordingDelegate>();
    const auto a = controller(first);
    const auto b = controller(second);
    ASSERT_TRUE(waitForRenderer(a, first, tv.options().uuid));
    a->setCurrentMediaRender(first->added.back());
    // Both send media in one turn: the first answer is a's, heard while b waits for its own (the
    // renderer's transport commands are answered in the order sent).
    a->playMediaWithUrl("http://10.231.0.1:1/a.mp3", "a.mp3", 10);
    b->playMediaWithUrl("http://10.231.0.1:1/b.mp3", "b.mp3", 10);
    ASSERT_TRUE(runMainUntil([&] { return first->loadStates.size() == 2 && !second->loadStates.empty(); }));
    ASSERT_TRUE(runMainUntil([&] { return tv.actionsNamed("Play").size() == 3; }));
    // a hears both answers (it waits for none when b's comes); b only its own.
    EXPECT_EQ(first->loadStates, (std::vector<int>{2, 2}));
    EXPECT_EQ(second->loadStates, (std::vector<int>{2}));
    EXPECT_EQ(tv.actionsNamed("SetAVTransportURI").back().args.at("CurrentURI"), "http://10.231.0.1:1/b.mp3");
}

// Rygel answers a second Play, sent while it is already on its way to playing, with 701
// "Transition not available": that is no failure, its transport state says what it does.
TEST_F(DlnaMediaServerTest, APlayRefusedAsTransitionNotAvailableIsToldAsTheRenderersState) {
    auto& tv = renderer({.friendlyName = "TestTV"});
    auto delegate = std::make_shared<RecordingDelegate>();
    const auto c = controller(delegate);
    ASSERT_TRUE(waitForRenderer(c, delegate, tv.options().uuid));
    c->setCurrentMediaRender(delegate->added.back());
    tv.setTransportState("PLAYING");
    tv.failNext("Play", 701);
    c->play();
    ASSERT_TRUE(runMainUntil([&] { return !delegate->playbackStates.empty(); }));
    EXPECT_EQ(delegate->playbackStates, (std::vector<int>{1}));
    EXPECT_FALSE(tv.actionsNamed("GetTransportInfo").empty());
    // Another refusal still fails the play.
    tv.failNext("Play", 716);
    c->play();
    ASSERT_TRUE(runMainUntil([&] { return delegate->playbackStates.size() == 2; }));
    EXPECT_EQ(delegate->playbackStates.back(), 3);
}

TEST_F(DlnaMediaServerTest, ARendererGoneWithoutAByeByeLeavesTheList) {
    auto& tv = renderer({.friendlyName = "TestTV"});
    auto& other = renderer({.uuid = "uuid:5c0e1d2a-0000-4000-8000-0000000000d2", .friendlyName = "Bedroom"});
    auto delegate = std::make_shared<RecordingDelegate>();
    const auto c = controller(delegate);
    ASSERT_TRUE(waitForRenderer(c, delegate, tv.options().uuid));
    ASSERT_TRUE(waitForRenderer(c, delegate, other.options().uuid));
    for (const auto& r : delegate->added)
        if (r->uuid == tv.options().uuid) c->setCurrentMediaRender(r);

    // The renderer cast to stops answering: the poll's failed action shows it gone.
    c->play();
    tv.stop(false);
    advanceAndRun(0.5);
    ASSERT_TRUE(runMainUntil([&] {
        advanceAndRun(0.5);
        return !delegate->removed.empty();
    }));
    EXPECT_EQ(delegate->removed.front()->uuid, tv.options().uuid);
    EXPECT_EQ(c->getCurrentMediaRender(), nullptr);

    // Another one goes quietly: the next search, which it does not answer, shows it gone.
    other.stop(false);
    c->refreshRenderer();
    ASSERT_TRUE(runMainUntil([&] { return delegate->removed.size() == 2; }));
    EXPECT_EQ(delegate->removed.back()->uuid, other.options().uuid);
    EXPECT_TRUE(c->getMediaRenderList().empty());
}

}  // namespace dlnatest
