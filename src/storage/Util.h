// App-wide helpers: per-user directories and marks, main-thread notification posting, application
// facts, input validation, text helpers, date and size texts, and network facts. Class operations
// only; every one may be called from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/value.h"

struct DateText;
struct SegmentedImageSource;
struct UtilUIHooks;

namespace platform {
class Image;
class PhotoLibrary;
struct Asset;
struct AssetsGroup;
struct Color;
struct EdgeInsets;
struct Rect;
namespace ui {
class AlertView;
class NavigationController;
class View;
class ViewController;
class Window;
enum class InterfaceOrientation;
}  // namespace ui
}  // namespace platform

class Util {
public:
    Util() = delete;

    // Per-user data directories. Each is created (with intermediate directories) when missing;
    // the path is returned whether or not that succeeded.
    static std::string appDataDirectory();                 // <caches>/.appdata, shared by all users
    static std::string currentUserAppDataDirectory();      // <app data>/<user tag>
    static std::string currentUserDocumentDirectory();     // <private documents>/<user tag>
    // <current user app data>/<directory>/<file>: the directory is created, the file is not.
    static std::string getUserDirectory(std::string_view directory, std::string_view file);
    static std::string favoriteDataDirectory();            // <caches>/.favdata, shared by all users

    // The signed-in user's login name up to its first "@", or none without a user or login name.
    // The tag is always usable as one path component: "%", "/" and NUL are percent-encoded, and
    // the dots of a tag that would read "." or ".." too.
    static std::optional<std::string> userTag();

    // Per-user marks: a user-defaults array of user tags under a caller's key.
    static platform::Value getDefineKey(const std::string& key);
    static bool isSaveDefineKey(const std::string& key);
    static void setDefineKey(const std::string& key);

    // Posts the notification named by "POSTNAME" with "POSTDIC" as user info on the main thread:
    // at once when called there, else handed over without waiting, in order. False (nothing
    // posted) when "POSTNAME" is not a text.
    static bool postInMainThreadWithDic(const platform::Dictionary& dic);

    // Application facts.
    static std::string getAppVersion();
    static std::string getProVersion();
    static std::string getAppDefaultImage();
    static std::string platform();         // hardware model identifier
    static std::string platformString();   // readable model name, else the identifier

    // Validation.
    static bool isEmptyStr(std::optional<std::string_view> text);
    static bool isTelephone(std::string_view text);
    static bool isPureNumandCharacters(std::string_view text);
    static bool isEmailNumber(std::string_view text);
    static bool isContactletter(std::string_view text);
    static bool isFirstChar(std::string_view text);
    static bool isNumber(std::string_view text);

    // Text helpers.
    static std::string securityCenterPhone(const std::string& text);
    // The account name without the operator's mail-domain suffix ("@" and the domain of the
    // bundle configuration "Config_Distribution" under "MailDomain").
    static std::string getAccountPreStr(const std::string& account);
    static std::string getTheCorrectNum(std::string_view text);
    static std::string max99textForCount(unsigned long count);
    // The JSON value of the text; none for no text or unreadable JSON.
    static std::optional<platform::Value> dictionaryWithJsonString(std::optional<std::string_view> json);

    // Date texts, relative to the clock's now, in the device's zone and locale.
    static std::optional<std::string> textForDate(std::optional<platform::Date> date);
    static std::optional<DateText> dateTextForDate(std::optional<platform::Date> date);
    static std::optional<platform::Date> dateFromString(const std::string& text);   // "yyyy-MM-dd"
    static std::string stringFromDate(platform::Date date, const std::string& format);
    static std::string converToTimeTextForSeconds(double seconds);

    // Size texts and units.
    static std::string textForSize(std::int64_t bytes);
    static std::optional<std::string> formatFileSize(std::int64_t bytes);
    static std::int64_t GBFromLonglongBytes(std::int64_t bytes);
    static std::int64_t MBFromLonglongBytes(std::int64_t bytes);
    static double GBFromFloatBytes(double bytes);
    static double ratioForUsedSpace(std::int64_t used, std::int64_t capacity);

