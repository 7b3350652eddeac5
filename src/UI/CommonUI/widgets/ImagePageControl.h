// A page control whose dots show pictures: one for the current page, another for the rest.
#pragma once

#include "platform/graphics/image.h"
#include "platform/ui/page_control.h"

class ImagePageControl : public platform::ui::PageControl {
public:
    using PageControl::PageControl;

    void setCurrentPage(std::int64_t page) override;
    // Puts the active picture on the current dot and the inactive one on the others.
    void updateDots();

    // Set pictures show from the next setCurrentPage().
    const platform::Image& activeImage() const { return activeImage_; }
    void setActiveImage(platform::Image image) { activeImage_ = std::move(image); }
    const platform::Image& inactiveImage() const { return inactiveImage_; }
    void setInactiveImage(platform::Image image) { inactiveImage_ = std::move(image); }

private:
    platform::Image activeImage_;
    platform::Image inactiveImage_;
};
