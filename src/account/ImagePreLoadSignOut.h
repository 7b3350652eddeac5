// What sign-out does to the list thumbnail loaders: installed at start by the photo services, which
// own the loaders (none installed: there is nothing to stop).
#pragma once

#include <functional>

namespace image_preload_signout {
void setClearAll(std::function<void()> work);
// Stops and drops every loader.
void clearAll();
}  // namespace image_preload_signout
