// The text outline of what the screen shows, for the terminal and the tests: one line per visible
// view, indented two spaces under the nearest visible view above it,
//   Kind {{x, y}, {w, h}} "text" [label] (state)
// with the view's kind, its frame (in its superview's coordinates), the text and state it shows as
// a TextProvider and its accessibility label; parts a view lacks are left out. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/graphics/geometry.h"

namespace platform::ui {

class View;
class Window;

// A view the screen shows.
struct VisibleView {
    View& view;
    // The part of its bounds left showing by the window and the clipping views around it, in the
    // window's coordinates; never empty.
    Rect visibleRect;
    // The number of visible views above it.
    int depth;
};

// Calls `visit` for the visible views of the window, the window first and each view before its
// subviews (back to front), until `visit` returns false. A view is visible when it is not hidden,
// has an alpha of at least 0.01 and some of its bounds lies on the screen outside what clipping
// views around it cut off; a view outside that area may still have visible subviews, unless it
// clips them. Returns false when `visit` stopped the walk.
bool forEachVisibleView(Window& window, const std::function<bool(const VisibleView&)>& visit);

// The kind the outline shows for a view: its registered class name ("UIView"), or its C++ class
// name without namespaces when it has none.
std::string viewKind(const View& view);

// The view's line of the outline, without indentation or newline.
std::string outlineLine(const View& view);

// The shown windows, back to front; each line ends with a newline.
std::string outlineScreen();

}  // namespace platform::ui
