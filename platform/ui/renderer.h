// The renderer: layer trees drawn with cairo as the screen shows them. Each layer gets its shadow,
// background colour, contents image (placed by its gravity), its own drawing (a view's draw()),
// its sublayers and its border, rounded by its corner radius, clipped when it masks to bounds, cut
// by its mask and faded by its opacity, placed by its position, anchor point and transform; all at
// the values its animations show at the clock's current time. Main thread only.
#pragma once

namespace platform {
class GraphicsContext;
class Image;
}  // namespace platform

namespace platform::ui {

class Layer;
class Window;

// Draws the layer and its sublayers into the context in the layer's own coordinates (a point of its
// bounds lands on the same point of the context), leaving out the layer's own position, transform
// and hidden flag.
void renderLayerInContext(Layer& layer, GraphicsContext& context);

// The screen: the shown windows, back to front, over black, at the screen's scale: an image of the
// device's pixel size (640×1136 for the "phone" class in portrait).
Image renderScreen();

// A window's tree alone (shown or not): its bounds at the screen's scale.
Image renderWindow(Window& window);

}  // namespace platform::ui
