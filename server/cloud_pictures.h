// Pictures at thumbnail addresses, "/thumbnail/<key>/<picture>": any key of letters, digits, "-" and
// "_" (so that each test or list row has addresses of its own), and one of the pictures a PNG, a
// JPEG, a GIF that loops twice and a one-frame GIF. Each address (its path) can be made to fail,
// stall, answer bytes that are no picture or answer an error status with the picture as its body,
// and counts its requests.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <optional>
#include <map>
#include <mutex>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace emu {

inline constexpr const char* kThumbnailPathPrefix = "/thumbnail/";
// Scaled JPEG images of a stored JPEG file: "/picture/<file id>/<size>.jpg", size "small" (longer
// side at most 120 pixels), "medium" (200), "max600" (600) or "large" (960). The thumbnail
// addresses of listed pictures and videos ("/thumbnail/<file id>-<size>/...") answer the same when
// the file is a JPEG or a PNG, the video's first frame so scaled for a video, else their fixed
// picture.
inline constexpr const char* kStoredPicturePathPrefix = "/picture/";
// A size named with this prefix ("upright-small") is the same picture turned as it was taken, by
// its EXIF orientation: the photo service's answers give no orientation for the client to apply.
inline constexpr const char* kUprightSizePrefix = "upright-";
// The addresses of a user's stored picture carry the token the service issues for that user and
// file (Store::pictureToken): "/thumbnail/<file id>-<size>-<token>/<picture>" and
// "/picture/<file id>-<token>/<size>.jpg". Without it, or with another file's, they are refused.
std::string storedThumbnailPath(const std::string& token, std::int64_t fileId, const std::string& size,
                                const std::string& picture);
std::string storedPicturePathOf(const std::string& token, std::int64_t fileId, const std::string& size);

class Pictures {
public:
    Pictures();
    ~Pictures();

    // Mounts the thumbnail handler; before the cloud operations (their catch-all comes last).
    void install(httplib::Server& server);
    // Ends every stall for good (the server is stopping).
    void stopping();

    // The encoded bytes of a picture name; empty for an unknown name.
    static const std::string& bytes(const std::string& picture);

    // Reads the stored bytes of a user's file when the token is the one issued for it; none when
    // there is no such file or the token is not its own.
    using StoredPictureSource =
        std::function<std::optional<std::string>(std::int64_t fileId, const std::string& token)>;
    void setStoredPictureSource(StoredPictureSource source);
    // While on, pictures are sent without "Content-Length" (chunked).
    void setOmitContentLength(bool on);
    // The longer side of a scaled stored picture for a size name; 0 for an unknown name.
    static int storedPictureSide(const std::string& size);

    // Test controls, by the address's path.
    void failNext(const std::string& path, int count);
    void stallNext(const std::string& path, int count);
    void releaseStalls();
    // How many requests wait in a stall now.
    int stalledCount() const;
    void answerNonPicture(const std::string& path, bool on);
    void answerStatus(const std::string& path, int status);   // 0 or 200: the normal answer

    int requestCount(const std::string& path) const;
    void clearRequests();

private:
    struct Controls {
        int failNext = 0;
        int stallNext = 0;
        bool nonPicture = false;
        int status = 0;
    };

    void answer(const httplib::Request& request, httplib::Response& response);
    void answerStoredPicture(const httplib::Request& request, httplib::Response& response);
    // The scaled JPEG of a stored JPEG file; none for another file or size.
    // `refused`: no such file, or the token is not its own.
    std::optional<std::string> scaledStoredPicture(std::int64_t fileId, const std::string& token,
                                                   const std::string& size, bool& refused);
    void sendBody(httplib::Response& response, const std::string& bytes, const char* mimeType);
    // Waits until the stalls of `generation` are released; false when the server is stopping.
    bool waitWhileStalled(std::uint64_t generation);

    mutable std::mutex mutex_;   // guards everything below
    std::condition_variable released_;
    std::map<std::string, Controls> controls_;
    std::map<std::string, int> requestCounts_;
    std::uint64_t releases_ = 0;
    int stalled_ = 0;
    bool stopping_ = false;
    bool omitContentLength_ = false;
    StoredPictureSource storedSource_;
};

}  // namespace emu
