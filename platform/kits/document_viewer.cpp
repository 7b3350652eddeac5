/*
 * Shows one preview item as a title above a scrolling area that holds a text label and an image
 * view for a PDF page. show() is the centre: it clears the three views, asks the weakly held data
 * source for the item at the current index, turns the item's URL into a local path and fills the
 * label through firstLinesOfTextFile or the image view through firstPageOfPDF. It then asks for
 * layout, where the height of the content is measured. show() writes to views that loadView
 * creates, so its callers make sure the view is loaded first.
 */
#include "platform/kits/document_viewer.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include <poppler-document.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>
#include <unicode/unistr.h>

#include "platform/device/url_schemes.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/text.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"

namespace platform::kits {
namespace {

constexpr std::string_view kDocViewerFileScheme = "file://";

std::string docViewerExtension(const std::string& url) {
    std::string path = url;
    const auto cut = path.find_first_of("?#");
    if (cut != std::string::npos) path.resize(cut);
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return text::lowercase(path.substr(dot + 1));
}

// Expects the lower-case form docViewerExtension returns. HTML counts as text, so show() puts its
// source lines in the label, tags included.
bool docViewerIsText(const std::string& ext) { return ext == "txt" || ext == "csv" || ext == "html" || ext == "htm"; }

}  // namespace

std::string pathOfFileURL(const std::string& url) {
    if (!url.starts_with(kDocViewerFileScheme)) return {};
    // An escape that fails to decode gives the same empty string as an address that is not a file
    // URL; show() then stops after the title.
    return text::percentDecode(url.substr(kDocViewerFileScheme.size())).value_or("");
}

std::string fileURLOfPath(const std::string& path) {
    // The slash is added to the characters left unescaped, so the path keeps its separators and
    // pathOfFileURL can turn the result back.
    return std::string(kDocViewerFileScheme) + text::percentEncode(path, std::string(text::kUrlUnreserved) + "/");
}

std::optional<std::string> firstLinesOfTextFile(const std::string& path, int lines) {
    const auto bytes = fs::readFile(path);
    if (!bytes) return std::nullopt;
    std::string utf8;
    if (bytes->size() >= 2 && (((*bytes)[0] == 0xFF && (*bytes)[1] == 0xFE) || ((*bytes)[0] == 0xFE && (*bytes)[1] == 0xFF))) {
        const bool little = (*bytes)[0] == 0xFF;
        std::u16string units;
        // Starts after the two-byte mark and joins byte pairs in the order it names: after FF FE,
        // 41 00 becomes 0x0041, and after FE FF, 00 41 does. An odd last byte is dropped.
        for (std::size_t i = 2; i + 1 < bytes->size(); i += 2) {
            const auto lo = (*bytes)[little ? i : i + 1], hi = (*bytes)[little ? i + 1 : i];
            units.push_back(static_cast<char16_t>(lo | (hi << 8)));
        }
        // ICU turns a surrogate pair into one UTF-8 sequence, which converting unit by unit would
        // not.
        icu::UnicodeString(units.data(), static_cast<std::int32_t>(units.size())).toUTF8String(utf8);
    } else {
        utf8.assign(bytes->begin(), bytes->end());
        if (!text::isValidUtf8(utf8)) return std::nullopt;
    }
    std::size_t pos = 0;
    for (int n = 0; n < lines; ++n) {
        const auto newline = utf8.find('\n', pos);
        if (newline == std::string::npos) return utf8;
        pos = newline + 1;
    }
    // pos is just past the last counted newline, so that newline is cut too: "a\nb\nc" with 2
    // lines stops at pos 4 and keeps "a\nb". A newline byte is never part of a longer UTF-8
    // sequence, so no character is split.
    utf8.resize(pos > 0 ? pos - 1 : 0);
    return utf8;
}

Image firstPageOfPDF(const std::string& path, double width) {
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(path));
    if (!doc || doc->is_locked() || doc->pages() < 1) return {};
    // Poppler hands over ownership of both raw pointers. The page is declared after its document
    // and so is destroyed before it.
    std::unique_ptr<poppler::page> page(doc->create_page(0));
    if (!page) return {};
    const auto rect = page->page_rect();
    if (rect.width() <= 0 || width <= 0) return {};
    // Page sizes are in points, 72 to the inch: a page 612 points wide drawn at width 306 needs 72
    // * 306 / 612 = 36 dpi. The check above keeps the divisor above zero.
    const double dpi = 72.0 * width / rect.width();
    poppler::page_renderer renderer;
    renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
    const poppler::image img = renderer.render_page(page.get(), dpi, dpi);
    if (!img.is_valid() || img.format() != poppler::image::format_argb32) return {};
    PixelBuffer pixels;
    pixels.width = img.width();
    pixels.height = img.height();
    pixels.rgba.resize(static_cast<std::size_t>(pixels.width) * pixels.height * 4);
    const char* data = img.const_data();
    for (int y = 0; y < pixels.height; ++y) {
        // Rows are found by the image's own stride, which may be larger than width * 4; the output
        // is packed without padding.
        const auto* row = reinterpret_cast<const std::uint8_t*>(data + static_cast<std::size_t>(y) * img.bytes_per_row());
        for (int x = 0; x < pixels.width; ++x) {
            // Native-endian ARGB words: B, G, R, A in memory.
            auto* out = &pixels.rgba[(static_cast<std::size_t>(y) * pixels.width + x) * 4];
            out[0] = row[x * 4 + 2];
            out[1] = row[x * 4 + 1];
            out[2] = row[x * 4 + 0];
            out[3] = row[x * 4 + 3];
        }
    }
    return Image::fromPixels(pixels);
}

