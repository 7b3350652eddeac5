// An image view that shows an image from its address, keeping a copy at a cache path: a cached file
// is shown at once, otherwise the image is downloaded (off the main thread), stored at the cache
// path and then shown. The least form of the common views' remote image view: no loading
// indicator is drawn.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/ui/image_view.h"

class RemoteImageView : public platform::ui::ImageView {
public:
    using ImageView::ImageView;

    // From any thread; the image is set on the main thread.
    void loadImageFromURL(const std::string& url, const std::string& cacheUrl, bool showLoading);
    std::string cacheUrl() const;

private:
    void showFile(const std::string& path);

    mutable std::mutex mutex_;
    std::string cacheUrl_;
};
