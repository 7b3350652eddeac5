#include "app/audit_command.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <typeinfo>

#include "platform/graphics/image.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/driver.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/outline.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

namespace host {
namespace {

using platform::Rect;
using platform::Size;
using platform::ui::Label;
using platform::ui::View;

// Points a text may stray before it counts: the rounding of frames and of the text layout.
constexpr double kSlack = 1;
// A line box taller than its label by less than this share of the font size (at least 4 points)
// is the font's leading (tall in the CJK fonts), not drawn text.
constexpr double kLeadingShare = 0.4;
// The least area (square points) two texts must share to count as drawn over each other.
constexpr double kOverlapArea = 4;

struct Shown {
    View* view;
    Rect visible;   // in the window's coordinates
    std::size_t order;   // painting order over every shown window
};

bool hasScrollingAncestor(const View& view) {
    for (auto up = view.superview(); up; up = up->superview())
        if (dynamic_cast<const platform::ui::ScrollView*>(up.get())) return true;
    return false;
}

// Kinds that are containers only: they draw nothing but their background.
bool isBareContainer(const View& view) {
    const auto& type = typeid(view);
    return type == typeid(View) || type == typeid(platform::ui::Window) || type == typeid(platform::ui::ScrollView) ||
           type == typeid(platform::ui::TableView) || type == typeid(platform::ui::CollectionView);
}

bool drawsSomething(const View& view) {
    const auto& layer = *view.layer();
    if (layer.backgroundColor().alpha >= 0.01 || layer.contents() || layer.borderWidth() > 0) return true;
    if (const auto* label = dynamic_cast<const Label*>(&view)) return !label->text().empty() || label->attributedText();
    if (const auto* image = dynamic_cast<const platform::ui::ImageView*>(&view)) return !image->displayedImage().isNull();
    // A button draws through its image and title views (checked on their own) and its background image.
    if (const auto* button = dynamic_cast<const platform::ui::Button*>(&view)) return !button->currentBackgroundImage().isNull();
    return !isBareContainer(view);
}

bool isOpaqueCover(const View& view) { return view.layer()->backgroundColor().alpha >= 0.95; }

double area(const Rect& rect) { return rect.isEmpty() ? 0 : rect.width() * rect.height(); }

Rect inset(const Rect& rect, double by) {
    return {rect.x() - by, rect.y() - by, rect.width() + 2 * by, rect.height() + 2 * by};
}

std::string text(const Label& label) { return label.attributedText() ? label.attributedText()->text : label.text(); }

platform::Size measured(const Label& label, const platform::TextStyle& style, Size box) {
    return label.attributedText() ? platform::measureText(*label.attributedText(), style, box)
                                  : platform::measureText(label.text(), style, box);
}

bool truncates(platform::LineBreakMode mode) {
    return mode == platform::LineBreakMode::TruncateHead || mode == platform::LineBreakMode::TruncateTail ||
           mode == platform::LineBreakMode::TruncateMiddle;
}

// Where the label's text is drawn, in its own coordinates.
Rect drawnText(const Label& label) {
    const auto style = label.effectiveStyle();
    const Rect bounds = label.bounds();
    const Rect rect = label.textRectForBounds(bounds, style.numberOfLines);
    const double width = std::min(measured(label, style, bounds.size).width, bounds.width());
    double x = rect.x();
    if (style.alignment == platform::TextAlignment::Center) x += (bounds.width() - width) / 2;
    if (style.alignment == platform::TextAlignment::Right) x += bounds.width() - width;
    return {x, rect.y(), width, rect.height()};
}

class Audit {
public:
    std::vector<std::string> run() {
        for (const auto& name : platform::Image::takeMissingNames())
            findings_.push_back("no resource supplies the image \"" + name + "\"");
        for (const auto& window : platform::ui::Application::instance().windows()) window->layoutIfNeeded();
        for (const auto& window : platform::ui::Application::instance().windows())
            platform::ui::forEachVisibleView(*window, [this](const platform::ui::VisibleView& shown) {
                shown_.push_back({&shown.view, shown.visibleRect, shown_.size()});
                return true;
            });
        checkTexts();
        checkOverlaps();
        checkOutside();
        checkRows();
        checkRowsUnderBars();
        checkBarBands();
        checkBlocker();
        return std::move(findings_);
    }

private:
    std::string line(const View& view) { return driver_.outlineLine(view); }