DocumentViewer::DocumentViewer() = default;
DocumentViewer::~DocumentViewer() = default;

bool DocumentViewer::canPreviewItem(const PreviewItem& item) {
    // The size must match the list: a larger one would leave empty entries at the end, and these
    // would match a URL without an extension.
    static constexpr std::array<std::string_view, 16> kDocViewerExtensions{
        "pdf", "txt", "csv", "html", "htm", "rtf", "doc", "docx", "xls", "xlsx", "ppt", "pptx", "jpg", "jpeg", "png", "gif"};
    const std::string ext = docViewerExtension(item.previewItemURL());
    return std::find(kDocViewerExtensions.begin(), kDocViewerExtensions.end(), ext) != kDocViewerExtensions.end();
}

void DocumentViewer::setCurrentPreviewItemIndex(std::int64_t index) {
    currentIndex_ = index;
    // Before the view is loaded the index is just kept. loadView does not call show(), so
    // reloadData() is what fills a viewer set up this way.
    if (isViewLoaded()) show();
}

void DocumentViewer::loadView() {
    // The controller's own view kind: its layout calls viewDidLayoutSubviews.
    auto root = makeControllerView();
    root->setBackgroundColor({1, 1, 1, 1});
    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setFont(Font::boldSystem(17));
    titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
    contentView_ = std::make_shared<ui::ScrollView>();
    textLabel_ = std::make_shared<ui::Label>();
    textLabel_->setFont(Font::system(15));
    textLabel_->setNumberOfLines(0);
    pageView_ = std::make_shared<ui::ImageView>();
    root->addSubview(titleLabel_);
    root->addSubview(contentView_);
    contentView_->addSubview(textLabel_);
    contentView_->addSubview(pageView_);
    setView(root);
}

