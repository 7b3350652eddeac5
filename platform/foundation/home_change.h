// Within the foundation: stores kept under the sandbox home hear of another home before it takes the
// place of the one in use (Sandbox::setHome calls them, outside its lock, on the setting thread).
#pragma once

#include <functional>

namespace platform::home_change {

void observe(std::function<void()> willChange);
// Called by Sandbox::setHome.
void willChange();

}  // namespace platform::home_change