    void checkTexts() {
        for (const auto& shown : shown_) {
            const auto* label = dynamic_cast<const Label*>(shown.view);
            if (!label || text(*label).empty()) continue;
            const auto style = label->effectiveStyle();
            const Rect bounds = label->bounds();
            const Size drawn = measured(*label, style, bounds.size);
            bool cut = false;
            if (!truncates(style.lineBreakMode)) {
                if (style.numberOfLines == 1) {
                    auto single = style;
                    cut = measured(*label, single, {platform::kUnbounded, platform::kUnbounded}).width > bounds.width() + kSlack;
                } else {
                    auto all = style;
                    all.numberOfLines = 0;
                    cut = measured(*label, all, {bounds.width(), platform::kUnbounded}).height > drawn.height + kSlack;
                }
            }
            if (cut) {
                findings_.push_back("text cut off: " + line(*label));
                continue;
            }
            if (drawn.height > bounds.height() + std::max(4.0, kLeadingShare * style.font.pointSize())) {
                findings_.push_back("text drawn beyond its frame: " + line(*label));
                continue;
            }
            const Rect textRect = drawnText(*label);
            if (const auto button = std::dynamic_pointer_cast<platform::ui::Button>(label->superview())) {
                const Rect inButton = label->convertRectToView(textRect, button.get());
                if (!inset(button->bounds(), kSlack).contains(inButton)) {
                    findings_.push_back("button title drawn beyond its button: " + line(*button));
                    continue;
                }
            }
            // Cut by a container or the screen edge (a scrolled list shows the rest by scrolling).
            if (!hasScrollingAncestor(*label)) {
                const Rect own = label->convertRectToView(textRect.intersection(bounds), nullptr);
                if (!own.isEmpty() && !inset(shown.visible, kSlack).contains(own))
                    findings_.push_back("text cut off by its container: " + line(*label));
            }
        }
    }

    // Whether something opaque painted after `behind` (and not inside it) covers the rectangle.
    bool covered(const Shown& behind, const Rect& rect) const {
        for (const auto& other : shown_) {
            if (other.order <= behind.order || other.view->isDescendantOfView(behind.view)) continue;
            if (isOpaqueCover(*other.view) && other.visible.contains(rect)) return true;
        }
        return false;
    }

    void checkOverlaps() {
        struct Text {
            const Shown* shown;
            Rect rect;
        };
        std::vector<Text> texts;
        for (const auto& shown : shown_) {
            const auto* label = dynamic_cast<const Label*>(shown.view);
            if (!label || text(*label).empty()) continue;
            const Rect rect = label->convertRectToView(drawnText(*label), nullptr).intersection(shown.visible);
            if (area(rect) > 0) texts.push_back({&shown, rect});
        }
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j) {
                const Rect both = texts[i].rect.intersection(texts[j].rect);
                if (area(both) < kOverlapArea || covered(*texts[i].shown, both)) continue;
                findings_.push_back("texts drawn over each other: " + line(*texts[i].shown->view) + " / " +
                                    line(*texts[j].shown->view));
            }
    }

    void checkOutside() {
        for (const auto& shown : shown_) {
            View& view = *shown.view;
            // A paging scroll view reaches past the edges by its gutters between pages.
            if (dynamic_cast<const platform::ui::Window*>(&view) || dynamic_cast<const platform::ui::ScrollView*>(&view) ||
                !drawsSomething(view) || hasScrollingAncestor(view))
                continue;
            const auto window = view.window();
            if (!window) continue;
            Rect rect = view.convertRectToView(view.bounds(), nullptr);
            for (auto up = view.superview(); up; up = up->superview())
                if (up->clipsToBounds()) rect = rect.intersection(up->convertRectToView(up->bounds(), nullptr));
            if (area(rect) > 0 && !inset(window->bounds(), kSlack).contains(rect))
                findings_.push_back("view partly outside the window: " + line(view));
        }
    }

    // A row's drawn views stay inside the row: what reaches over its edge is drawn over the next row
    // (or under it, where the next row covers it).
    void checkRows() {
        for (const auto& shown : shown_) {
            View& view = *shown.view;
            if (!drawsSomething(view) || dynamic_cast<const platform::ui::TableViewCell*>(&view)) continue;
            const View* row = nullptr;
            for (auto up = view.superview(); up && !row; up = up->superview())
                if (dynamic_cast<const platform::ui::TableViewCell*>(up.get())) row = up.get();
            if (!row) continue;
            // What is drawn and not clipped away: a label's text, any other view's visible part.
            Rect rect = shown.visible;
            if (const auto* label = dynamic_cast<const Label*>(&view))
                rect = text(*label).empty() ? Rect{} : label->convertRectToView(drawnText(*label), nullptr).intersection(rect);
            const Rect rowRect = inset(row->convertRectToView(row->bounds(), nullptr), kSlack);
            if (area(rect) > 0 && !rowRect.contains(rect)) {
                findings_.push_back("view drawn beyond its row: " + line(view));
                continue;
            }
            // A text running past the row's edge is cut there (by the row, or by the narrow column
            // holding the list), though what shows stays inside.
            const auto* label = dynamic_cast<const Label*>(&view);
            if (!label || text(*label).empty()) continue;
            const Rect whole = label->convertRectToView(drawnText(*label), nullptr);
            if (area(rect) > 0 && !rowRect.contains(whole)) findings_.push_back("text cut off at its row's edge: " + line(view));
        }
    }

