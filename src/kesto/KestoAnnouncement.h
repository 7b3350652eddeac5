// The kit's announcement bar: one translucent black band 60 high per process, across its parent at
// the top or at a given y, with an optional picture, up to two lines of white text and a close
// button that fades the bar out and takes it from its parent. Interface thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/image.h"
#include "platform/ui/view.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

class KestoAnnouncement : public platform::ui::View {
public:
    static constexpr double kHeight = 60;
    static constexpr double kFadeDuration = 0.2;

    // Use shareAnnouncement().
    KestoAnnouncement();
    ~KestoAnnouncement() override;

    static std::shared_ptr<KestoAnnouncement> shareAnnouncement();

    // Each configures the shared bar, shows it and returns it; placing it is the caller's.
    static std::shared_ptr<KestoAnnouncement> makeAnnouncementWithImage(const platform::Image& image,
                                                                        const platform::Image& closeButtonImage,
                                                                        const std::string& centerText,
                                                                        double verticalPosition = 0);
    // With the configuration's close image.
    static std::shared_ptr<KestoAnnouncement> makeAnnouncementWithImage(const platform::Image& image,
                                                                        const std::string& centerText,
                                                                        double verticalPosition = 0);
    static std::shared_ptr<KestoAnnouncement> addAnnouncementWithImage(const platform::Image& image,
                                                                       const std::string& centerText,
                                                                       double verticalPosition,
                                                                       platform::ui::View& parentView);

    const std::shared_ptr<platform::ui::ImageView>& leftIconView() const { return leftIconView_; }
    const std::shared_ptr<platform::ui::Label>& centerText() const { return centerText_; }
    const std::shared_ptr<platform::ui::Button>& rightCloseButton() const { return rightCloseButton_; }
    double announcementWidth() const { return announcementWidth_; }
    double verticalOffset() const { return verticalOffset_; }
    bool showImage() const { return showImage_; }

    // Takes the parent's width when it is over 92, lays out and adds (or fronts) the bar.
    void addToParentView(platform::ui::View& parent);
    // Fades the bar out, then detaches it and resets its width and offset.
    void onDismiss();

    void setCloseButtonImage(const platform::Image& image);
    void setLeftImageView(const platform::Image& image);
    void setCenterTextContent(const std::string& text);
    void setCenterTextHaveLeftImage(const std::string& text);
    void setCenterTextNoLeftImage(const std::string& text);
    void setVerticalPosition(double y);

    void updateFrame();
    void updateFrameShowImage(bool showImage);
    void layoutSubviews() override;

private:
    std::shared_ptr<platform::ui::ImageView> leftIconView_;
    std::shared_ptr<platform::ui::Label> centerText_;
    std::shared_ptr<platform::ui::Button> rightCloseButton_;
    double announcementWidth_ = 0;
    double verticalOffset_ = 0;
    bool showImage_ = true;
};
