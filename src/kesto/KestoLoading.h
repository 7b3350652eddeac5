// The kit's shared loading panel: a dark rounded box with a ring spinner and one line of text,
// shown over the application's first window or inside a given view. While it is shown, the view
// holding it takes no touches.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/view.h"

namespace platform::ui {
class Label;
}
class LoadingCircle;

class KestoLoading : public platform::ui::View {
public:
    // The shared panel, made on first use and kept for the life of the process.
    static const std::shared_ptr<KestoLoading>& shareLoading();
    // Over the first window; nothing more when the panel is shown already.
    static void show();
    static void dismiss();
    // Sets the text, then show().
    static void showLoadingWithText(const std::string& text);
    // (Re)shows the panel inside `view`, moving it from where it was; a null view does nothing.
    static void showLoadingWithTextInParentView(const std::string& text, const std::shared_ptr<platform::ui::View>& view);

    KestoLoading();

    const std::shared_ptr<LoadingCircle>& loadingCircle();
    const std::shared_ptr<platform::ui::Label>& loadingText() const { return loadingText_; }
    // Sets the text and sizes the panel for it.
    void setLoadingLabelText(const std::string& text);
    void updateFrameWithWidth(double width);
    void layoutSubviews() override;

private:
    void present();
    void hide();
    void startShowing();
    void updateFrameWithParentView(const std::shared_ptr<platform::ui::View>& parent);

    std::shared_ptr<LoadingCircle> loadingCircle_;
    std::shared_ptr<platform::ui::Label> loadingText_;
};