    // Network facts: the internet connection's reachability status (0 none, 1 Wi-Fi, 2 mobile),
    // and the byte counters: Wi-Fi sent, Wi-Fi received, mobile sent, mobile received.
    static std::int32_t checkCurNetwork();
    static std::array<std::uint32_t, 4> getDataCounters();

    // ---- Windows, controllers, screen, images, QR codes, colours and photo-library addresses.
    // Their types are in "storage/UtilUI.h"; the window, controller, geometry and alert operations
    // belong to the main thread.

    // Connects the operations below to the application shell and the common views (at launch).
    static void setUIHooks(UtilUIHooks hooks);

    // Windows and controllers.
    static std::shared_ptr<platform::ui::Window> mainWindow();
    static std::shared_ptr<platform::ui::Window> mainMaskWinodow();
    // The view's controller; for a "UITransitionView" with subviews, that of its last subview.
    static std::shared_ptr<platform::ui::ViewController> viewController(const std::shared_ptr<platform::ui::View>& view);
    // Whether the start-up splash is active or on screen (the shell answers; false without it).
    static bool isSplashShown();
    // The controller of the first subview of the main window that has one.
    static std::shared_ptr<platform::ui::ViewController> rootViewController();
    // The last child of rootViewController().
    static std::shared_ptr<platform::ui::ViewController> rootViewBaseController();
    // resetAllPopUI(), then, when the main window's root is a navigation controller: what it
    // presents is dismissed without animation, and the stack goes back to its root.
    static void popToRootViewController(bool animated);
    // Dismisses every alert on screen and every mask layer of the pop-up manager.
    static void resetAllPopUI();
    // Phones only: resets the multi-select and search state, pops to the root, removes the
    // top-left control, and makes a new main controller the only controller of the stack.
    static void resetAllUI(const std::shared_ptr<platform::ui::NavigationController>& navigationController);
    // Without completion; nothing without a presenter (or a controller to present).
    static void presentViewController(const std::shared_ptr<platform::ui::ViewController>& presenter,
                                      std::shared_ptr<platform::ui::ViewController> viewToPresent, bool animated);
    static void dismissViewController(const std::shared_ptr<platform::ui::ViewController>& controller, bool animated);
    // The controller's layout reaches under the top bar only with isEdgeTop (opaque bars too), and
    // its navigation bar becomes opaque with the tablet's or the phone's image as its top-attached
    // background; the second form loads the two images by name from the bundle.
    static void setOS7ViewCtrNoneFullScreenIsEdgeTopIpadUiImgIphoneUiImg(
        const std::shared_ptr<platform::ui::ViewController>& controller, bool isEdgeTop,
        const platform::Image& ipadImage, const platform::Image& iphoneImage);
    static void setOS7ViewCtrNoneFullScreenIsEdgeTopIpadImgIphoneImg(
        const std::shared_ptr<platform::ui::ViewController>& controller, bool isEdgeTop,
        std::string_view ipadImageName, std::string_view iphoneImageName);
    static platform::Color defaultNavigationBarColor();
    static platform::Image defaultNavigationBarImage();
    static platform::Color defaultNavigationTitleColor();
    static platform::Color defaultNavigationBtnColor();

    // Geometry: the main window's bounds, wider than tall in landscape; the screen's bounds,
    // taller than wide in any orientation.
    static platform::Rect mainWindowBounds();
    static platform::Rect getIos8Bounds();
    // Moves the view, keeping its size, below (vertical) or after the previous view, `gap` apart.
    static void LocCurView(platform::ui::View& view, const platform::ui::View& preView, bool isVertical, double gap);

    // Orientations: tablets landscape only, phones portrait only.
    static bool viewControllerShouldAutorotateToInterfaceOrientation(
        const std::shared_ptr<platform::ui::ViewController>& controller, platform::ui::InterfaceOrientation orientation);
    static unsigned supportedInterfaceOrientationsWithController(
        const std::shared_ptr<platform::ui::ViewController>& controller);

