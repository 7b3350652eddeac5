// What the original-image fetch needs of the photo viewer that asked for it: the two results,
// both performed on the main thread without waiting.
#pragma once

#include <functional>
#include <memory>

class BrowserPhoto;

class OriginImageBrowser {
public:
    virtual ~OriginImageBrowser() = default;
    // The original is cut into tiles and ready to be shown through a tiling view.
    virtual void showOriginPhotoByCut(const std::shared_ptr<BrowserPhoto>& photo) = 0;
    // The fetch failed (not by the user's cancel).
    virtual void showOriginPhotoFailure(const std::shared_ptr<BrowserPhoto>& photo) = 0;
};

// An operation of the viewer performed when a fetch ends; may be empty.
using OriginImageCallback = std::function<void(OriginImageBrowser&)>;
