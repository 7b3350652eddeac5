// Media types, DLNA protocol info and UPnP classes by file name; the DIDL-Lite writer; address helpers.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "platform/net/interfaces.h"
#include "platform/net/url_parts.h"
#include "platform/upnp/upnp_kit.h"

namespace platform::upnp {

namespace {

// Extensions must be in lower case, since kindFor() lowers only the file's side of the comparison.
// An absent profile is an empty string and never null, because protocolInfoForFileName() reads its
// first character.
struct MediaKind {
    const char* extension;
    const char* mime;
    const char* dlnaProfile;   // DLNA.ORG_PN, empty when none fits
};

// The order shows: kindFor() takes the first row with a matching extension, and
// sourceProtocolInfo() lists the types in this sequence.
constexpr std::array kMediaKinds{
    MediaKind{"mp3", "audio/mpeg", "MP3"},         MediaKind{"m4a", "audio/mp4", "AAC_ISO_320"},
    MediaKind{"aac", "audio/aac", ""},             MediaKind{"wav", "audio/wav", "LPCM"},
    MediaKind{"wma", "audio/x-ms-wma", "WMABASE"}, MediaKind{"flac", "audio/flac", ""},
    MediaKind{"ogg", "audio/ogg", ""},             MediaKind{"mp4", "video/mp4", ""},
    MediaKind{"m4v", "video/mp4", ""},             MediaKind{"mov", "video/quicktime", ""},
    MediaKind{"avi", "video/x-msvideo", ""},             MediaKind{"mkv", "video/x-matroska", ""},
    MediaKind{"wmv", "video/x-ms-wmv", ""},        MediaKind{"3gp", "video/3gpp", ""},
    MediaKind{"ts", "video/mpeg", ""},             MediaKind{"mpg", "video/mpeg", "MPEG_PS_PAL"},
    MediaKind{"mpeg", "video/mpeg", "MPEG_PS_PAL"}, MediaKind{"flv", "video/x-flv", ""},
    MediaKind{"jpg", "image/jpeg", "JPEG_LRG"},    MediaKind{"jpeg", "image/jpeg", "JPEG_LRG"},
    MediaKind{"png", "image/png", "PNG_LRG"},      MediaKind{"gif", "image/gif", "GIF_LRG"},
    MediaKind{"bmp", "image/bmp", ""},             MediaKind{"txt", "text/plain", ""},
    MediaKind{"xml", "text/xml", ""},              MediaKind{"htm", "text/html", ""},
    MediaKind{"html", "text/html", ""},            MediaKind{"pdf", "application/pdf", ""},
};

// The result points into the constant table, so it stays valid and is not owned by the caller. It
// is null for a name with no known extension.
const MediaKind* kindFor(std::string_view fileName) {
    // Cuts off the directories first, so that a dot in a folder name is not taken for an
    // extension: "/v1.2/readme" has none.
    const auto slash = fileName.rfind('/');
    const auto name = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return nullptr;
    std::string ext(name.substr(dot + 1));
    // The unsigned char parameter matters, because tolower is undefined for the negative values a
    // plain char can have in non-ASCII names.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const auto& kind : kMediaKinds)
        if (ext == kind.extension) return &kind;
    return nullptr;
}

// Escapes both kinds of quote too, so the result fits attribute values as well as element text.
// Text that is already escaped gets escaped again, so callers pass it raw.
void appendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
}

}  // namespace

std::string mimeTypeForFileName(std::string_view fileName) {
    const auto* kind = kindFor(fileName);
    return kind ? kind->mime : "application/octet-stream";
}

// With extensions on, "a.mp3" gives "http-get:*:audio/mpeg:DLNA.ORG_PN=MP3;" followed by the OP,
// CI and FLAGS values. With them off, the fourth field is just "*".
std::string protocolInfoForFileName(std::string_view fileName, bool dlnaExtensions) {
    const auto* kind = kindFor(fileName);
    if (kind == nullptr) return {};
    std::string info = "http-get:*:";
    info += kind->mime;
    info += ':';
    if (!dlnaExtensions) return info + "*";
    // Types without a profile leave out the PN part entirely; for "a.ogg" the fourth field begins
    // at DLNA.ORG_OP.
    if (*kind->dlnaProfile != '\0') {
        info += "DLNA.ORG_PN=";
        info += kind->dlnaProfile;
        info += ';';
    }
    // Only images take the first set of values; text and PDF files get the same set as audio and
    // video.
    const bool image = std::string_view(kind->mime).starts_with("image/");
    info += image ? "DLNA.ORG_OP=00;DLNA.ORG_CI=0;DLNA.ORG_FLAGS=00900000000000000000000000000000"
                  : "DLNA.ORG_OP=01;DLNA.ORG_CI=0;DLNA.ORG_FLAGS=01500000000000000000000000000000";
    return info;
}

std::string upnpClassForMimeType(std::string_view mimeType) {
    if (mimeType.starts_with("audio/")) return "object.item.audioItem.musicTrack";
    if (mimeType.starts_with("video/")) return "object.item.videoItem";
    if (mimeType.starts_with("image/")) return "object.item.imageItem.photo";
    return "object.item";
}

