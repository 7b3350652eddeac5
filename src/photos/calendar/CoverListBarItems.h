// The back and close items of the month calendar and the year overview: a custom button with one
// image per state in a 40 × 40 bar item, sending its action on touch up inside.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform::ui {
class BarButtonItem;
class Button;
}  // namespace platform::ui

// Sized to fit, without highlight or disabled image adjustment; labelled with its image's name.
std::shared_ptr<platform::ui::Button> coverListTopToolButton(const std::string& imageName,
                                                            const std::string& clickBgImageName,
                                                            std::function<void()> action);
// The button 40 × 15, centred in a 40 × 40 item.
std::shared_ptr<platform::ui::BarButtonItem> coverListBarItem(const std::shared_ptr<platform::ui::Button>& button);