    // Shows an alert with the message and only a cancel button ("确定" in the second form), under
    // the title, "提示" when none.
    static std::shared_ptr<platform::ui::AlertView> showAlertWithTitleCancelButtonTitle(
        std::string message, std::optional<std::string> title, std::string cancelButtonTitle);
    static std::shared_ptr<platform::ui::AlertView> showAlertWithTitle(std::string message,
                                                                       std::optional<std::string> title);

    // Thumbnail cache keys (never fetched): "http://iconCache/<string>_<suffix>", and the same
    // with the file id as an unsigned decimal.
    static std::string iconCacheURL(std::string_view string, std::string_view suffix);
    static std::string iconCacheURLWithFileId(std::int64_t fileId, std::string_view suffix);
    // The image narrowed to the width (height in proportion, scale 1); the image itself when the
    // width is negative or larger than its own.
    static platform::Image imageCompressForWidth(const platform::Image& image, double targetWidth);
    // A JPEG of the image narrowed to the width, re-encoded at falling qualities (0.8 down to 0.1)
    // while above the byte limit; it may stay above it. Empty when the data is not an image.
    static platform::Data UnpackImg(const platform::Data& imageData, std::int32_t byteLimit, double targetWidth);
    // The QR code (level M) of the text's UTF-8 bytes, `size` points square (150 for 0 or less),
    // scaled without interpolation; null for an empty or blank text. The code's own image has one
    // pixel per module and a quiet zone of one module.
    static platform::Image generateQrImageForQrString(std::optional<std::string_view> qrString, double size);
    static platform::Image createQRForString(std::string_view qrString);
    static platform::Image createNonInterpolatedUIImageFormCIImage(const platform::Image& image, double size);
    // The drawn image of a segmented control from its [normal, selected] piece images (left,
    // middle, right) and [normal, selected] title colours; null when a piece is missing.
    static platform::Image getSegmentedImage(const SegmentedImageSource& control,
                                             const std::array<std::vector<platform::Image>, 2>& images,
                                             const std::array<platform::Color, 2>& colors);
    // Light pixels (above 0x999998 as RGB) transparent, the others in the colour (0 to 255 each).
    static platform::Image imageBlackToTransparent(const platform::Image& image, int red, int green, int blue);
    // The bundle image for the screen class: "@3x" added to the name on 4.7-inch phones, "-568h" on
    // other tall phones ("png" when the name has no extension); null when there is no such file.
    static platform::Image imageWithName(std::string_view name);
    static platform::Image getStretchImageWith(const platform::EdgeInsets& capInsets, const platform::Image& image);
    // "RRGGBB" (a "0x" prefix allowed) as an opaque colour; opaque black for none or no number.
    static platform::Color colorFromHexRGB(std::optional<std::string_view> text);

    // Photo-library addresses: the asset identifier ("id" of an "assets-library" address) and the
    // album identifier (the first pair of the query), and comparisons by them.
    static std::optional<std::string> getAssetIdWihtUrl(std::optional<std::string_view> url);
    static bool assetUrl(std::optional<std::string_view> url, std::optional<std::string_view> otherUrl);
    static std::optional<std::string> persistentIdForGroupURL(std::optional<std::string_view> url);
    static bool isAssetsGroupUrl(std::optional<std::string_view> url, std::optional<std::string_view> otherUrl);
    static bool findGroupUrl(std::optional<std::string_view> url, const std::vector<std::string>& list);
    // Removes every entry of the same album; whether any was removed.
    static bool removeGroupUrl(std::optional<std::string_view> url, std::vector<std::string>& list);
    // Synchronous lookups: on the main thread the main run loop keeps turning until the library
    // answers; other threads wait. None when nothing has the address, after a failure, or without a
    // library (then at once).
    static std::shared_ptr<const platform::Asset> assetForURL(std::string_view url, const platform::PhotoLibrary* library);
    static std::shared_ptr<const platform::AssetsGroup> groupForURL(std::string_view url,
                                                                    const platform::PhotoLibrary* library);
    // The subtype of the MIME type of the asset's file ("jpeg"); none when any of them is missing.
    static std::optional<std::string> suffixByAsset(const std::shared_ptr<const platform::Asset>& asset);
};
