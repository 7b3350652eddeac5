// ContentDirectory:1 and ConnectionManager:1 of the file media server, over the files served.
#include "platform/upnp/media_server_services.h"

#include <algorithm>
#include <cstdlib>

#include "platform/upnp/upnp_kit.h"

namespace platform::upnp {

namespace {

// One argument row of an action. Its `variable` is written as the relatedStateVariable, so it must
// name an entry in the variable list passed with the same actions; nothing here checks that.
struct ScpdArgument {
    const char* name;
    bool in;
    const char* variable;
};
struct ScpdAction {
    const char* name;
    std::vector<ScpdArgument> arguments;
};
// One row of the state table. The defaults let a row stop after its type, which means not evented
// and open to any value. The rows marked evented must stay the same as the names
// eventedVariables() returns, or subscribers are told of something the description does not
// promise.
struct ScpdVariable {
    const char* name;
    const char* type;
    bool evented = false;
    std::vector<const char*> allowed = {};
};

// Writes the actions and then the state table, both in the order given. Argument order matters,
// because UPnP callers expect arguments in the described order. Names and values go in unescaped,
// so the tables may hold only text without XML special characters.
std::string scpd(const std::vector<ScpdAction>& actions, const std::vector<ScpdVariable>& variables) {
    std::string out =
        "<?xml version=\"1.0\"?><scpd xmlns=\"urn:schemas-upnp-org:service-1-0\"><specVersion><major>1</major>"
        "<minor>0</minor></specVersion><actionList>";
    for (const auto& action : actions) {
        out += "<action><name>" + std::string(action.name) + "</name><argumentList>";
        for (const auto& a : action.arguments)
            out += "<argument><name>" + std::string(a.name) + "</name><direction>" + (a.in ? "in" : "out") +
                   "</direction><relatedStateVariable>" + a.variable + "</relatedStateVariable></argument>";
        out += "</argumentList></action>";
    }
    out += "</actionList><serviceStateTable>";
    for (const auto& v : variables) {
        out += std::string("<stateVariable sendEvents=\"") + (v.evented ? "yes" : "no") + "\"><name>" + v.name +
               "</name><dataType>" + v.type + "</dataType>";
        // A variable without restrictions gets no allowedValueList element at all, rather than an
        // empty one.
        if (!v.allowed.empty()) {
            out += "<allowedValueList>";
            for (const char* value : v.allowed) out += "<allowedValue>" + std::string(value) + "</allowedValue>";
            out += "</allowedValueList>";
        }
        out += "</stateVariable>";
    }
    return out + "</serviceStateTable></scpd>";
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// Static initialisation lets concurrent first calls build it just once. The out arguments of
// Browse stand in the same order as the values browseAnswer() returns.
const std::string& contentDirectoryDescription() {
    static const std::string text = scpd(
        {{"GetSearchCapabilities", {{"SearchCaps", false, "SearchCapabilities"}}},
         {"GetSortCapabilities", {{"SortCaps", false, "SortCapabilities"}}},
         {"GetSystemUpdateID", {{"Id", false, "SystemUpdateID"}}},
         {"Browse",
          {{"ObjectID", true, "A_ARG_TYPE_ObjectID"},
           {"BrowseFlag", true, "A_ARG_TYPE_BrowseFlag"},
           {"Filter", true, "A_ARG_TYPE_Filter"},
           {"StartingIndex", true, "A_ARG_TYPE_Index"},
           {"RequestedCount", true, "A_ARG_TYPE_Count"},
           {"SortCriteria", true, "A_ARG_TYPE_SortCriteria"},
           {"Result", false, "A_ARG_TYPE_Result"},
           {"NumberReturned", false, "A_ARG_TYPE_Count"},
           {"TotalMatches", false, "A_ARG_TYPE_Count"},
           {"UpdateID", false, "A_ARG_TYPE_UpdateID"}}}},
        {{"SearchCapabilities", "string"},
         {"SortCapabilities", "string"},
         {"SystemUpdateID", "ui4", true},
         {"A_ARG_TYPE_ObjectID", "string"},
         {"A_ARG_TYPE_Result", "string"},
         {"A_ARG_TYPE_BrowseFlag", "string", false, {"BrowseMetadata", "BrowseDirectChildren"}},
         {"A_ARG_TYPE_Filter", "string"},
         {"A_ARG_TYPE_SortCriteria", "string"},
         {"A_ARG_TYPE_Index", "ui4"},
         {"A_ARG_TYPE_Count", "ui4"},
         {"A_ARG_TYPE_UpdateID", "ui4"}});
    return text;
}

// Built once like the ContentDirectory text. An action added here also needs a branch in
// answerServiceAction(), which otherwise answers 401 for it.
const std::string& connectionManagerDescription() {
    static const std::string text = scpd(
        {{"GetProtocolInfo", {{"Source", false, "SourceProtocolInfo"}, {"Sink", false, "SinkProtocolInfo"}}},
         {"GetCurrentConnectionIDs", {{"ConnectionIDs", false, "CurrentConnectionIDs"}}},
         {"GetCurrentConnectionInfo",
          {{"ConnectionID", true, "A_ARG_TYPE_ConnectionID"},
           {"RcsID", false, "A_ARG_TYPE_RcsID"},
           {"AVTransportID", false, "A_ARG_TYPE_AVTransportID"},
           {"ProtocolInfo", false, "A_ARG_TYPE_ProtocolInfo"},
           {"PeerConnectionManager", false, "A_ARG_TYPE_ConnectionManager"},
           {"PeerConnectionID", false, "A_ARG_TYPE_ConnectionID"},
           {"Direction", false, "A_ARG_TYPE_Direction"},
           {"Status", false, "A_ARG_TYPE_ConnectionStatus"}}}},
        {{"SourceProtocolInfo", "string", true},
         {"SinkProtocolInfo", "string", true},
         {"CurrentConnectionIDs", "string", true},
         {"A_ARG_TYPE_ConnectionStatus", "string", false, {"OK", "ContentFormatMismatch", "InsufficientBandwidth",
                                                            "UnreliableChannel", "Unknown"}},
         {"A_ARG_TYPE_ConnectionManager", "string"},
         {"A_ARG_TYPE_Direction", "string", false, {"Input", "Output"}},
         {"A_ARG_TYPE_ProtocolInfo", "string"},
         {"A_ARG_TYPE_ConnectionID", "i4"},
         {"A_ARG_TYPE_AVTransportID", "i4"},
         {"A_ARG_TYPE_RcsID", "i4"}});
    return text;
}

// Serves as the id of the root container, as the parent of each item and as the prefix of each
// item id. A file at "/a.mp4" becomes "0/a.mp4"; since paths begin with "/", an item id cannot
// equal the root's own id.
constexpr const char* kRootId = "0";

// The object id of a served file, as the metadata sent to renderers names it.
std::string servedObjectId(const ServedFile& file) { return kRootId + file.path; }

// Builds the listing entry from the path alone, apart from size and address, which are copied from
// the served file. The file itself is not opened.
MediaItem servedItem(const ServedFile& file) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path becomes the
    // title.
    const auto slash = file.path.rfind('/');
    std::string title = file.path.substr(slash + 1);
    // Drops just the last extension: "/music/Song.v2.mp3" gives "Song.v2". A name whose only dot
    // comes first, such as ".hidden", is kept whole, as it would otherwise leave an empty title.
    if (const auto dot = title.rfind('.'); dot != std::string::npos && dot > 0) title.resize(dot);
    MediaItem item;
    item.objectId = servedObjectId(file);
    item.parentId = kRootId;
    item.title = title;
    const auto mime = mimeTypeForFileName(file.path);
    item.upnpClass = upnpClassForMimeType(mime);
    auto info = protocolInfoForFileName(file.path, true);
    // An extension outside the media tables has no protocol info, so a plain four-field value is
    // put together from the fallback type: "http-get:*:application/octet-stream:*".
    if (info.empty()) info = "http-get:*:" + mime + ":*";
    item.resources.push_back({info, file.size, file.address});
    return item;
}

// A missing argument and an empty one look the same to the caller. Both then fail where a number
// or a known value is required.
std::string argument(const std::map<std::string, std::string>& in, const char* name) {
    const auto it = in.find(name);
    return it == in.end() ? std::string() : it->second;
}

// A ui4 argument; false when it is not one.
bool unsignedArgument(const std::string& text, std::uint32_t& out) {
    // The digit check turns away signs and spaces that strtoull would accept. Ten digits fit in 64
    // bits, so the conversion cannot overflow and the range check below is reliable: "4294967295"
    // passes, "4294967296" gets this far and is refused there.
    if (text.empty() || text.size() > 10 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const auto number = std::strtoull(text.c_str(), nullptr, 10);
    if (number > 0xffffffffULL) return false;
    // Written only on success; after a false return `out` still holds what the caller put there.
    out = static_cast<std::uint32_t>(number);
    return true;
}

ActionReply actionFault(int code, const char* text) { return ActionReply{code, text, {}}; }

// Checks the numbers first, then the object, then the flag, and the first failure decides the
// error code. A malformed count on an unknown object therefore gives 402, not 701.
ActionReply browseAnswer(const std::map<std::string, std::string>& in, const std::vector<ServedFile>& served,
                   std::uint32_t updateId, const std::string& rootTitle) {
    const std::string id = argument(in, "ObjectID");
    const std::string flag = argument(in, "BrowseFlag");
    std::uint32_t start = 0, count = 0;
    if (!unsignedArgument(argument(in, "StartingIndex"), start) || !unsignedArgument(argument(in, "RequestedCount"), count))
        return actionFault(402, "Invalid Args");
    // The root matches no served file, so `file` is the end iterator for it. It may be
    // dereferenced only after the root has been ruled out, as the metadata branch does.
    const auto file = std::find_if(served.begin(), served.end(), [&](const ServedFile& f) { return servedObjectId(f) == id; });
    if (id != kRootId && file == served.end()) return actionFault(701, "No such object");
    std::string result;
    std::size_t returned = 0, total = 0;
    if (flag == "BrowseMetadata") {
        // Metadata describes a single object, so there is nothing to page through and any other
        // start is an error.
        if (start != 0) return actionFault(402, "Invalid Args");
        if (id == kRootId)
            result = didlLiteContainer(kRootId, "-1", rootTitle, served.size());
        else
            result = didlLite({servedItem(*file)});
        returned = total = 1;
    } else if (flag == "BrowseDirectChildren") {
        // An id that reaches this point exists, so a refusal here means it is an item, which has
        // no children.
        if (id != kRootId) return actionFault(710, "No such container");
        // Counts all children before paging, so a client can tell from it whether more remain to
        // be fetched.
        total = served.size();
        std::vector<MediaItem> items;
        // A count of 0 asks for everything from `start` on. With 5 files, start 3 and count 10,
        // the loop takes indexes 3 and 4, giving 2 returned of 5 in total. A start past the end is
        // no error: it gives an empty list with the full total.
        for (std::size_t i = start; i < served.size() && (count == 0 || items.size() < count); ++i)
            items.push_back(servedItem(served[i]));
        returned = items.size();
        result = didlLite(items);
    } else {
        return actionFault(402, "Invalid Args");
    }
    // `Result` holds the DIDL-Lite document as plain markup; it is not escaped here for placing
    // inside another XML document.
    return ActionReply{0, {}, {{"Result", result}, {"NumberReturned", std::to_string(returned)},
                               {"TotalMatches", std::to_string(total)}, {"UpdateID", std::to_string(updateId)}}};
}

}  // namespace

std::string serviceDescription(std::string_view serviceId) {
    if (serviceId == kContentDirectoryId) return contentDirectoryDescription();
    if (serviceId == kConnectionManagerId) return connectionManagerDescription();
    return {};
}

// Picks the service first and then the action, so an action asked of the wrong service falls
// through to the same 401 as an unknown one. Names are compared exactly, including case.
ActionReply answerServiceAction(std::string_view serviceId, std::string_view action,
                                const std::map<std::string, std::string>& in, const std::vector<ServedFile>& served,
                                std::uint32_t updateId, const std::string& rootTitle) {
    if (serviceId == kContentDirectoryId) {
        if (action == "Browse") return browseAnswer(in, served, updateId, rootTitle);
        // An empty capability list tells clients that searching is not offered, which agrees with
        // the description having no Search action.
        if (action == "GetSearchCapabilities") return {0, {}, {{"SearchCaps", ""}}};
        if (action == "GetSortCapabilities") return {0, {}, {{"SortCaps", ""}}};
        if (action == "GetSystemUpdateID") return {0, {}, {{"Id", std::to_string(updateId)}}};
    } else if (serviceId == kConnectionManagerId) {
        // The sink list is empty because this server sends media and receives none.
        // eventedVariables() must report the same values.
        if (action == "GetProtocolInfo") return {0, {}, {{"Source", sourceProtocolInfo()}, {"Sink", ""}}};
        if (action == "GetCurrentConnectionIDs") return {0, {}, {{"ConnectionIDs", "0"}}};
        if (action == "GetCurrentConnectionInfo") {
            // Connection "0" is the only one GetCurrentConnectionIDs lists. The comparison is by
            // text, so "00" or a missing argument is refused as well.
            if (argument(in, "ConnectionID") != "0") return actionFault(706, "Invalid connection reference");
            return {0,
                    {},
                    {{"RcsID", "-1"},
                     {"AVTransportID", "-1"},
                     {"ProtocolInfo", ""},
                     {"PeerConnectionManager", ""},
                     {"PeerConnectionID", "-1"},
                     {"Direction", "Output"},
                     {"Status", "OK"}}};
        }
    }
    return actionFault(401, "Invalid Action");
}

// The names must match the variables marked evented in the service descriptions, and the values
// must match what the corresponding actions answer. Only the ContentDirectory value depends on
// `updateId`.
std::vector<std::pair<std::string, std::string>> eventedVariables(std::string_view serviceId, std::uint32_t updateId) {
    if (serviceId == kContentDirectoryId) return {{"SystemUpdateID", std::to_string(updateId)}};
    if (serviceId == kConnectionManagerId)
        return {{"SourceProtocolInfo", sourceProtocolInfo()}, {"SinkProtocolInfo", ""}, {"CurrentConnectionIDs", "0"}};
    return {};
}

}  // namespace platform::upnp
