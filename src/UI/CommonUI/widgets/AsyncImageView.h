// The image view that loads a picture by address (loadImageFromURLWithCacheURLShowLoading): a web
// address through the local URL cache, a photo-library ("assets-library") address from the library;
// setImage shows an image. The loading is the remote image view's.
#pragma once

#include <string>

#include "UI/CommonUI/widgets/RemoteImageView.h"

class AsyncImageView : public RemoteImageView {
public:
    using RemoteImageView::RemoteImageView;

    std::string_view className() const override { return "AsyncImageView"; }
};
