// The kit's view for a page or list with nothing to show: a 95 × 95 picture over a grey text, for
// one of nine standard situations (texts and pictures from the kit configuration) or any picture
// and text; a tap anywhere runs the retry callback. Laid out from the screen's size whenever it is
// laid out in a parent. Interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "platform/ui/view.h"

namespace platform {
class Font;
}
namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

enum KestoEmptyStateType : std::int64_t {
    KestoEmptyStateTypeNoContactor = 0,
    KestoEmptyStateTypeNoNetwork = 1,
    KestoEmptyStateTypeNoMessage = 2,
    KestoEmptyStateTypeTapToRetry = 3,
    KestoEmptyStateTypeNoApp = 4,
    KestoEmptyStateTypeCannotGetLocation = 5,
    KestoEmptyStateTypeNoTask = 6,
    KestoEmptyStateTypeGeneralState = 7,
    KestoEmptyStateTypeListNoData = 8,
};

class KestoEmptyState : public platform::ui::View {
public:
    static constexpr double kPictureSide = 95;

    // Use the factories.
    KestoEmptyState();
    ~KestoEmptyState() override;

    // The shared instance, made once.
    static std::shared_ptr<KestoEmptyState> shareEmptyState();
    static std::shared_ptr<KestoEmptyState> makeEmptyState();
    static std::shared_ptr<KestoEmptyState> makeEmptyStateWithViewType(std::int64_t type);
    static std::shared_ptr<KestoEmptyState> shareEmptyStateWithViewType(std::int64_t type);

    const std::shared_ptr<platform::ui::ImageView>& noteImageView() const { return noteImageView_; }
    const std::shared_ptr<platform::ui::Label>& noteLabel() const { return noteLabel_; }

    // The configuration's picture and text for the type; none for an unknown type.
    void setErrorViewBy(std::int64_t type);
    void setEmptyViewType(std::int64_t type) { setErrorViewBy(type); }
    // What is given replaces its part.
    void setNoteImageNoteText(std::optional<platform::Image> image, std::optional<std::string> text);
    // Sets and sizes the label: a single line centred, more lines from x 15, within 72 high.
    void setNoteText(const std::string& text);
    const std::function<void()>& tapCallBack() const { return tapCallBack_; }
    void setTapCallBack(std::function<void()> callback) { tapCallBack_ = std::move(callback); }
    void setTapBlock(std::function<void()> callback) { setTapCallBack(std::move(callback)); }
    // The label's text laid out in lines with `font` within `maxSize`.
    platform::Size sizeWithFont(const platform::Font& font, platform::Size maxSize) const;
    void onTapToRetry();

    void layoutSubviews() override { updateFrame(); }
    void updateFrame();
    void updateFrameWithParentView(const platform::ui::View* parent);

private:
    std::shared_ptr<platform::ui::ImageView> noteImageView_;
    std::shared_ptr<platform::ui::Label> noteLabel_;
    std::function<void()> tapCallBack_;
};