// Every text value passes through appendEscaped(), since titles and addresses may hold "&" or
// quotes. An item without resources is written without a res element.
std::string didlItem(const MediaItem& item) {
    std::string out = "<item id=\"";
    appendEscaped(out, item.objectId);
    out += "\" parentID=\"";
    appendEscaped(out, item.parentId);
    out += "\" restricted=\"1\"><dc:title>";
    appendEscaped(out, item.title);
    out += "</dc:title><upnp:class>";
    appendEscaped(out, item.upnpClass);
    out += "</upnp:class>";
    for (const auto& res : item.resources) {
        out += "<res protocolInfo=\"";
        appendEscaped(out, res.protocolInfo);
        out += "\" size=\"" + std::to_string(res.size) + "\">";
        appendEscaped(out, res.uri);
        out += "</res>";
    }
    out += "</item>";
    return out;
}

// An empty list still gives a complete document with a bare root, which didlLiteContainer() builds
// on.
std::string didlLite(const std::vector<MediaItem>& items) {
    std::string out =
        "<DIDL-Lite xmlns=\"urn:schemas-upnp-org:metadata-1-0/DIDL-Lite/\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:upnp=\"urn:schemas-upnp-org:metadata-1-0/upnp/\" "
        "xmlns:dlna=\"urn:schemas-dlna-org:metadata-1-0/\">";
    for (const auto& item : items) out += didlItem(item);
    out += "</DIDL-Lite>";
    return out;
}

std::string didlLiteContainer(const std::string& id, const std::string& parentId, const std::string& title,
                              std::size_t childCount) {
    std::string out = didlLite({});
    std::string container = "<container id=\"";
    appendEscaped(container, id);
    container += "\" parentID=\"";
    appendEscaped(container, parentId);
    container += "\" restricted=\"1\" childCount=\"" + std::to_string(childCount) + "\"><dc:title>";
    appendEscaped(container, title);
    container += "</dc:title><upnp:class>object.container.storageFolder</upnp:class></container>";
    // Places the container just before the closing tag, the last 12 characters of the empty
    // document. This depends on didlLite() ending in exactly that tag with nothing after it.
    out.insert(out.size() - std::string_view("</DIDL-Lite>").size(), container);
    return out;
}

std::string sourceProtocolInfo() {
    std::string out;
    std::vector<std::string> seen;
    for (const auto& kind : kMediaKinds) {
        const std::string_view mime(kind.mime);
        // Leaves out the text, XML, HTML and PDF rows, although files of those types still get a
        // media type by name.
        if (!mime.starts_with("audio/") && !mime.starts_with("video/") && !mime.starts_with("image/")) continue;
        // The made-up name "x.<extension>" sends each row through the same function that served
        // files use, so the list cannot differ from what an item announces.
        auto info = protocolInfoForFileName(std::string("x.") + kind.extension, true);
        // Several extensions share one entry, such as mp4 with m4v. ts and mpg both remain,
        // because the profile makes their texts differ.
        if (std::find(seen.begin(), seen.end(), info) != seen.end()) continue;
        if (!out.empty()) out += ',';
        out += info;
        seen.push_back(std::move(info));
    }
    return out;
}

// "0:03:25.5" gives 180 s from the minutes plus 25.5 s, so 205,500,000,000. Hours are widened to
// 64 bits before multiplying. A result of 0 can mean a real zero as well as unreadable text.
std::int64_t parseTimeNanos(std::string_view text) {
    int h = 0, m = 0;
    double s = 0;
    // sscanf needs a terminating NUL, which a string_view does not promise.
    const std::string copy(text);
    if (std::sscanf(copy.c_str(), "%d:%d:%lf", &h, &m, &s) != 3 || h < 0 || m < 0 || s < 0) return 0;
    return (static_cast<std::int64_t>(h) * 3600 + m * 60) * 1'000'000'000LL + static_cast<std::int64_t>(s * 1e9);
}

// An address carrying credentials also gives an empty result, as does one with a scheme other than
// http.
std::string hostAndPort(std::string_view url) {
    const auto parts = url::parse(url);
    if (!parts || parts->scheme != "http" || parts->credentials) return {};
    return parts->host + ":" + std::to_string(parts->port);
}

// An empty reference stays empty instead of being resolved against the base, and a failed
// resolution gives an empty string too.
std::string resolveUrl(const std::string& base, const std::string& ref) {
    if (ref.empty()) return {};
    return url::resolve(base, ref).value_or(std::string());
}

// For a pattern ending in ":AVTransport:*" the stem keeps its last colon, so a longer service name
// does not match by accident. The pointer refers into `services` and is valid only until that
// vector changes or the device goes away.
const Service* DeviceData::findServiceByType(std::string_view pattern) const {
    const bool any = pattern.ends_with('*');
    const auto stem = any ? pattern.substr(0, pattern.size() - 1) : pattern;
    for (const auto& service : services)
        if (any ? std::string_view(service.type).starts_with(stem) : service.type == pattern) return &service;
    return nullptr;
}

std::vector<std::string> ipv4Addresses() { return NetworkInterfaces::ipv4Addresses(); }

}  // namespace platform::upnp
