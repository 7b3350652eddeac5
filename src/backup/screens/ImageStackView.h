// A pile of photo cards: the top card in front, each card behind 7 points smaller and 7 points
// higher. The user drags the top card away left, right, up or down; released far enough from the
// centre it leaves and the delegate hears which photo left in which direction, otherwise it snaps
// back. With rightward moves disabled a rightward drag pulls a new card in from the left. A tap
// previews the top photo in the full-screen photo browser. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/image.h"
#include "platform/kits/photo_browser.h"
#include "platform/ui/control.h"
#include "platform/ui/gesture.h"
#include "platform/ui/view.h"

class SimplePhotoBrowser;

namespace platform {
struct Asset;
namespace ui {
class Button;
class ImageView;
class Label;
class PanGestureRecognizer;
}  // namespace ui
}  // namespace platform

// The picture of one card: an in-memory image, or a library asset decoded on first use.
class StackImage : public platform::Object {
public:
    static std::shared_ptr<StackImage> stackImageWithAsset(std::shared_ptr<const platform::Asset> asset);
    static std::shared_ptr<StackImage> stackImageWithImage(platform::Image image);
    static std::shared_ptr<StackImage> stackImageWithImageName(const std::string& name);

    // The picture drawn, made once: the image, else the asset's photo data decoded (its full-screen
    // image for a video or data that does not decode); null with neither.
    const platform::Image& displayImage();

    std::shared_ptr<const platform::Asset> asset;
    platform::Image image;
    // The caller's record for the photo; the stack hands it back untouched.
    std::shared_ptr<platform::Object> additionalData;

private:
    bool displayMade_ = false;
    platform::Image displayImage_;
};

// One card.
class StackView : public platform::ui::Control {
public:
    static constexpr std::int64_t kPromptTag = 101;

    explicit StackView(const platform::Rect& frame);
    // A card that goes takes its enlarged preview with it.
    ~StackView() override;
    // Rounds the corners; call once the card is held by a shared pointer.
    void setUp();

    const std::shared_ptr<StackImage>& stackImage() const { return stackImage_; }
    void setStackImage(std::shared_ptr<StackImage> image);
    const std::shared_ptr<platform::ui::ImageView>& normalImageView();
    const std::shared_ptr<platform::ui::View>& promptActionView();
    const std::shared_ptr<platform::ui::ImageView>& showImageView();
    const std::shared_ptr<platform::ui::Label>& operatLab();

    // The prompt of a direction: the named image faded to `alpha` and the title; hidden for an
    // empty name or title or an alpha of 0.
    void setShowImage(const std::string& imageName, double alpha, const std::string& title);
    // The image redrawn with multiply blending at `alpha`.
    static platform::Image imageByApplyingAlpha(double alpha, const platform::Image& image);

    // The card's own enlarged preview over `parent` (null: the main window), and its dismissal.
    void presentModalImageOnView(const std::shared_ptr<platform::ui::View>& parent);
    void dismissModalImage();

    std::shared_ptr<platform::ui::View> previewLargeView, previewBgMask;
    std::shared_ptr<platform::ui::ImageView> largeImageView;
    std::shared_ptr<platform::ui::Button> closeBtn;
    std::weak_ptr<platform::ui::View> modalView;

private:
    std::shared_ptr<StackImage> stackImage_;
    std::shared_ptr<platform::ui::ImageView> normalImageView_, showImageView_;
    std::shared_ptr<platform::ui::View> promptActionView_;
    std::shared_ptr<platform::ui::Label> operatLab_;
};

class ImageStackView;

class ImageStackViewDataSource {
public:
    virtual ~ImageStackViewDataSource() = default;
    virtual std::int64_t numberOfStacksInImageStackView(ImageStackView& stack) = 0;
    virtual std::vector<std::shared_ptr<StackImage>> imagesSourceForImageStackView(ImageStackView& stack) = 0;
    // Optional: the photos a rightward pull can bring in; whether it is implemented.
    virtual bool implementsImagesWillAdd() const { return false; }
    virtual std::vector<std::shared_ptr<StackImage>> imagesWillAddToImageStackView(ImageStackView&) { return {}; }
    // Optional: a parent for a card's enlarged preview.
    virtual std::shared_ptr<platform::ui::View> presentModalParentView() { return nullptr; }
};

class ImageStackViewDelegate {
public:
    virtual ~ImageStackViewDelegate() = default;
    virtual void imageStackViewDidRemovedTopImage(ImageStackView&, const std::shared_ptr<StackImage>&,
                                                  std::int64_t /*direction*/) {}
    virtual void imageStackViewDidAddedImageToTop(ImageStackView&, const std::shared_ptr<StackImage>&) {}
};