void DocumentViewer::viewDidLayoutSubviews() {
    constexpr double kMargin = 10, kTitleHeight = 24, kTitleTop = 8, kTop = 36;
    const Rect b = view()->bounds();
    // Below a navigation bar drawn over the view's top.
    const double below = ui::NavigationBar::heightCoveringTop(*view());
    titleLabel_->setFrame({kMargin, below + kTitleTop, std::max(b.size.width - 2 * kMargin, 0.0), kTitleHeight});
    // With a bar covering 44 points, the title starts at 52 and the content at 80. The clamp keeps
    // the height from going negative in a very short view.
    contentView_->setFrame({0, below + kTop, b.size.width, std::max(b.size.height - below - kTop, 0.0)});
    // The text from the top, as tall as it is drawn; the page as wide as the view. Both scroll.
    const double textWidth = std::max(b.size.width - 2 * kMargin, 0.0);
    const double textHeight =
        textLabel_->text().empty() ? 0 : textLabel_->sizeThatFits({textWidth, kUnbounded}).height;
    textLabel_->setFrame({kMargin, 0, textWidth, textHeight});
    const Image page = pageView_->image();
    // Keeps the page's proportions: an image of 612 by 792 in a view 320 wide becomes about 414
    // high. After a width change the existing image is scaled, not rendered again. The width test
    // avoids dividing by zero.
    const double pageHeight =
        page.isNull() || page.size().width <= 0 ? 0 : b.size.width * page.size().height / page.size().width;
    pageView_->setFrame({0, 0, b.size.width, pageHeight});
    // show() fills at most one of the two, so the larger height is that of the content on show.
    // The width equals the view's, which leaves nothing to scroll sideways.
    contentView_->setContentSize({b.size.width, std::max(textHeight + kMargin, pageHeight)});
}

void DocumentViewer::reloadData() {
    loadViewIfNeeded();
    show();
}

void DocumentViewer::show() {
    // Cleared before the early returns below, so a missing source, index or item never leaves the
    // previous document on screen.
    titleLabel_->setText({});
    textLabel_->setText({});
    pageView_->setImage({});
    const auto source = dataSource_.lock();
    if (!source) return;
    // The index is stored unchecked by its setter, so it is tested here against the source's
    // present count.
    if (currentIndex_ < 0 || currentIndex_ >= source->numberOfPreviewItemsInPreviewController(*this)) return;
    const auto item = source->previewControllerPreviewItemAtIndex(*this, currentIndex_);
    if (!item) return;
    titleLabel_->setText(item->previewItemTitle());
    const std::string url = item->previewItemURL();
    const std::string path = pathOfFileURL(url);
    if (path.empty()) return;
    const std::string ext = docViewerExtension(url);
    if (docViewerIsText(ext)) {
        textLabel_->setText(firstLinesOfTextFile(path, kTextLines).value_or(""));
    } else if (ext == "pdf") {
        // firstPageOfPDF returns a null image for a width of 0, so a view that has no size yet
        // passes 1 instead.
        pageView_->setImage(firstPageOfPDF(path, std::max(view()->bounds().size.width, 1.0)));
    }
    // The label's height and the scroll size depend on the new content and are worked out in
    // viewDidLayoutSubviews.
    view()->setNeedsLayout();
}

bool DocumentViewer::tapLink(const std::string& url) {
    const auto source = dataSource_.lock();
    if (!source || currentIndex_ < 0 || currentIndex_ >= source->numberOfPreviewItemsInPreviewController(*this)) return false;
    const auto item = source->previewControllerPreviewItemAtIndex(*this, currentIndex_);
    if (!item) return false;
    // Without a living delegate the link opens; a delegate can only veto it.
    if (const auto delegate = delegate_.lock(); delegate && !delegate->previewControllerShouldOpenURL(*this, url, *item)) {
        return false;
    }
    UrlSchemes::openURL(url);
    return true;
}

// The views are null until loadView has run, so these three answer empty values before then.
std::string DocumentViewer::shownTitle() const { return titleLabel_ ? titleLabel_->text() : std::string(); }
std::string DocumentViewer::shownText() const { return textLabel_ ? textLabel_->text() : std::string(); }
Image DocumentViewer::shownPage() const { return pageView_ ? pageView_->image() : Image(); }

}  // namespace platform::kits
