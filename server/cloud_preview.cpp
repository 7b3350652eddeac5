// Operations of the cloud service for preview and playback addresses.
#include "server/cloud_service.h"
#include "server/transfer_data.h"
#include "server/xml_writer.h"

#include <httplib.h>

namespace emu {
namespace {

// The address a file is served from for preview or play on this host.
std::string fileAddress(const Call& call, const char* kind, Id id) {
    return "http://" + call.request.get_header_value("Host") + "/" + kind + "/" + std::to_string(id);
}

Entry reachableFile(CloudService& service, const Call& call) {
    Entry entry = service.reachable(call, call.requiredNumber("fileId"));
    if (entry.isFolder()) throw ApiError{"InvalidArgument", "文件夹不能预览或播放"};
    return entry;
}

// A play address of the file's bytes: a download pass (a token, as download addresses carry) on
// "/play/<id>", which a player fetches unsigned. Definition 1 gets the stream list of that address.
std::string playAddress(CloudService& service, const Call& call, const Entry& file, std::int64_t definition) {
    const std::string token = addDownloadToken(
        service.store(), {call.sessionKey, call.session.userId, call.session.userId}, file, call.now);
    return addressBase(call.request) + kPlayPathPrefix + std::to_string(file.id) + (definition == 1 ? ".m3u8" : "") +
           "?token=" + token;
}

}  // namespace

std::vector<Route> previewRoutes(CloudService& service) {
    return {
        {"POST", "/filePreview.action", Access::session,
         [&service](Call& call) {
             const Entry file = reachableFile(service, call);
             return XmlWriter().open("previewResult").text("url", fileAddress(call, "preview", file.id)).finish();
         }},
        {"POST", "/videoPlay.action", Access::session,
         [&service](Call& call) {
             const Entry file = reachableFile(service, call);
             if (call.number("definiton", 0) < 0 || call.number("procotolType", 0) < 0)
                 throw ApiError{"InvalidArgument", "清晰度和协议须为正数"};
             const std::string url = playAddress(service, call, file, call.number("definiton", 0));
             return XmlWriter()
                 .open("playUrlResult")
                 .text("url", url)
                 .number("onLineFlags", 0)
                 .text("playerUrl", fileAddress(call, "play", file.id) + "/player")
                 .finish();
         }},
    };
}

}  // namespace emu