    // A list at rest at its top shows its rows whole: what a row shows (a text, a picture) may not
    // lie under its own bar drawn above it (the list running under the bar without room left for
    // it). Only the platform's own bars count: they always paint their background, while a plain
    // view over a list may be a panel or menu shown on purpose. A list scrolled away from its top
    // passes rows under its bars as it should.
    void checkRowsUnderBars() {
        std::vector<const Shown*> bars;
        for (const auto& shown : shown_)
            if (isPaintedBar(*shown.view)) bars.push_back(&shown);
        if (bars.empty()) return;
        for (const auto& shown : shown_) {
            View& view = *shown.view;
            const auto [row, list] = rowAndList(view);
            if (!row || !list || list->contentOffset().y > -list->contentInset().top + kSlack) continue;
            Rect rect;
            if (const auto* label = dynamic_cast<const Label*>(&view))
                rect = text(*label).empty() ? Rect{}
                                            : label->convertRectToView(drawnText(*label), nullptr).intersection(shown.visible);
            else if (const auto* image = dynamic_cast<const platform::ui::ImageView*>(&view))
                rect = image->displayedImage().isNull() ? Rect{} : shown.visible;
            if (area(rect) <= 0) continue;
            for (const Shown* bar : bars) {
                // The list's own bar: a sibling of the list or of a view holding it (not the bar
                // of a panel shown over the list).
                const auto barParent = bar->view->superview();
                if (bar->order <= shown.order || !barParent || !list->isDescendantOfView(barParent.get()) ||
                    bar->view->isDescendantOfView(list))
                    continue;
                if (area(bar->visible.intersection(rect)) >= kOverlapArea && bar->visible.minY() <= rect.minY() + kSlack) {
                    findings_.push_back("row partly hidden under a bar: " + line(view) + " / " + line(*bar->view));
                    break;
                }
            }
        }
    }

    static bool isPaintedBar(const View& view) {
        return dynamic_cast<const platform::ui::NavigationBar*>(&view) ||
               dynamic_cast<const platform::ui::TabBar*>(&view) || typeid(view) == typeid(platform::ui::Toolbar);
    }

    // The table row holding the view and the scroll view holding that row.
    static std::pair<const View*, const platform::ui::ScrollView*> rowAndList(const View& view) {
        const View* row = nullptr;
        for (auto up = view.superview(); up; up = up->superview()) {
            if (!row && dynamic_cast<const platform::ui::TableViewCell*>(up.get())) row = up.get();
            if (const auto* list = dynamic_cast<const platform::ui::ScrollView*>(up.get()); list && row)
                return {row, list};
        }
        return {nullptr, nullptr};
    }

    // A navigation bar leaves room above it only for the status bar, at the top of the screen: in a
    // panel or sheet standing lower, room above the bar is an empty band at the panel's top.
    void checkBarBands() {
        for (const auto& shown : shown_) {
            const auto* bar = dynamic_cast<const platform::ui::NavigationBar*>(shown.view);
            const auto parent = bar ? bar->superview() : nullptr;
            if (!parent) continue;
            const double barTop = bar->convertRectToView(bar->bounds(), nullptr).minY();
            const double parentTop = parent->convertRectToView(parent->bounds(), nullptr).minY();
            if (barTop > parentTop + kSlack && parentTop + kSlack >= platform::ui::Screen::kStatusBarHeight)
                findings_.push_back("navigation bar below an empty band at its panel's top: " + line(*bar));
        }
    }

    // A touch at the middle of the screen landing on a view that covers it, draws nothing, and has
    // nothing drawn in front of it: every tap is taken by something the user cannot see.
    void checkBlocker() {
        const Rect screen = platform::ui::Screen::main().bounds();
        const auto hit = platform::ui::Application::instance().hitTest(screen.center());
        if (!hit) return;
        const auto at = std::find_if(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.view == hit.get(); });
        if (at == shown_.end() || area(at->visible) < 0.9 * area(screen)) return;
        for (auto it = at; it != shown_.end(); ++it)
            if (drawsSomething(*it->view)) return;
        findings_.push_back("a view covers the screen and takes taps while drawing nothing: " + line(*hit));
    }

    platform::ui::UIDriver driver_;
    std::vector<Shown> shown_;
    std::vector<std::string> findings_;
};

}  // namespace

std::vector<std::string> auditScreen() { return Audit().run(); }

Command auditCommand() {
    return {"audit",
            "  audit                   lists what spoils the screen: missing images, cut or overlapping texts,\n"
            "                          views outside the window or beyond their row, rows under a bar, a\n"
            "                          band above a panel's bar, an invisible view taking taps; or \"audit: clean\"",
            [](const std::string&) {
                const auto findings = auditScreen();
                for (const auto& finding : findings) std::cout << "audit: " << finding << "\n";
                if (findings.empty()) std::cout << "audit: clean\n";
            }};
}

}  // namespace host
