#include "app/audit_command.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string_view>
#include <typeinfo>

#include "app/screen_commands.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/animation.h"
#include "platform/ui/layer.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/driver.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/outline.h"
#include "platform/ui/renderer.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_view.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"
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

// A value shown in a fixed form that says nothing once cut: a date or time, a size, a per-cent, a
// count ("2026-12-30 15:42:07", "56 bytes", "12.5 MB", "10.00G", "0%", "3/10"). Digits with their
// separators, at most one unit after them; names (with letters of their own) are not.
bool isFixedFormValue(const std::string& text) {
    static const char* const kUnits[] = {"bytes", "byte", "B", "KB", "MB", "GB", "TB", "K", "M", "G", "T"};
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ') --end;
    std::string_view body(text.data(), end);
    for (const char* unit : kUnits) {
        const std::string_view u(unit);
        if (body.size() > u.size() && body.substr(body.size() - u.size()) == u &&
            !std::isalpha(static_cast<unsigned char>(body[body.size() - u.size() - 1]))) {
            body.remove_suffix(u.size());
            break;
        }
    }
    int digits = 0;
    for (const char c : body) {
        if (std::isdigit(static_cast<unsigned char>(c))) ++digits;
        else if (std::string_view(" -:/.,%").find(c) == std::string_view::npos) return false;
    }
    return digits >= 2 || (digits == 1 && body.size() <= 2);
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

// Where an image view's picture is drawn, in its own coordinates (empty without a picture).
Rect drawnImage(const platform::ui::ImageView& view) {
    const platform::Image image = view.displayedImage();
    const Rect b = view.bounds();
    if (image.isNull()) return {};
    Size size = image.size();
    using platform::ui::ContentMode;
    const ContentMode mode = view.contentMode();
    if (mode == ContentMode::ScaleToFill || mode == ContentMode::Redraw || size.width <= 0 || size.height <= 0) return b;
    if (mode == ContentMode::ScaleAspectFill) return b;
    if (mode == ContentMode::ScaleAspectFit) {
        const double factor = std::min(b.width() / size.width, b.height() / size.height);
        size = {size.width * factor, size.height * factor};
    }
    double x = b.midX() - size.width / 2, y = b.midY() - size.height / 2;
    if (mode == ContentMode::Left || mode == ContentMode::TopLeft || mode == ContentMode::BottomLeft) x = b.minX();
    if (mode == ContentMode::Right || mode == ContentMode::TopRight || mode == ContentMode::BottomRight)
        x = b.maxX() - size.width;
    if (mode == ContentMode::Top || mode == ContentMode::TopLeft || mode == ContentMode::TopRight) y = b.minY();
    if (mode == ContentMode::Bottom || mode == ContentMode::BottomLeft || mode == ContentMode::BottomRight)
        y = b.maxY() - size.height;
    return Rect{x, y, size.width, size.height}.intersection(b);
}

// The relative luminance of a colour and the contrast ratio of two, as for readable text.
double luminance(const platform::Color& color) {
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(color.red) + 0.7152 * linear(color.green) + 0.0722 * linear(color.blue);
}

double contrast(const platform::Color& a, const platform::Color& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Words of the texts that tell of a failure.
bool tellsOfFailure(const std::string& text) {
    for (const char* word : {"失败", "异常", "错误", "无法"})
        if (text.find(word) != std::string::npos) return true;
    return false;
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
        checkRowsInStatusBand();
        checkBarBands();
        checkEmptyListTops();
        checkBlocker();
        checkImagesOverTexts();
        checkContentUnderBars();
        checkOutsideHolder();
        checkNarrowLabels();
        checkSpinnerBesideError();
        checkCutWithRoom();
        checkCutThatCouldGrow();
        checkCutValues();
        checkToasts();
        checkStretchedPictures();
        checkUnlabelledButtons();
        checkContrast();
        checkShrunkTexts();
        return std::move(findings_);
    }

private:
    // The view's outline line (as the driver gives it): empty unless the view is shown.
    std::string line(const View& view) const {
        const bool shown = std::any_of(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.view == &view; });
        return shown ? platform::ui::outlineLine(view) : std::string();
    }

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
    static bool isRow(const View& view) { return dynamic_cast<const platform::ui::TableViewCell*>(&view) != nullptr; }

    // The list's row holding the view: the outermost cell (a row may wrap a cell of its own, which
    // can be taller than the row the list gives it).
    static const View* rowHolding(const View& view) {
        const View* row = nullptr;
        for (auto up = view.superview(); up; up = up->superview())
            if (isRow(*up)) row = up.get();
        return row;
    }

    // The row's place in the window: its bounds, within the place its table gives the row (a cell
    // taller than its row reaches into the next one).
    static Rect rowPlace(const View& row) {
        Rect place = row.convertRectToView(row.bounds(), nullptr);
        const auto* cell = dynamic_cast<const platform::ui::TableViewCell*>(&row);
        for (auto up = row.superview(); cell && up; up = up->superview()) {
            const auto table = std::dynamic_pointer_cast<platform::ui::TableView>(up);
            if (!table) continue;
            if (const auto path = table->indexPathForCell(*cell))
                place = place.intersection(table->convertRectToView(table->rectForRowAtIndexPath(*path), nullptr));
            break;
        }
        return place;
    }

    void checkRows() {
        for (const auto& shown : shown_) {
            View& view = *shown.view;
            if (!drawsSomething(view) || isRow(view)) continue;
            const View* row = rowHolding(view);
            if (!row) continue;
            // What is drawn and not clipped away: a label's text, any other view's visible part.
            Rect rect = shown.visible;
            if (const auto* label = dynamic_cast<const Label*>(&view))
                rect = text(*label).empty() ? Rect{} : label->convertRectToView(drawnText(*label), nullptr).intersection(rect);
            const Rect rowRect = inset(rowPlace(*row), kSlack);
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
            if (isPaintedBar(*shown.view) || isHeaderBar(shown)) bars.push_back(&shown);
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
                // A plain header bar counts where it spans the list.
                if (!isPaintedBar(*bar->view) && !spans(*bar, *list)) continue;
                if (area(bar->visible.intersection(rect)) >= kOverlapArea && bar->visible.minY() <= rect.minY() + kSlack) {
                    findings_.push_back("row partly hidden under a bar: " + line(view) + " / " + line(*bar->view));
                    break;
                }
            }
        }
    }

    // No list shows its rows where the status bar is: the band above every column's bar lies outside
    // each list's visible area, so what a row shows (a text, a picture) drawn there with nothing
    // opaque painted over it is a row seen through the band.
    void checkRowsInStatusBand() {
        const Rect band = platform::ui::Screen::main().statusBarFrame();
        if (band.isEmpty()) return;
        for (const auto& shown : shown_) {
            const View& view = *shown.view;
            if (!rowAndList(view).first) continue;
            Rect rect;
            if (const auto* label = dynamic_cast<const Label*>(&view))
                rect = text(*label).empty() ? Rect{} : label->convertRectToView(drawnText(*label), nullptr);
            else if (const auto* image = dynamic_cast<const platform::ui::ImageView*>(&view))
                rect = image->displayedImage().isNull() ? Rect{} : shown.visible;
            rect = rect.intersection(shown.visible).intersection(band);
            if (area(rect) < kOverlapArea) continue;
            const bool covered = std::any_of(shown_.begin(), shown_.end(), [&](const Shown& over) {
                return over.order > shown.order && !over.view->isDescendantOfView(shown.view) &&
                       (isOpaqueCover(*over.view) || isPaintedBar(*over.view)) && over.visible.contains(rect);
            });
            if (!covered) findings_.push_back("row drawn in the status bar's band: " + line(view));
        }
    }

    // A plain opaque view no taller than a status and navigation bar together, standing in for a bar
    // (a selection header, say); a taller one is a panel or menu shown over the list on purpose.
    static bool isHeaderBar(const Shown& shown) {
        constexpr double kTallestBar = 64;
        return typeid(*shown.view) == typeid(View) && isOpaqueCover(*shown.view) && shown.visible.height() <= kTallestBar &&
               shown.visible.height() > 0;
    }

    // Whether the bar is as wide as the part of the list on the screen.
    static bool spans(const Shown& bar, const View& list) {
        const auto window = list.window();
        const Rect listRect = list.convertRectToView(list.bounds(), nullptr).intersection(window ? window->bounds() : Rect{});
        return bar.visible.width() + kSlack >= listRect.width();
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

    // A list at rest at its top whose rows draw starts with what it draws: a band at its top showing
    // only the list's own background is room kept for a bar or strip that is not drawn over it.
    void checkEmptyListTops() {
        constexpr double kBand = 40;
        for (const auto& shown : shown_) {
            const auto* list = dynamic_cast<const platform::ui::TableView*>(shown.view);
            if (!list || !isOpaqueCover(*list) || area(shown.visible) <= 0 ||
                list->contentOffset().y > -list->contentInset().top + kSlack)
                continue;
            double first = shown.visible.maxY();
            bool rowDraws = false;
            for (const auto& inner : shown_) {
                if (inner.order <= shown.order || !inner.view->isDescendantOfView(list) || area(inner.visible) <= 0 ||
                    !drawsSomething(*inner.view))
                    continue;
                first = std::min(first, inner.visible.minY());
                if (rowAndList(*inner.view).second == list) rowDraws = true;
            }
            const Rect band{shown.visible.x(), shown.visible.minY(), shown.visible.width(), first - shown.visible.minY()};
            if (!rowDraws || band.height() < kBand) continue;
            const bool covered = std::any_of(shown_.begin(), shown_.end(), [&](const Shown& over) {
                return over.order > shown.order && !over.view->isDescendantOfView(list) && drawsSomething(*over.view) &&
                       area(over.visible.intersection(band)) * 2 >= area(band);
            });
            if (!covered) findings_.push_back("list starting with an empty band of its own background: " + line(*list));
        }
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

    // The label's text rectangle in the window, where it shows.
    static Rect shownText(const Shown& shown) {
        const auto* label = dynamic_cast<const Label*>(shown.view);
        if (!label || text(*label).empty()) return {};
        return label->convertRectToView(drawnText(*label), nullptr).intersection(shown.visible);
    }

    // Where a button's picture is drawn, in the window (empty without one).
    static Rect buttonPicture(const platform::ui::Button& button) {
        const auto& image = button.imageView();
        if (!image || image->isHidden() || button.currentImage().isNull()) return {};
        return image->convertRectToView(drawnImage(*image), nullptr);
    }

    // A picture (a button's too, or a label's opaque box) drawn over a sibling label's text: painted after the
    // text, or before it without covering it whole (a background stands behind the whole text).
    void checkImagesOverTexts() {
        for (const auto& text : shown_) {
            const Rect textRect = shownText(text);
            if (area(textRect) <= 0) continue;
            const auto parent = text.view->superview();
            if (!parent) continue;
            for (const auto& other : shown_) {
                if (other.view == text.view || other.view->superview() != parent) continue;
                Rect drawn;
                if (const auto* image = dynamic_cast<const platform::ui::ImageView*>(other.view))
                    drawn = image->convertRectToView(drawnImage(*image), nullptr).intersection(other.visible);
                else if (const auto* button = dynamic_cast<const platform::ui::Button*>(other.view))
                    drawn = buttonPicture(*button).intersection(other.visible);
                else if (dynamic_cast<const Label*>(other.view) && isOpaqueCover(*other.view) && other.order > text.order)
                    drawn = other.visible;
                const Rect both = drawn.intersection(textRect);
                if (area(both) < kOverlapArea) continue;
                if (other.order < text.order && drawn.contains(textRect)) continue;
                if (covered(text, both)) continue;
                findings_.push_back("picture drawn over a text: " + line(*other.view) + " / " + line(*text.view));
            }
        }
    }

    // Where a text view's text is drawn, in the window, within what shows of it.
    static Rect shownTextViewText(const platform::ui::TextView& view, const Rect& visible) {
        if (view.text().empty()) return {};
        const auto inset = view.textContainerInset();
        const double width = std::max(0.0, view.bounds().width() - inset.left - inset.right);
        platform::TextStyle style;
        style.font = view.font();
        style.numberOfLines = 0;
        const Size size = platform::measureText(view.text(), style, {width, platform::kUnbounded});
        return view.convertRectToView({inset.left, inset.top, width, size.height}, nullptr).intersection(visible);
    }

    // Text or a picture partly under a bar drawn over its top, outside table rows (checked
    // above): the bar stands in a view holding the content, and a list holding it is at rest at its
    // top (where it shows its first content whole).
    void checkContentUnderBars() {
        std::vector<const Shown*> bars;
        for (const auto& shown : shown_)
            if (isPaintedBar(*shown.view) || isHeaderBar(shown)) bars.push_back(&shown);
        for (const auto& shown : shown_) {
            View& view = *shown.view;
            Rect rect = shownText(shown);
            if (const auto* image = dynamic_cast<const platform::ui::ImageView*>(&view))
                rect = image->convertRectToView(drawnImage(*image), nullptr).intersection(shown.visible);
            const auto* textView = dynamic_cast<const platform::ui::TextView*>(&view);
            if (textView) rect = shownTextViewText(*textView, shown.visible);
            if (area(rect) <= 0 || rowAndList(view).first) continue;
            bool scrolled = textView && textView->contentOffset().y > -textView->contentInset().top + kSlack;
            const platform::ui::ScrollView* list = textView;
            for (auto up = view.superview(); up && !scrolled; up = up->superview())
                if (const auto* scroll = dynamic_cast<const platform::ui::ScrollView*>(up.get())) {
                    scrolled = scroll->contentOffset().y > -scroll->contentInset().top + kSlack;
                    if (!list) list = scroll;
                }
            if (scrolled) continue;
            for (const Shown* bar : bars) {
                const auto barParent = bar->view->superview();
                if (bar->order <= shown.order || !barParent || !view.isDescendantOfView(barParent.get()) ||
                    view.isDescendantOfView(bar->view))
                    continue;
                // A plain header bar counts over a list it spans.
                if (!isPaintedBar(*bar->view) && (!list || !spans(*bar, *list))) continue;
                // Content tucked away whole under the bar (a header that slides out from under it) is
                // not seen at all; content cut by the bar is.
                // Content starting in the status bar's band over a bar at the top of the screen and
                // going on below the bar runs under both (a pull-down header waiting above a list
                // stays within the band and the bar).
                const bool fromStatusBar = !platform::ui::Screen::main().isStatusBarHidden() &&
                                           rect.minY() + kSlack < platform::ui::Screen::kStatusBarHeight &&
                                           bar->visible.minY() <= platform::ui::Screen::kStatusBarHeight + kSlack &&
                                           rect.maxY() > bar->visible.maxY() + kSlack;
                if (area(bar->visible.intersection(rect)) >= kOverlapArea &&
                    (bar->visible.minY() <= rect.minY() + kSlack || fromStatusBar) &&
                    !inset(bar->visible, kSlack).contains(rect)) {
                    findings_.push_back("content under a bar drawn over it: " + line(view) + " / " + line(*bar->view));
                    break;
                }
            }
        }
    }

    // What a column or a popover holds stays inside it: the nearest screen's view narrower or lower
    // than the window holds what lies in it (a view reaching out is drawn over its neighbour).
    void checkOutsideHolder() {
        for (const auto& shown : shown_) {
            View& view = *shown.view;
            // A paging scroll view reaches past its holder by its gutters between pages.
            if (!drawsSomething(view) || dynamic_cast<const platform::ui::Window*>(&view) ||
                dynamic_cast<const platform::ui::ScrollView*>(&view))
                continue;
            const auto window = view.window();
            if (!window) continue;
            const Rect whole = inset(window->bounds(), kSlack);
            const View* holder = nullptr;
            Rect holderRect;
            for (auto up = view.superview(); up && !holder; up = up->superview()) {
                if (!up->viewController()) continue;
                const Rect r = up->convertRectToView(up->bounds(), nullptr);
                if (!r.contains(window->bounds()) && whole.contains(r)) {
                    holder = up.get();
                    holderRect = r;
                }
            }
            if (!holder) continue;
            Rect rect = view.convertRectToView(view.bounds(), nullptr);
            if (const auto* label = dynamic_cast<const Label*>(&view))
                rect = text(*label).empty() ? rect : label->convertRectToView(drawnText(*label), nullptr);
            for (auto up = view.superview(); up; up = up->superview())
                if (up->clipsToBounds()) rect = rect.intersection(up->convertRectToView(up->bounds(), nullptr));
            rect = rect.intersection(window->bounds());   // what lies off the screen is not drawn
            if (area(rect) > 0 && !inset(holderRect, kSlack).contains(rect))
                findings_.push_back("view drawn outside the screen holding it: " + line(view) + " / " + line(*holder));
        }
    }

    // A label given text but no room for it: zero or negative width or height, while it is not
    // hidden (the visible-view walk passes it by, so the tree is walked here).
    void checkNarrowLabels() {
        const std::function<void(View&)> walk = [&](View& view) {
            if (view.isHidden() || view.alpha() < 0.01) return;
            if (const auto* label = dynamic_cast<const Label*>(&view);
                label && !text(*label).empty() && (label->frame().width() <= 0 || label->frame().height() <= 0))
                findings_.push_back("label with text but no width: " + line(view));
            for (const auto& subview : view.subviews()) walk(*subview);
        };
        for (const auto& window : platform::ui::Application::instance().windows())
            if (!window->isHidden()) walk(*window);
    }

    // A spinner still turning while the screen says that the work failed: the platform's spinner,
    // or a picture turned round and round by an animation.
    static bool turns(const View& view) {
        if (const auto* indicator = dynamic_cast<const platform::ui::ActivityIndicatorView*>(&view))
            return indicator->isAnimating();
        for (const auto& key : view.layer()->animationKeys()) {
            const auto property = std::dynamic_pointer_cast<platform::ui::PropertyAnimation>(view.layer()->animationForKey(key));
            if (property && property->keyPath.starts_with("transform.rotation") && property->repeatCount >= 1) return true;
        }
        return false;
    }

    // The view of the screen holding the view (the nearest one a view controller owns), else its
    // window: a spinner and a failure count together only within one screen.
    static const View* screenViewOf(const View& view) {
        for (auto up = view.superview(); up; up = up->superview())
            if (up->viewController() || !up->superview()) return up.get();
        return nullptr;
    }

    void checkSpinnerBesideError() {
        for (const auto& spinner : shown_) {
            if (!turns(*spinner.view)) continue;
            const View* screen = screenViewOf(*spinner.view);
            for (const auto& shown : shown_) {
                const auto* label = dynamic_cast<const Label*>(shown.view);
                if (!label || !tellsOfFailure(text(*label)) || area(shownText(shown)) <= 0 || !screen ||
                    !label->isDescendantOfView(screen))
                    continue;
                findings_.push_back("spinner turning beside a failure: " + line(*spinner.view) + " / " + line(*label));
                break;
            }
        }
    }

    // A text cut with an ellipsis although its label is tall enough for another line.
    void checkCutWithRoom() {
        for (const auto& shown : shown_) {
            const auto* label = dynamic_cast<const Label*>(shown.view);
            if (!label || text(*label).empty()) continue;
            const auto style = label->effectiveStyle();
            if (!truncates(style.lineBreakMode) || style.numberOfLines == 0) continue;
            const Rect bounds = label->bounds();
            auto all = style;
            all.numberOfLines = 0;
            all.lineBreakMode = platform::LineBreakMode::WordWrap;
            const double needed = measured(*label, all, {bounds.width(), platform::kUnbounded}).height;
            auto one = all;
            one.numberOfLines = 1;
            const double lineHeight = measured(*label, one, {bounds.width(), platform::kUnbounded}).height;
            const double shownHeight = measured(*label, style, bounds.size).height;
            if (lineHeight <= 0 || needed <= shownHeight + kSlack) continue;
            const double roomFor = std::floor((bounds.height() + kSlack) / lineHeight);
            if (roomFor > style.numberOfLines) {
                findings_.push_back("text cut with \"…\" though its label has room for more lines: " + line(*label));
                continue;
            }
            // A label set for more lines (or any number) than its frame holds wants to grow: its
            // frame, not its line count, cuts the text.
            const double asked = style.numberOfLines == 0 ? std::ceil(needed / lineHeight) : style.numberOfLines;
            if (asked > std::max(1.0, roomFor))
                findings_.push_back("text cut with \"…\" by a frame too low for the lines its label takes: " + line(*label));
        }
    }

    // Whether the view lies in a list's row or cell (where a name cut short is the list's way).
    static bool inRow(const View& view) {
        for (auto up = view.superview(); up; up = up->superview())
            if (dynamic_cast<const platform::ui::TableViewCell*>(up.get()) ||
                dynamic_cast<const platform::ui::CollectionViewCell*>(up.get()) ||
                dynamic_cast<const platform::ui::Button*>(up.get()) || isPaintedBar(*up))
                return true;
        return false;
    }

    // A message cut with an ellipsis whose label could grow: below it, inside the view holding it,
    // lies free room for at least one more line (nothing drawn there), so the whole text would fit
    // by making the label taller. Names in rows, buttons and bars are left to their own rules.
    void checkCutThatCouldGrow() {
        for (const auto& shown : shown_) {
            const auto* label = dynamic_cast<const Label*>(shown.view);
            if (!label || text(*label).empty() || inRow(*label) || foundAlready(*label)) continue;
            const auto style = label->effectiveStyle();
            if (!truncates(style.lineBreakMode)) continue;
            const Rect bounds = label->bounds();
            auto all = style;
            all.numberOfLines = 0;
            all.lineBreakMode = platform::LineBreakMode::WordWrap;
            const double needed = measured(*label, all, {bounds.width(), platform::kUnbounded}).height;
            const double shownHeight = measured(*label, style, bounds.size).height;
            auto one = all;
            one.numberOfLines = 1;
            const double lineHeight = measured(*label, one, {bounds.width(), platform::kUnbounded}).height;
            if (lineHeight <= 0 || needed <= shownHeight + kSlack) continue;
            const auto parent = label->superview();
            if (!parent) continue;
            const Rect frame = label->frame();
            double floor = parent->bounds().maxY();
            for (const auto& sibling : parent->subviews()) {
                if (sibling.get() == label || sibling->isHidden() || sibling->alpha() < 0.01 || !drawsSomething(*sibling))
                    continue;
                const Rect other = sibling->frame();
                if (other.maxX() <= frame.minX() || other.minX() >= frame.maxX() || other.minY() < frame.maxY() - kSlack)
                    continue;
                floor = std::min(floor, other.minY());
            }
            if (floor - frame.maxY() + kSlack >= lineHeight)
                findings_.push_back("text cut with \"…\" though its label could grow into the room below it: " + line(*label));
        }
    }

    // A date, a size or another fixed-form value cut with an ellipsis on its line: unlike a name, which
    // a list may cut short on purpose, such a value cut says nothing ("2026-12-30 15:4…").
    void checkCutValues() {
        for (const auto& shown : shown_) {
            const auto* label = dynamic_cast<const Label*>(shown.view);
            if (!label || area(shownText(shown)) <= 0 || foundAlready(*label)) continue;
            if (!isFixedFormValue(text(*label))) continue;
            const auto style = label->effectiveStyle();
            if (!truncates(style.lineBreakMode)) continue;
            auto one = style;
            one.numberOfLines = 1;
            const Rect bounds = label->bounds();
            const double lineHeight = measured(*label, one, {platform::kUnbounded, platform::kUnbounded}).height;
            // A value may wrap where its label takes more lines and has the room for them.
            if (style.numberOfLines != 1 && bounds.height() + kSlack >= 2 * lineHeight) continue;
            if (measured(*label, one, {platform::kUnbounded, platform::kUnbounded}).width > bounds.width() + kSlack)
                findings_.push_back("value cut with \"…\": " + line(*label));
        }
    }

    // Toasts: one at a time, and each whole inside the column that shows it (not reaching over the
    // divider into the next column, nor cut by the column holding it).
    void checkToasts() {
        std::vector<const Shown*> toasts;
        for (const auto& shown : shown_)
            if (platform::ui::ToastOverlay::isToast(*shown.view) && area(shown.visible) > 0) toasts.push_back(&shown);
        for (std::size_t i = 0; i < toasts.size(); ++i)
            for (std::size_t j = i + 1; j < toasts.size(); ++j)
                if (area(toasts[i]->visible.intersection(toasts[j]->visible)) >= kOverlapArea)
                    findings_.push_back("toast drawn over another toast: " + line(*toasts[i]->view) + " / " +
                                        line(*toasts[j]->view));
        for (const Shown* toast : toasts) {
            View& view = *toast->view;
            const auto window = view.window();
            if (!window) continue;
            const Rect whole = view.convertRectToView(view.bounds(), nullptr);
            if (!inset(toast->visible, kSlack).contains(whole.intersection(window->bounds()))) {
                findings_.push_back("toast cut by the view holding it: " + line(view));
                continue;
            }
            // A column: a screen's view as tall as most of the window and narrower than it.
            for (const auto& column : shown_) {
                const View& holder = *column.view;
                if (!holder.viewController() || holder.window() != window || view.isDescendantOfView(column.view))
                    continue;
                const Rect rect = holder.convertRectToView(holder.bounds(), nullptr).intersection(window->bounds());
                if (rect.width() + kSlack >= window->bounds().width() || rect.height() < 0.75 * window->bounds().height())
                    continue;
                if (area(rect.intersection(whole)) >= kOverlapArea && !inset(rect, kSlack).contains(whole)) {
                    findings_.push_back("toast reaching over the edge of a column: " + line(view) + " / " + line(holder));
                    break;
                }
            }
        }
    }

    // A picture drawn stretched: scaled to fill a frame of another shape than its own. Pictures made
    // to stretch (with cap insets) and thin strips (a line, a shade) are drawn to any shape.
    void checkStretchedPictures() {
        constexpr double kTolerance = 0.1;   // a tenth out of shape is not seen
        constexpr double kStrip = 4;         // points
        for (const auto& shown : shown_) {
            const auto* view = dynamic_cast<const platform::ui::ImageView*>(shown.view);
            if (!view || area(shown.visible) <= 0 || covered(shown, shown.visible)) continue;
            const platform::Image image = view->displayedImage();
            using platform::ui::ContentMode;
            if (image.isNull() || image.isResizable() ||
                (view->contentMode() != ContentMode::ScaleToFill && view->contentMode() != ContentMode::Redraw))
                continue;
            const Size size = image.size();
            const Rect b = view->bounds();
            if (size.width <= kStrip || size.height <= kStrip || b.width() <= kStrip || b.height() <= kStrip) continue;
            const double shape = (b.width() / b.height()) / (size.width / size.height);
            if (std::abs(std::log(shape)) > std::log(1 + kTolerance))
                findings_.push_back("picture stretched out of its shape: " + line(*view));
        }
    }

    // A button a person cannot tell what it does: no title, no picture and no accessibility label
    // (nor views of its own that show something).
    void checkUnlabelledButtons() {
        for (const auto& shown : shown_) {
            const auto* button = dynamic_cast<const platform::ui::Button*>(shown.view);
            if (!button || area(shown.visible) <= 0 || covered(shown, shown.visible) || !button->isUserInteractionEnabled() ||
                !button->currentTitle().empty() || !button->currentImage().isNull() ||
                !button->currentBackgroundImage().isNull() || !button->accessibilityLabel().empty())
                continue;
            const bool ownContent = std::any_of(button->subviews().begin(), button->subviews().end(), [&](const auto& sub) {
                return sub != button->titleLabel() && sub != button->imageView() && !sub->isHidden() && drawsSomething(*sub);
            });
            // A clear button on a text or a picture (over it, under it, or inside the label holding it)
            // takes the taps of what shows there, which says what it does.
            const bool overContent = std::any_of(shown_.begin(), shown_.end(), [&](const Shown& under) {
                if (under.view == shown.view) return false;
                const auto* label = dynamic_cast<const Label*>(under.view);
                const auto* image = dynamic_cast<const platform::ui::ImageView*>(under.view);
                const bool content = (label && !text(*label).empty()) || (image && !image->displayedImage().isNull());
                const Rect both = under.visible.intersection(shown.visible);
                return content && area(both) >= kOverlapArea && !covered(under, both);
            });
            if (!ownContent && !overContent) findings_.push_back("button with neither title, picture nor label: " + line(*button));
        }
    }

    // Text whose colour is too close to what is behind it, on the drawn pixels: among the pixels of
    // its text rectangle the one farthest from the commonest (the background) must stand out by 1.5:1,
    // unless the label's colour does (its text is then hidden by something drawn over it).
    void checkContrast() {
        constexpr double kLeastContrast = 1.5;
        std::vector<const Shown*> texts;
        for (const auto& shown : shown_) {
            const Rect rect = shownText(shown);
            const auto* label = dynamic_cast<const Label*>(shown.view);
            if (area(rect) < kOverlapArea || covered(shown, rect) || !label || foundAlready(*label) ||
                underBar(shown, rect) || shaded(shown, rect) || partlyCovered(shown, rect) || overPicture(shown, rect) ||
                masked(*label))
                continue;
            const std::string words = text(*label);
            if (words.find_first_not_of(" \t\n") == std::string::npos) continue;
            texts.push_back(&shown);
        }
        if (texts.empty()) return;
        const platform::Image screen = platform::ui::renderScreen();
        const double scale = platform::ui::Screen::main().scale();
        for (const Shown* shown : texts) {
            const Rect rect = shownText(*shown);
            const int x0 = std::max(0, static_cast<int>(std::floor(rect.minX() * scale)));
            const int y0 = std::max(0, static_cast<int>(std::floor(rect.minY() * scale)));
            const int x1 = std::min(screen.pixelWidth(), static_cast<int>(std::ceil(rect.maxX() * scale)));
            const int y1 = std::min(screen.pixelHeight(), static_cast<int>(std::ceil(rect.maxY() * scale)));
            if (x1 <= x0 || y1 <= y0) continue;
            // The pixels as runs of one colour: a text's box is mostly background.
            std::vector<std::pair<platform::Color, int>> runs;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const platform::Color c = screen.pixelColor(x, y);
                    if (!runs.empty() && runs.back().first == c)
                        ++runs.back().second;
                    else
                        runs.emplace_back(c, 1);
                }
            std::map<std::uint32_t, int> counts;
            for (const auto& [c, count] : runs) {
                const auto key = (static_cast<std::uint32_t>(c.red * 255) << 16) |
                                 (static_cast<std::uint32_t>(c.green * 255) << 8) | static_cast<std::uint32_t>(c.blue * 255);
                counts[key] += count;
            }
            const auto commonest = std::max_element(counts.begin(), counts.end(),
                                                    [](const auto& a, const auto& b) { return a.second < b.second; });
            const platform::Color background{((commonest->first >> 16) & 255) / 255.0, ((commonest->first >> 8) & 255) / 255.0,
                                             (commonest->first & 255) / 255.0, 1};
            // Text hidden by what is drawn over it shows no pixel of its own; its colour still tells
            // whether it would stand out.
            double best = 1;
            for (const auto& run : runs) best = std::max(best, contrast(run.first, background));
            const auto* label = static_cast<const Label*>(shown->view);
            const platform::Color own = label->effectiveStyle().color;
            if (best < kLeastContrast && (own.alpha < 0.1 || contrast(own, background) < kLeastContrast)) findings_.push_back("text hard to see against what is behind it: " + line(*shown->view));
        }
    }

    // A text whose label shrinks its font to fit below a size that can be read.
    void checkShrunkTexts() {
        constexpr double kLeastReadable = 9;   // points
        for (const auto& shown : shown_) {
            const auto* label = dynamic_cast<const Label*>(shown.view);
            if (!label || text(*label).empty() || area(shownText(shown)) <= 0) continue;
            const double size = label->effectiveStyle().font.pointSize();
            if (size < label->font().pointSize() && size < kLeastReadable)
                findings_.push_back("text shrunk to an unreadable size: " + line(*label));
        }
    }

    // Whether one of the platform's bars, painted after the view, lies over the rectangle.
    bool underBar(const Shown& shown, const Rect& rect) const {
        return std::any_of(shown_.begin(), shown_.end(), [&](const Shown& bar) {
            return bar.order > shown.order && isPaintedBar(*bar.view) && !shown.view->isDescendantOfView(bar.view) &&
                   area(bar.visible.intersection(rect)) > 0;
        });
    }

    // Whether opaque views painted after the view cover some of the rectangle (the text shows in part).
    bool partlyCovered(const Shown& shown, const Rect& rect) const {
        return std::any_of(shown_.begin(), shown_.end(), [&](const Shown& other) {
            return other.order > shown.order && isOpaqueCover(*other.view) && !other.view->isDescendantOfView(shown.view) &&
                   area(other.visible.intersection(rect)) >= kOverlapArea;
        });
    }

    // Whether a layer mask cuts what the view draws (the text may lie outside the mask's shape).
    static bool masked(const View& view) {
        if (view.layer()->mask()) return true;
        for (auto up = view.superview(); up; up = up->superview())
            if (up->layer()->mask()) return true;
        return false;
    }

    // Whether the text lies on a picture's place (an image view behind it, a sibling): a caption on a
    // photo is judged by the photo, which a placeholder stands in for until it comes.
    bool overPicture(const Shown& shown, const Rect& rect) const {
        const auto parent = shown.view->superview();
        return parent && std::any_of(shown_.begin(), shown_.end(), [&](const Shown& other) {
                   return other.order < shown.order && other.view->superview() == parent &&
                          dynamic_cast<const platform::ui::ImageView*>(other.view) && other.visible.contains(rect);
               });
    }

    // Whether a shade (a half-clear view over the screen while a dialog shows) dims the rectangle.
    bool shaded(const Shown& shown, const Rect& rect) const {
        return std::any_of(shown_.begin(), shown_.end(), [&](const Shown& shade) {
            const double alpha = shade.view->layer()->backgroundColor().alpha;
            return shade.order > shown.order && alpha >= 0.2 && alpha < 0.95 &&
                   !shown.view->isDescendantOfView(shade.view) && shade.visible.contains(rect);
        });
    }

    // Whether a finding names the view already (a text under a bar or without width is faint too).
    bool foundAlready(const View& view) {
        const std::string named = line(view);
        return std::any_of(findings_.begin(), findings_.end(),
                           [&](const std::string& finding) { return finding.find(named) != std::string::npos; });
    }

    platform::ui::UIDriver driver_;
    std::vector<Shown> shown_;
    std::vector<std::string> findings_;
};

}  // namespace

std::vector<std::string> auditScreen() { return Audit().run(); }

Command auditCommand() {
    return {"audit", [](const std::string&) {
                settleScreen();   // a menu fading in is judged once it stands
                const auto findings = auditScreen();
                for (const auto& finding : findings) std::cout << "audit: " << finding << "\n";
                if (findings.empty()) std::cout << "audit: clean\n";
            }};
}

}  // namespace host
