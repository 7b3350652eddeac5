/*
 * Shows an image from its cache file, downloading that file first when it does not exist. Both
 * ways through loadImageFromURL end in showFile on the main run loop, which reads and decodes the
 * file there. They share the wanted cache path, written under the mutex when a load starts and
 * compared again before the image is set.
 */
#include "UI/CommonUI/RemoteImageView.h"

#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/net/http.h"

namespace {

// Body limit given to each download: 16 * 1024 * 1024 = 16,777,216 bytes.
constexpr std::int64_t kMaxImageBytes = 16 * 1024 * 1024;

}  // namespace

std::string RemoteImageView::cacheUrl() const {
    std::lock_guard lock(mutex_);
    return cacheUrl_;
}

void RemoteImageView::loadImageFromURL(const std::string& url, const std::string& cacheUrl, bool /*showLoading*/) {
    {
        std::lock_guard lock(mutex_);
        cacheUrl_ = cacheUrl;
    }
    // Weak, so a download under way does not keep a released view alive; the posted step then does
    // nothing.
    const std::weak_ptr<RemoteImageView> weak = std::static_pointer_cast<RemoteImageView>(shared_from_this());
    if (!cacheUrl.empty() && platform::fs::exists(cacheUrl)) {
        platform::RunLoop::main().post([weak, cacheUrl] {
            if (const auto self = weak.lock()) self->showFile(cacheUrl);
        });
        return;
    }
    platform::DispatchQueue::global()->async([weak, url, cacheUrl] {
        platform::http::Exchange exchange;
        const auto result = exchange.perform({.url = url, .maxBodyBytes = kMaxImageBytes});
        if (!result.ok() || !result.response || result.response->status != 200 || result.body.empty()) return;
        if (cacheUrl.empty() || !platform::fs::writeAtomically(cacheUrl, result.body)) return;
        platform::RunLoop::main().post([weak, cacheUrl] {
            if (const auto self = weak.lock()) self->showFile(cacheUrl);
        });
    });
}

void RemoteImageView::showFile(const std::string& path) {
    if (cacheUrl() != path) return;   // a later load took over
    const auto bytes = platform::fs::readFile(path);
    if (bytes) setImage(platform::Image::decode(*bytes));
}
