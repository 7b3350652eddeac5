/*
 * Walks a window's view tree depth first, carrying down the rectangle in which views can still
 * show, and turns visible views into lines of text. The screen outline runs that walk over the
 * application's windows with a visitor that indents by depth and appends; the single-line form
 * uses the same formatter, so the two agree. Texts are escaped on the way, so a line break inside
 * one can't split a line.
 */
#include "platform/ui/outline.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <typeinfo>

#include "platform/ui/application.h"
#include "platform/ui/main_thread.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_provider.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

// `area`: where the view can show, in the window's coordinates.
bool walk(View& view, const Rect& area, int depth, const std::function<bool(const VisibleView&)>& visit) {
    // Ends the whole branch; true means go on with the siblings. Alpha is tested view by view, not
    // multiplied down, so a 0.05 view inside another 0.05 view still counts.
    if (view.isHidden() || view.alpha() < 0.01) return true;
    const Rect shown = view.convertRectToView(view.bounds(), nullptr).intersection(area);
    const bool visible = !shown.isEmpty();
    if (visible && !visit({view, shown, depth})) return false;
    // Without clipping, subviews may reach into the area although this view doesn't; they are
    // walked at the same depth, as their parent got no line.
    if (view.clipsToBounds() && !visible) return true;
    const Rect inner = view.clipsToBounds() ? shown : area;
    // The count is read again each round, so a visitor that removes views ends the loop early
    // instead of running it past the end.
    for (std::size_t i = 0; i < view.subviews().size(); ++i) {
        const auto subview = view.subviews()[i];   // kept: a visitor may change the tree
        if (!walk(*subview, inner, visible ? depth + 1 : depth, visit)) return false;
    }
    return true;
}

void appendEscaped(std::string& out, std::string_view text) {
    for (const char ch : text) {
        switch (ch) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += ch;
        }
    }
}

void appendLine(std::string& out, const View& view) {
    out += viewKind(view);
    out += ' ';
    out += toString(view.frame());
    const auto* provider = dynamic_cast<const TextProvider*>(&view);
    if (provider) {
        if (const std::string text = provider->displayedText(); !text.empty()) {
            out += " \"";
            appendEscaped(out, text);
            out += '"';
        }
    }
    if (!view.accessibilityLabel().empty()) {
        out += " [";
        appendEscaped(out, view.accessibilityLabel());
        out += ']';
    }
    if (provider) {
        if (const std::string state = provider->displayedState(); !state.empty()) {
            out += " (";
            appendEscaped(out, state);
            out += ')';
        }
    }
}

}  // namespace

bool forEachVisibleView(Window& window, const std::function<bool(const VisibleView&)>& visit) {
    CV_ASSERT_MAIN_THREAD();
    const Rect screen = Screen::main().bounds();
    // Two opposite corners are converted, then ordered with min and abs, so the area keeps
    // positive sizes if the conversion swaps them.
    const Point a = window.convertPointFromScreen(screen.origin);
    const Point b = window.convertPointFromScreen({screen.maxX(), screen.maxY()});
    const Rect area(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    return walk(window, area, 0, visit);
}

std::string viewKind(const View& view) {
    if (const std::string_view name = view.className(); name != Object::kRootClassName) return std::string(name);
    const char* mangled = typeid(view).name();
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                                &std::free);
    const std::string_view full = status == 0 && demangled ? demangled.get() : mangled;
    // The last name of the qualified one, template arguments kept whole.
    const std::size_t colons = full.rfind("::", full.find('<'));
    // With "a::Box<b::C>" the search back starts at the '<', finds the first "::" and gives
    // "Box<b::C>"; from the end it would give "C>".
    return std::string(colons == std::string_view::npos ? full : full.substr(colons + 2));
}

std::string outlineLine(const View& view) {
    std::string out;
    appendLine(out, view);
    return out;
}

std::string outlineScreen() {
    CV_ASSERT_MAIN_THREAD();
    std::string out;
    for (const auto& window : Application::instance().windows())
        forEachVisibleView(*window, [&out](const VisibleView& visible) {
            out.append(static_cast<std::size_t>(2 * visible.depth), ' ');
            appendLine(out, visible.view);
            out += '\n';
            return true;
        });
    return out;
}

}  // namespace platform::ui
