// The platform document viewer: a controller that shows preview items from its data source. It
// can preview documents by extension; it shows the item's title and, for a text, its first lines
// (UTF-8, or UTF-16 with a byte-order mark) or, for a PDF, its first page. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics/image.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class ImageView;
class Label;
class ScrollView;
}  // namespace platform::ui

namespace platform::kits {

class PreviewItem {
public:
    virtual ~PreviewItem() = default;
    // A file URL ("file:///...") or a web address.
    virtual std::string previewItemURL() const = 0;
    virtual std::string previewItemTitle() const = 0;
};

class DocumentViewer;

class DocumentViewerDataSource {
public:
    virtual ~DocumentViewerDataSource() = default;
    virtual std::int64_t numberOfPreviewItemsInPreviewController(DocumentViewer& viewer) = 0;
    virtual std::shared_ptr<PreviewItem> previewControllerPreviewItemAtIndex(DocumentViewer& viewer,
                                                                             std::int64_t index) = 0;
};

// Operations a delegate leaves out do nothing.
class DocumentViewerDelegate {
public:
    virtual ~DocumentViewerDelegate() = default;
    virtual void previewControllerDidDismiss(DocumentViewer& viewer) {}
    // A link tapped in the shown item; false keeps it from opening.
    virtual bool previewControllerShouldOpenURL(DocumentViewer& viewer, const std::string& url, const PreviewItem& item) {
        return true;
    }
};

class DocumentViewer : public ui::ViewController {
public:
    // The lines of a text shown at most.
    static constexpr int kTextLines = 40;

    DocumentViewer();
    ~DocumentViewer() override;

    // Whether the viewer can show the item: by the extension of its URL's path.
    static bool canPreviewItem(const PreviewItem& item);

    // Held weakly.
    void setDataSource(const std::shared_ptr<DocumentViewerDataSource>& source) { dataSource_ = source; }
    void setDelegate(const std::shared_ptr<DocumentViewerDelegate>& delegate) { delegate_ = delegate; }
    std::int64_t currentPreviewItemIndex() const { return currentIndex_; }
    void setCurrentPreviewItemIndex(std::int64_t index);
    // Asks the data source again and shows the current item.
    void reloadData();

    // A tap on a link in the shown item: the URL opens (through the URL schemes) when the delegate
    // allows it. Answers whether it was opened.
    bool tapLink(const std::string& url);

    // What is on show.
    std::string shownTitle() const;
    std::string shownText() const;
    Image shownPage() const;

    void loadView() override;
    void viewDidLayoutSubviews() override;

private:
    void show();
    std::weak_ptr<DocumentViewerDataSource> dataSource_;
    std::weak_ptr<DocumentViewerDelegate> delegate_;
    std::int64_t currentIndex_ = 0;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::ScrollView> contentView_;
    std::shared_ptr<ui::Label> textLabel_;
    std::shared_ptr<ui::ImageView> pageView_;
};

// The local path of a file URL; empty for any other address.
std::string pathOfFileURL(const std::string& url);
// The file URL of a local path.
std::string fileURLOfPath(const std::string& path);
// The first `lines` lines of a text file (UTF-8, or UTF-16 with a byte-order mark); nullopt when
// it cannot be read or decoded.
std::optional<std::string> firstLinesOfTextFile(const std::string& path, int lines);
// The first page of a PDF drawn `width` points wide; a null image when it cannot be read.
Image firstPageOfPDF(const std::string& path, double width);

}  // namespace platform::kits
