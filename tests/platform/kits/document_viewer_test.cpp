// The document viewer: what it can preview, and the title, first lines of a text (UTF-8 or
// UTF-16) and first page of a PDF it shows after a reload.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <cairo-pdf.h>
#include <cairo.h>

#include "platform/kits/document_viewer.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"
#include "support/sandbox_fixture.h"

namespace {

// A preview item with a fixed URL and title, so a test decides exactly what the viewer is given.
class DocViewerTestItem : public platform::kits::PreviewItem {
public:
    DocViewerTestItem(std::string url, std::string title) : url_(std::move(url)), title_(std::move(title)) {}
    std::string previewItemURL() const override { return url_; }
    std::string previewItemTitle() const override { return title_; }

private:
    std::string url_, title_;
};

// Serves `items` by position. The list is public so that the fixture can replace it before showing
// another document.
class DocViewerTestSource : public platform::kits::DocumentViewerDataSource {
public:
    std::vector<std::shared_ptr<platform::kits::PreviewItem>> items;
    std::int64_t numberOfPreviewItemsInPreviewController(platform::kits::DocumentViewer&) override {
        return static_cast<std::int64_t>(items.size());
    }
    std::shared_ptr<platform::kits::PreviewItem> previewControllerPreviewItemAtIndex(platform::kits::DocumentViewer&,
                                                                                     std::int64_t index) override {
        // The index is not checked, so the caller must keep it below the count reported above.
        return items[static_cast<std::size_t>(index)];
    }
};

// The label showing `text` under `view`, or null.
const platform::ui::Label* docViewerLabel(const platform::ui::View& view, const std::string& text) {
    // Searches depth first, testing the view itself before its subviews, and returns the first
    // label whose whole text matches. The pointer is borrowed from the view tree, so it must not
    // be used once the viewer is gone.
    if (const auto* label = dynamic_cast<const platform::ui::Label*>(&view); label && label->text() == text) return label;
    for (const auto& sub : view.subviews())
        if (const auto* found = docViewerLabel(*sub, text)) return found;
    return nullptr;
}

class DocumentViewerTest : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = sandbox.home() + "/" + name;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is returned. Binary mode writes the bytes unchanged, which the UTF-16
        // case depends on.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Shows the item in a fresh viewer.
    std::shared_ptr<platform::kits::DocumentViewer> show(const std::string& path, const std::string& title) {
        // Replaces the whole list, so the only item is at index 0. All viewers of a test share
        // this source: an earlier one, if reloaded, would be given the new item.
        source->items = {std::make_shared<DocViewerTestItem>(platform::kits::fileURLOfPath(path), title)};
        auto viewer = std::make_shared<platform::kits::DocumentViewer>();
        // The source has to be set before the reload, which takes the item from it. The fixture
        // holds it too, so it outlives this function.
        viewer->setDataSource(source);
        viewer->reloadData();
        return viewer;
    }
    TemporarySandbox sandbox;
    std::shared_ptr<DocViewerTestSource> source = std::make_shared<DocViewerTestSource>();
};

TEST_F(DocumentViewerTest, CanPreviewByExtension) {
    // The cases include an upper-case extension, a query after the file name, and a dot that
    // belongs to a directory and so gives the file no extension.
    struct Case {
        const char* url;
        bool can;
    } cases[] = {{"file:///a/b.PDF", true}, {"file:///a/b.docx", true}, {"https://x/y.txt?z=1", true},
                 {"file:///a/b.zip", false}, {"file:///a.d/b", false}, {"file:///a/b.mp4", false}};
    for (const auto& c : cases) {
        // The test creates none of these files, so the answer has to come from the URL.
        EXPECT_EQ(platform::kits::DocumentViewer::canPreviewItem(DocViewerTestItem(c.url, "t")), c.can) << c.url;
    }
}

TEST_F(DocumentViewerTest, ShowsTitleAndFirstLinesOfUtf8AndUtf16Text) {
    std::string many;
    for (int i = 0; i < 60; ++i) many += "line " + std::to_string(i) + "\n";
    // The space in the name checks that a path survives being turned into a file URL and read
    // back.
    auto viewer = show(write("notes 1.txt", many), "notes 1.txt");
    EXPECT_EQ(viewer->shownTitle(), "notes 1.txt");
    const std::string shown = viewer->shownText();
    EXPECT_TRUE(shown.starts_with("line 0\nline 1\n"));
    EXPECT_TRUE(shown.ends_with("line 39"));

    // Laid out in the frame its owner gives it: the title on top, the text from under it, top first,
    // as tall as its lines, inside the view.
    viewer->view()->setFrame({0, 0, 320, 440});
    // Forces the layout now, because the rectangles are read straight afterwards.
    viewer->view()->layoutIfNeeded();
    const auto* title = docViewerLabel(*viewer->view(), "notes 1.txt");
    // The lookup needs the complete shown text, so it also proves that one label holds all forty
    // lines.
    const auto* text = docViewerLabel(*viewer->view(), shown);
    ASSERT_TRUE(title && text);
    // Both rectangles are converted to the coordinates of the viewer's view, since labels with
    // different parents could not be compared otherwise.
    const auto titleRect = title->convertRectToView(title->bounds(), viewer->view().get());
    const auto textRect = text->convertRectToView(text->bounds(), viewer->view().get());
    EXPECT_GT(titleRect.height(), 0);
    EXPECT_GT(titleRect.width(), 200);
    EXPECT_GE(textRect.y(), titleRect.maxY());
    EXPECT_GT(textRect.height(), 40 * 10.0);   // forty lines: taller than the view, scrolled
    EXPECT_GT(textRect.width(), 200);

    // "中文" in UTF-16 little-endian with its byte-order mark.
    viewer = show(write("u16.txt", std::string("\xFF\xFE\x2D\x4E\x87\x65", 6)), "u16.txt");
    // The byte-order mark selects the decoding and must not appear in the text.
    EXPECT_EQ(viewer->shownText(), "中文");
}

TEST_F(DocumentViewerTest, ShowsTheFirstPageOfAPdf) {
    const std::string path = sandbox.home() + "/doc.pdf";
    // The page measures 200 by 100 points, so rendering it 400 pixels wide doubles it and must
    // give a height of 200.
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 200, 100);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_show_page(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);   // a second page the viewer does not show
    cairo_paint(cr);
    // The context holds a reference to the surface, so both must be released before the PDF is
    // finished on disk and can be read.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);

    const auto page = platform::kits::firstPageOfPDF(path, 400);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.pixelWidth(), 400);
    EXPECT_EQ(page.pixelHeight(), 200);
    // The centre pixel tells the pages apart: red is the first, blue the second.
    const auto c = page.pixelColor(200, 100);
    EXPECT_GT(c.red, 0.9);
    EXPECT_LT(c.blue, 0.1);

    auto viewer = show(path, "doc.pdf");
    EXPECT_FALSE(viewer->shownPage().isNull());
    // Content that is not a PDF gives a null image, whatever the extension says.
    EXPECT_TRUE(platform::kits::firstPageOfPDF(write("bad.pdf", "not a pdf"), 100).isNull());
    viewer = show(write("bad2.pdf", "%PDF-broken"), "bad2.pdf");
    EXPECT_TRUE(viewer->shownPage().isNull());
    // A page that cannot be rendered still leaves the title in place.
    EXPECT_EQ(viewer->shownTitle(), "bad2.pdf");
}

}  // namespace
