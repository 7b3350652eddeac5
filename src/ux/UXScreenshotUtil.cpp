#include "ux/UXScreenshotUtil.h"

#include <atomic>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/operation_queue.h"
#include "platform/foundation/sandbox.h"
#include "platform/net/url_connection.h"
#include "platform/ui/renderer.h"
#include "platform/ui/window.h"
#include "ux/ApiManager.h"
#include "ux/ApplicationUtil.h"
#include "ux/UedApplicationData.h"
#include "ux/Utilities/UXCiphers.h"
#include "ux/Utilities/UXDateUtil.h"
#include "ux/Utilities/UXDeviceUtil.h"
#include "ux/Utilities/UXLogger.h"

namespace {

std::atomic<int> gAnswered{0};

std::vector<std::string> loadMarks() {
    std::vector<std::string> marks;
    const auto archive = platform::KeyedUnarchiver::unarchiveFile(UXScreenshotUtil::archivePath(), platform::ArchiveReading{});
    if (const auto* array = archive ? archive->asArray() : nullptr)
        for (const auto& mark : *array)
            if (mark.isText()) marks.push_back(mark.text());
    return marks;
}

bool saveMarks(const std::vector<std::string>& marks) {
    platform::Array array;
    for (const auto& mark : marks) array.emplace_back(mark);
    const auto bytes = platform::KeyedArchiver::archivedData(platform::Value(std::move(array)));
    platform::fs::createDirectory(platform::Sandbox::documents(), true);
    return bytes && platform::fs::writeAtomically(UXScreenshotUtil::archivePath(), *bytes);
}

}  // namespace

std::string UXScreenshotUtil::archivePath() {
    return platform::fs::join(platform::Sandbox::documents(), "screenshot.archiver");
}

int UXScreenshotUtil::screenshotsAnswered() { return gAnswered.load(); }

bool UXScreenshotUtil::screenshot() {
    auto& session = UedApplicationData::getInstance();
    if (UXStringUtil::isBlank(session.sessionId()) || !UXDeviceUtil::isEnableWIFI() ||
        ApplicationUtil::getAppChannel() != std::optional<std::string>("UXTestMode"))
        return false;
    if (!platform::fs::exists(archivePath())) saveMarks({});
    auto marks = loadMarks();
    const auto pageMark = session.pageMark();
    if (UXStringUtil::isBlank(pageMark) || std::find(marks.begin(), marks.end(), *pageMark) != marks.end()) return false;
    marks.push_back(*pageMark);
    saveMarks(marks);   // before the upload: a failed one is not repeated for the page

    platform::Data png;
    if (const auto window = platform::ui::Window::keyWindow()) png = platform::ui::renderWindow(*window).encodePNG();
    const std::string text = ApplicationUtil::getAppId().value_or("") + "\t2\t" + ApplicationUtil::getAppVersion() + "\t" +
                             *pageMark;
    const std::string data = UXTripleDES::TripleDES(text, UXTripleDES::kEncrypt, session.key().value_or(""));
    if (data.empty()) return false;   // nothing readable to send
    platform::http::Request request;
    request.url = ApiManager::collectorUrl() + "/api/appReportRest/screenshot";
    request.method = "POST";
    request.body = std::move(png);
    request.headers.add("pid", ApplicationUtil::getAppId().value_or(""));
    request.headers.add("v", "v1.2");
    request.headers.add("t", UXDateUtil::getCurrentTimeMillis());
    request.headers.add("sid", session.sessionId().value_or(""));
    request.headers.add("data", data);
    request.headers.add("SDKVersion", UXDeviceUtil::getSDKVersion());
    platform::URLConnection::sendAsynchronousRequest(
        std::move(request), std::make_shared<platform::OperationQueue>(),
        [](const std::optional<platform::http::Response>&, const platform::Data& reply,
           const std::optional<platform::Error>& error) {
            if (error) UXLogger::message("error:" + error->localizedDescription());
            else if (!reply.empty()) UXLogger::debug("screenshot return:" + std::string(reply.begin(), reply.end()));
            ++gAnswered;
        });
    return true;
}