class ImageStackView : public platform::ui::View,
                       public platform::ui::GestureRecognizerDelegate,
                       public platform::kits::PhotoBrowserDataSource {
public:
    enum MoveDirection : std::int64_t { None = 0, Left = 1, Right = 2, Up = 4, Down = 16 };
    enum MovingType : std::int64_t { Idle = 0, PullingIn = 1, MovingTop = 2 };
    static constexpr double kStackOffset = 7;
    static constexpr double kAnimationDuration = 0.25;

    explicit ImageStackView(const platform::Rect& frame, platform::Size stackContainerSize = {});
    // Attaches the pan recognizer; call once the stack is held by a shared pointer.
    void setUp();
    static std::shared_ptr<ImageStackView> make(const platform::Rect& frame, platform::Size stackContainerSize = {});

    void reloadData();
    void addTopStack();
    void removeTopStack(const std::shared_ptr<StackView>& card);
    std::shared_ptr<StackView> getTopStackView() const;

    // The top card's size: a zero size becomes 0.9 × the shorter side of the bounds, kept.
    platform::Size stackContainerSize();
    void setStackContainerSize(platform::Size size) { stackContainerSize_ = size; }
    std::int64_t maxCountOfStacks();
    void setMaxCountOfStacks(std::int64_t count) { maxCountOfStacks_ = count; }
    const std::vector<std::shared_ptr<StackView>>& stackViews() const { return stackViews_; }
    // Replacing the cards removes the previous ones from the view.
    void setStackViews(std::vector<std::shared_ptr<StackView>> cards);

    // Gesture handling.
    bool gestureRecognizerShouldBegin(platform::ui::GestureRecognizer& recognizer) override;
    void handlePanGesture(platform::ui::PanGestureRecognizer& pan);
    void changeCurrentMoveDirectionWithTranslation(platform::Point translation);
    void changeStackView(const std::shared_ptr<StackView>& card, double scale);
    void touchStackView(StackView& card);

    // Photo browser data.
    std::uint64_t numberOfPhotosInPhotoBrowser(platform::kits::PhotoBrowser& browser) override;
    std::shared_ptr<platform::kits::PhotoBrowserPhoto> photoBrowserPhotoAtIndex(platform::kits::PhotoBrowser& browser,
                                                                              std::uint64_t index) override;

    std::shared_ptr<ImageStackViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<ImageStackViewDataSource>& source) { dataSource_ = source; }
    std::shared_ptr<ImageStackViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ImageStackViewDelegate>& delegate) { delegate_ = delegate; }

    std::function<void(std::int64_t direction, double scale)> stackMoveBlock;
    bool bSegmentOne = false;
    std::int64_t disableMoveDirection = 0;
    std::int64_t moveDirection = None;
    std::int64_t movingType = Idle;
    std::shared_ptr<StackView> rightMoveAddingStack;
    bool addingStacking = false;
    std::shared_ptr<platform::ui::PanGestureRecognizer> panGesture;
    std::shared_ptr<SimplePhotoBrowser> photoBrowser;

private:
    platform::Point getTopStackCenter() const;
    static double getDistanceBetweenPoint(platform::Point a, platform::Point b);
    std::size_t numberOfImages();
    std::shared_ptr<StackImage> getImageForIndex(std::size_t index);
    bool canAddNewStackView();
    std::vector<std::shared_ptr<StackImage>> imagesSource();
    std::shared_ptr<StackView> makeCard(const platform::Rect& frame, const std::shared_ptr<StackImage>& image, bool tappable);
    bool isRightAddingStackViewAvailable();
    void setupNewStackViewAddingFromRight();
    platform::Point getRightMoveAddStackViewOriginalCenter();
    void showOperatImage(const std::shared_ptr<StackView>& card, double scale);
    void stackAnimateMove(const std::shared_ptr<StackView>& card);
    void returnToOriginalCenter(const std::shared_ptr<StackView>& card);
    void dropRightMoveAddingStack();

    std::weak_ptr<ImageStackViewDataSource> dataSource_;
    std::weak_ptr<ImageStackViewDelegate> delegate_;
    platform::Size stackContainerSize_;
    std::int64_t maxCountOfStacks_ = 0;
    std::vector<std::shared_ptr<StackView>> stackViews_;
    platform::Point rightAddingStartCenter_;
};
