// Labels: read-only text drawn in the bounds, centred vertically, laid out by the text layout
// (platform/graphics/text_layout.h), so that sizeThatFits() is what gets drawn. Plain text with one
// font and colour, or attributed text whose runs override them. Interaction is off at first; the
// touch handlers run through the hooks "UILabel::touchesBegan", "UILabel::touchesEnded" and
// "UILabel::touchesCancelled" (signature void(Label&, const Touches&, const Event&)) before they
// pass the touches on. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/text_provider.h"
#include "platform/ui/view.h"

namespace platform::ui {

class Label : public View, public TextProvider {
public:
    Label();
    explicit Label(const Rect& frame);
    ~Label() override;

    // Setting plain text drops attributed text, and the other way round. The text, font and colour
    // setters are virtual for labels that draw their text elsewhere.
    const std::string& text() const;
    virtual void setText(std::string text);
    const std::optional<AttributedText>& attributedText() const { return attributedText_; }
    void setAttributedText(std::optional<AttributedText> text);

    // The system font of 17 points, black, natural alignment, one line, truncated at the tail.
    const Font& font() const { return style_.font; }
    virtual void setFont(Font font);
    Color textColor() const { return style_.color; }
    virtual void setTextColor(Color color);
    TextAlignment textAlignment() const { return style_.alignment; }
    void setTextAlignment(TextAlignment alignment);
    // 0: as many lines as the bounds hold.
    int numberOfLines() const { return style_.numberOfLines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return style_.lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode);
    // Extra space between lines (the paragraph spacing of attributed text).
    double lineSpacing() const { return style_.lineSpacing; }
    void setLineSpacing(double spacing);

    // A one-line label whose text is wider than its bounds shrinks the font, down to this factor
    // of its size, until the text fits.
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(double factor);

    // Highlighted labels draw in the highlighted colour when there is one; disabled ones in grey.
    std::optional<Color> highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(std::optional<Color> color);
    // A copy of the text in this colour drawn under it, moved by the offset; none by default.
    std::optional<Color> shadowColor() const { return shadowColor_; }
    void setShadowColor(std::optional<Color> color);
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size offset);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // The style the text is laid out with now: the font shrunk to fit where asked, the colour of
    // the state.
    TextStyle effectiveStyle() const;
    // The size of the text laid out within `size` (a side of 0 does not limit), rounded up.
    Size sizeThatFits(Size size) const override;
    // Where the text goes in `bounds` with at most `lines` lines (0: any): its measured height,
    // centred vertically (at the top when it is taller than the bounds).
    Rect textRectForBounds(const Rect& bounds, int lines) const;

    void draw(GraphicsContext& context, const Rect& rect) override;

    std::string displayedText() const override;
    std::string displayedState() const override;

    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;

private:
    Size measure(Size box, const TextStyle& style) const;
    void changed();

    std::string text_;
    std::optional<AttributedText> attributedText_;
    TextStyle style_;
    std::optional<Color> highlightedTextColor_;
    std::optional<Color> shadowColor_;
    Size shadowOffset_{0, -1};
    double minimumScaleFactor_ = 0;
    bool adjustsFontSizeToFitWidth_ = false;
    bool highlighted_ = false;
    bool enabled_ = true;
};

}   // namespace platform::ui
