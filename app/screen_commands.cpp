#include "app/screen_commands.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/graphics/image.h"
#include "platform/media/player_view.h"
#include "platform/ui/application.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/driver.h"
#include "platform/ui/layer.h"
#include "platform/ui/index_path.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/network_activity.h"
#include "platform/ui/responder.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_provider.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "backup/screens/GuidePageBackUpViewController.h"
#include "files/screens/SortMenuViewController.h"
#include "shell/LeftMaskViewController.h"
#include "shell/base/RightMaskBaseViewController.h"
#include "kesto/KestoActionSheet.h"
#include "settings/screens/AdvisoryViewCtr.h"
#include "settings/screens/HelpManager.h"

namespace host {
namespace {

using platform::ui::NavigationBar;
using platform::ui::UIDriver;
using platform::ui::View;

UIDriver& driver() {
    static UIDriver ui;
    return ui;
}

std::optional<std::int64_t> number(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The driver's own prefix is noise at the prompt.
std::string reason(const std::exception& error) {
    std::string text = error.what();
    constexpr std::string_view prefix = "UIDriver: ";
    return text.starts_with(prefix) ? text.substr(prefix.size()) : text;
}

// Whether a touch at the middle of the view reaches it (or a view inside or around it): views
// under a sheet, an alert or another screen do not take touches.
bool takesTouches(View& view) {
    const auto window = view.window();
    if (!window) return false;
    const auto bounds = view.bounds();
    const auto at = window->convertPointToScreen(view.convertPointToView(bounds.center(), nullptr));
    const auto hit = platform::ui::Application::instance().hitTest(at);
    return hit && (hit->isDescendantOfView(&view) || view.isDescendantOfView(hit.get()));
}

// The views showing the text or with the label as a person counts them: a view inside another of
// them (a button's own title label) is that view; those a touch reaches first, as a person sees
// them; each in reading order.
std::vector<std::shared_ptr<View>> choices(const std::string& name) {
    auto found = driver().views(name);
    std::vector<std::shared_ptr<View>> apart;
    for (const auto& view : found) {
        bool inside = false;
        for (auto up = view->superview(); up && !inside; up = up->superview())
            inside = std::find(found.begin(), found.end(), up) != found.end();
        if (!inside) apart.push_back(view);
    }
    inReadingOrder(apart);
    std::stable_partition(apart.begin(), apart.end(), [](const std::shared_ptr<View>& view) { return takesTouches(*view); });
    return apart;
}

// The view a command names: "TEXT|LABEL", the first of several as choices() counts them,
// "TEXT|LABEL #N" for the Nth, or "TEXT|LABEL beside TEXT" for the one beside a text (a row's
// button beside the row's name); null, with the reason printed, when none.
std::shared_ptr<View> named(const std::string& name) {
    if (name.empty()) {
        std::cout << "name a view by the text it shows or its label\n";
        return nullptr;
    }
    auto found = choices(name);
    if (!found.empty()) {
        if (found.size() > 1)
            std::cout << found.size() << " views show \"" << name << "\": the first is taken (add #N for another)\n";
        // Within the view taken, the first the screen lists (a button's title label before the
        // button) is acted on and named.
        for (const auto& view : driver().views(name))
            if (view == found.front() || view->isDescendantOfView(found.front().get())) return view;
        return found.front();
    }
    static const std::regex beside("(.*\\S)\\s+beside\\s+(\\S.*)");
    static const std::regex indexed("(.*\\S)\\s+#(\\d+)");
    std::smatch match;
    if (std::regex_match(name, match, beside)) {
        // The one nearest the text a person reads beside it: the fewest steps up to a view that
        // also holds the text (a row's button beside the row's name).
        const std::string text = match[2];
        const auto texts = driver().views(text);
        std::shared_ptr<View> nearest;
        int fewest = 0;
        for (const auto& view : choices(match[1])) {
            int steps = 0;
            for (auto up = view->superview(); up; up = up->superview(), ++steps) {
                const bool holds = std::any_of(texts.begin(), texts.end(), [&](const std::shared_ptr<View>& shown) {
                    return shown != view && shown->isDescendantOfView(up.get());
                });
                if (!holds) continue;
                if (!nearest || steps < fewest) {
                    nearest = view;
                    fewest = steps;
                }
                break;
            }
        }
        if (nearest) return nearest;
        std::cout << "nothing on the screen shows \"" << std::string(match[1]) << "\" beside \"" << text << "\"\n";
        return nullptr;
    }
    if (std::regex_match(name, match, indexed)) {
        const std::string base = match[1];
        found = choices(base);
        const auto index = number(match[2].str());
        if (index && *index >= 1 && static_cast<std::size_t>(*index) <= found.size()) return found[*index - 1];
        if (!found.empty()) {
            std::cout << "only " << found.size() << " view(s) show \"" << base << "\"\n";
            return nullptr;
        }
    }
    std::cout << "nothing on the screen shows \"" << name << "\"\n";
    return nullptr;
}

// Where on the screen a person last acted (the middle of the view touched); none before.
std::optional<platform::Point>& lastActedAt() {
    static std::optional<platform::Point> at;
    return at;
}

// The view's frame on the screen.
platform::Rect onScreen(const View& view) {
    const auto window = view.window();
    const auto bounds = view.bounds();
    const auto origin = view.convertPointToView(bounds.origin, nullptr);
    const auto corner = view.convertPointToView({bounds.maxX(), bounds.maxY()}, nullptr);
    const auto a = window ? window->convertPointToScreen(origin) : origin;
    const auto b = window ? window->convertPointToScreen(corner) : corner;
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

// The view a touch at the middle of the screen reaches.
std::shared_ptr<View> middleOfScreen() {
    const auto bounds = platform::ui::Screen::main().bounds();
    auto hit = platform::ui::Application::instance().hitTest(bounds.center());
    if (!hit) std::cout << "nothing on the screen takes touches at its middle\n";
    return hit;
}

// Runs a driver step on the view and prints "<done>: <its outline line>", taken before the step,
// which may take the view off the screen.
template <class Step>
void act(const char* done, const std::shared_ptr<View>& view, Step step) {
    if (!view) return;
    notePersonActedOn(*view);
    const std::string line = driver().outlineLine(*view);
    try {
        step(*view);
        std::cout << done << ": " << line << "\n";
    } catch (const std::exception& error) {
        std::cout << "nothing done: " << reason(error) << "\n";
    }
}

std::optional<UIDriver::Direction> direction(const std::string& word) {
    if (word == "left") return UIDriver::Direction::Left;
    if (word == "right") return UIDriver::Direction::Right;
    if (word == "up") return UIDriver::Direction::Up;
    if (word == "down") return UIDriver::Direction::Down;
    return std::nullopt;
}

// Whether a view of the screen still slides, fades or moves: an animation of at most `longest`
// seconds runs on its layer (a transition takes at most a second), or, with `scrolls`, a scroll view
// still decelerates. Longer animations (a spinner) are part of the screen as it stands.
bool animating(const View& view, double longest = 1, bool scrolls = false) {
    const auto& layer = view.layer();
    for (const auto& key : layer->animationKeys())
        if (const auto animation = layer->animationForKey(key);
            animation && animation->removedOnCompletion && animation->activeDuration() <= longest)
            return true;
    if (const auto* scroll = dynamic_cast<const platform::ui::ScrollView*>(&view);
        scrolls && scroll && (scroll->isDecelerating() || scroll->isDragging()))
        return true;
    for (const auto& subview : view.subviews())
        if (animating(*subview, longest, scrolls)) return true;
    return false;
}

// Runs the app until the running animations have ended and the steps due by then have run (at most
// kSettleSeconds), so that what `show` prints and `render` draws is the screen a person sees once
// it stands still: a transition's end (the old screen taken away) is a timer due as its slide ends,
// which a crowded machine may reach only after the slide's last step. A step due within
// kStepSeconds counts as due.
void settle() {
    constexpr double kSettleSeconds = 2, kStepSeconds = 0.05;
    platform::RunLoop::main().runUntil(
        [] {
            for (const auto& window : platform::ui::Application::instance().windows())
                if (animating(*window)) return false;
            return platform::RunLoop::nextOneShotDeadline() >
                   platform::Clock::current().monotonicNanos() + platform::Clock::toNanos(kStepSeconds);
        },
        kSettleSeconds);
}

// The screen drawn once every video on it shows the picture of its player's time (waiting at most
// kSettleSeconds): a video's picture is decoded off the main thread once drawing asks for it, so a
// drawing made meanwhile shows the one before, or none. The screen is drawn again once the
// decoding has caught up, until a drawing shows the pictures it asked for.
platform::Image screenWithVideoPictures() {
    // Only a hang runs out this limit: a crowded machine can take seconds to decode one picture.
    constexpr double kSettleSeconds = 60, kPollSeconds = 0.01;
    const auto players = [] {
        std::vector<std::shared_ptr<const platform::PlayerLayerView>> found;
        for (const auto& view : driver().findAll([](const View& v) {
                 return dynamic_cast<const platform::PlayerLayerView*>(&v) != nullptr;
             }))
            found.push_back(std::static_pointer_cast<const platform::PlayerLayerView>(view));
        return found;
    };
    // A drawn picture that is not the current one waits for its decoding to catch up.
    const auto decoding = [](const platform::PlayerLayerView& view) {
        const auto& player = view.player();
        return !view.showsCurrentPicture() && player && player->currentItem() &&
               !player->currentItem()->isVideoFrameSettled();
    };
    const auto deadline = platform::Clock::later(platform::Clock::current().monotonicNanos(), kSettleSeconds);
    for (;;) {
        auto image = driver().screenshot();
        const auto shown = players();
        if (std::all_of(shown.begin(), shown.end(), [](const auto& view) { return view->showsCurrentPicture(); }) ||
            platform::Clock::current().monotonicNanos() >= deadline)
            return image;
        // The decoder tells the main loop of a new picture, not of having caught up without one:
        // checked every few milliseconds as well.
        while (std::any_of(shown.begin(), shown.end(), [&](const auto& view) { return decoding(*view); }) &&
               platform::Clock::current().monotonicNanos() < deadline)
            platform::RunLoop::main().runUntil(
                [&] { return std::none_of(shown.begin(), shown.end(), [&](const auto& view) { return decoding(*view); }); },
                kPollSeconds);
    }
}

void render(const std::string& file) {
    if (file.empty()) {
        std::cout << "usage: render FILE\n";
        return;
    }
    settle();
    const auto image = screenWithVideoPictures();
    if (!image.writePNG(file)) {
        std::cout << "cannot write " << file << "\n";
        return;
    }
    std::error_code error;
    const auto where = std::filesystem::absolute(file, error);
    std::cout << "rendered the screen to " << (error ? file : where.string()) << ": " << image.pixelWidth() << " x "
              << image.pixelHeight() << " pixels, " << std::filesystem::file_size(file, error) << " bytes\n";
}

void type(const std::string& text) {
    if (text.empty()) {
        std::cout << "usage: type TEXT\n";
        return;
    }
    try {
        driver().typeText(text);
        const auto first = std::dynamic_pointer_cast<View>(platform::ui::Responder::firstResponder());
        std::cout << "typed into: " << (first ? driver().outlineLine(*first) : std::string("(the first responder)"))
                  << "\n";
    } catch (const std::exception& error) {
        std::cout << "nothing typed: " << reason(error) << " (tap a text field first)\n";
    }
}

// The keyboard's return key (search, done, next) in the field being edited.
void pressReturn() {
    const auto first = std::dynamic_pointer_cast<View>(platform::ui::Responder::firstResponder());
    if (!first) {
        std::cout << "no return key: no field is being edited (tap one first)\n";
        return;
    }
    const std::string line = driver().outlineLine(*first);
    try {
        driver().pressReturn();
    } catch (const std::exception& error) {
        std::cout << "no return key: " << reason(error) << "\n";
        return;
    }
    platform::RunLoop::main().runUntilIdle();
    std::cout << "pressed return in: " << line << "\n";
}

// Empties the field being edited, as its clear button does.
void clear() {
    const auto field = std::dynamic_pointer_cast<platform::ui::TextField>(platform::ui::Responder::firstResponder());
    if (!field) {
        std::cout << "nothing cleared: no text field is being edited (tap one first)\n";
        return;
    }
    field->clearText();
    platform::RunLoop::main().runUntilIdle();
    std::cout << "cleared: " << driver().outlineLine(*field) << "\n";
}

void swipe(const std::string& argument) {
    std::istringstream words(argument);
    std::string word, name;
    words >> word;
    std::getline(words >> std::ws, name);
    const auto toward = direction(word);
    if (!toward) {
        std::cout << "usage: swipe left|right|up|down [TEXT|LABEL]\n";
        return;
    }
    act(("swiped " + word).c_str(), name.empty() ? middleOfScreen() : named(name),
        [&](View& view) { driver().swipe(view, *toward); });
}

void drag(const std::string& argument) {
    std::istringstream words(argument);
    std::string dx, dy, name;
    words >> dx >> dy;
    std::getline(words >> std::ws, name);
    const auto x = number(dx), y = number(dy);
    if (!x || !y) {
        std::cout << "usage: drag DX DY [TEXT|LABEL]\n";
        return;
    }
    act(("dragged by " + dx + ", " + dy).c_str(), name.empty() ? middleOfScreen() : named(name), [&](View& view) {
        driver().drag(view, {static_cast<double>(*x), static_cast<double>(*y)});
    });
}

// The first button at or under the view, or null.
std::shared_ptr<View> firstButton(const std::shared_ptr<View>& view) {
    if (dynamic_cast<const platform::ui::Button*>(view.get())) return view;
    for (const auto& subview : view->subviews())
        if (auto button = firstButton(subview)) return button;
    return nullptr;
}

// Whether the driver finds the view on the screen (in a window, not hidden, not clipped away).
bool onTheScreen(const std::shared_ptr<View>& view) {
    const View* wanted = view.get();
    return view && !driver().findAll([wanted](const View& v) { return &v == wanted; }).empty();
}

// A pushed screen whose own left items take the place of the bar's back button goes back through
// the first of them (after any spaces) when it is an image or "返回", as a person would tap it; a
// screen with nothing below it (a popover's first screen) only through a "返回" that closes it.
std::shared_ptr<View> ownBackItem(const NavigationBar& bar) {
    const auto top = bar.topItem();
    if (!top || (bar.backItem() && top->hidesBackButton())) return nullptr;
    const bool first = !bar.backItem();
    for (const auto& item : top->leftBarButtonItems()) {
        if (!item || item->isFixedSpace() || item->isFlexibleSpace()) continue;
        const auto view = bar.viewForItem(*item);
        if (!view) break;
        auto button = firstButton(view);
        if (!button) button = view;
        // A titled item ("全选", "取消", ...) is an action of the screen, not its way back.
        const auto titled = std::dynamic_pointer_cast<platform::ui::Button>(button);
        if (titled && !titled->currentTitle().empty() && titled->currentTitle() != "返回") break;
        if (first && !(titled && titled->currentTitle() == "返回")) break;
        if (onTheScreen(button)) return button;
        break;
    }
    return nullptr;
}

// A screen whose bar has a close item ("关闭") and no back item is left through that item.
std::shared_ptr<View> closeItem(const NavigationBar& bar) {
    const auto top = bar.topItem();
    if (!top) return nullptr;
    for (const auto* items : {&top->leftBarButtonItems(), &top->rightBarButtonItems()})
        for (const auto& item : *items) {
            const auto view = item ? bar.viewForItem(*item) : nullptr;
            if (!view) continue;
            auto button = firstButton(view);
            if (!button) button = view;
            const auto titled = std::dynamic_pointer_cast<platform::ui::Button>(button);
            if ((titled && titled->currentTitle() == "关闭") || button->accessibilityLabel() == "关闭") return button;
        }
    return nullptr;
}

// The bar's way back: its back button, the pushed screen's own back item, or its close item.
std::shared_ptr<View> wayBack(NavigationBar& bar) {
    if (auto button = bar.backButton(); onTheScreen(button)) return button;
    if (auto item = ownBackItem(bar)) return item;
    return closeItem(bar);
}

// Goes back in the column a person last acted in when its bar has a way back (on a tablet the file
// and the detail column each have their own), else through the first bar that has one.
void back() {
    std::shared_ptr<View> button, column;
    for (const auto& found : driver().findAll([](const View& view) { return dynamic_cast<const NavigationBar*>(&view) != nullptr; })) {
        auto way = wayBack(static_cast<NavigationBar&>(*found));
        if (!way) continue;
        // A way a touch reaches before one under a popover's shade.
        if (!button || (!takesTouches(*button) && takesTouches(*way))) button = way;
        // The bar's column: the navigation screen's view it tops. Of columns over each other the top one.
        const auto screen = found->superview();
        if (lastActedAt() && screen && onScreen(*screen).contains(*lastActedAt()) && takesTouches(*way)) column = way;
    }
    if (column) button = column;
    if (!button) {
        std::cout << "no navigation bar shows a back button\n";
        return;
    }
    act("went back", button, [](View& view) { driver().tap(view); });
}

// Whether the view, or a view inside it, shows the text.
bool shows(const View& view, const std::string& text) {
    if (const auto* provider = dynamic_cast<const platform::ui::TextProvider*>(&view);
        provider && provider->displayedText() == text)
        return true;
    for (const auto& subview : view.subviews())
        if (shows(*subview, text)) return true;
    return false;
}

// "scroll ROW" or "scroll SECTION ROW" (counted from 0), or "scroll TEXT": the first table on the
// screen scrolls until that row is in view, or the first table with a row showing the text until
// that row is.
void scroll(const std::string& argument) {
    auto& ui = driver();
    const auto tables = ui.findAll([](const View& view) { return dynamic_cast<const platform::ui::TableView*>(&view); });
    if (tables.empty()) {
        std::cout << "no table on the screen\n";
        return;
    }
    auto& table = static_cast<platform::ui::TableView&>(*tables.front());
    std::istringstream words(argument);
    std::string first, second, rest;
    words >> first >> second;
    std::getline(words >> std::ws, rest);
    const auto a = number(first), b = number(second);
    std::shared_ptr<platform::ui::TableViewCell> cell;
    try {
        if (a && (second.empty() || (b && rest.empty()))) {
            cell = ui.scrollToRow(table, b ? platform::ui::IndexPath{*a, *b} : platform::ui::IndexPath{0, *a});
        } else if (!argument.empty()) {
            // The first table, then the others (a popover's table over a column's).
            for (const auto& view : tables) {
                auto& each = static_cast<platform::ui::TableView&>(*view);
                for (std::int64_t section = 0; !cell && section < each.numberOfSections(); ++section)
                    for (std::int64_t row = 0; !cell && row < each.numberOfRowsInSection(section); ++row) {
                        auto shown = ui.scrollToRow(each, {section, row});
                        if (shown && shows(*shown, argument)) cell = std::move(shown);
                    }
                if (cell) break;
            }
            if (!cell) {
                std::cout << "no row of the table shows \"" << argument << "\"\n";
                return;
            }
        } else {
            std::cout << "usage: scroll ROW | scroll SECTION ROW | scroll TEXT\n";
            return;
        }
    } catch (const std::exception& error) {
        std::cout << "cannot scroll: " << reason(error) << "\n";
        return;
    }
    std::cout << "scrolled to: " << (cell ? ui.outlineLine(*cell) : std::string("(the row shows no cell)")) << "\n";
}

template <class Box>
std::string buttonsOf(const Box& box) {
    std::string titles;
    for (std::int64_t i = 0; i < box.numberOfButtons(); ++i)
        titles += (i ? ", \"" : "\"") + box.buttonTitleAtIndex(i) + "\"";
    return titles;
}

}  // namespace

std::optional<FirstRunPage> firstRunPageShown() {
    if (HelpManager::instance().isHelpActive()) return FirstRunPage{"the guide page", "立即体验"};
    if (advisoryModel::instance().isAdvisoryActivity())
        return FirstRunPage{"the service terms \"服务条款\"", "同意并继续"};
    return std::nullopt;
}

void sayInTheWay(const FirstRunPage& page, const char* outcome) {
    std::cout << "in the way: " << page.name << " (\"" << page.leave << "\")\n"
              << outcome << ": leave it first (tap " << page.leave << ")\n";
}

std::optional<FirstRunPage> photoBackupGuideShown() {
    const auto guide = driver().findAll([](const View& v) {
        const auto owner = v.viewController();
        return owner && dynamic_cast<const GuidePageBackUpViewController*>(owner.get()) && v.window();
    });
    if (guide.empty()) return std::nullopt;
    return FirstRunPage{"the photo backup guide", "进入云盘"};
}

bool inTheWay(std::string& argument) {
    std::istringstream words(argument);
    std::string word, rest;
    bool dismiss = false;
    while (words >> word) {
        if (word == "--dismiss")
            dismiss = true;
        else
            rest += (rest.empty() ? "" : " ") + word;
    }
    argument = rest;
    if (const auto page = firstRunPageShown()) {
        sayInTheWay(*page, "nothing opened");
        return true;
    }
    std::vector<std::shared_ptr<platform::ui::ActionSheet>> sheets;
    for (const auto& view : driver().findAll([](const View& v) { return dynamic_cast<const platform::ui::ActionSheet*>(&v); }))
        sheets.push_back(std::static_pointer_cast<platform::ui::ActionSheet>(view));
    // The kit's sheets are views of their own, with rows for buttons and a cancel button below.
    std::vector<std::shared_ptr<KestoActionSheet>> kitSheets;
    for (const auto& view : driver().findAll([](const View& v) { return dynamic_cast<const KestoActionSheet*>(&v); }))
        kitSheets.push_back(std::static_pointer_cast<KestoActionSheet>(view));
    const auto alerts = platform::ui::AlertView::visibleAlerts();
    if (alerts.empty() && sheets.empty() && kitSheets.empty()) return false;
    for (const auto& alert : alerts) {
        std::cout << (dismiss ? "closed" : "in the way") << ": the alert \"" << (alert->message().empty() ? alert->title() : alert->message()) << "\" ("
                  << buttonsOf(*alert) << ")\n";
        if (dismiss) alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
    }
    for (const auto& sheet : sheets) {
        std::cout << (dismiss ? "closed" : "in the way") << ": an action sheet (" << buttonsOf(*sheet) << ")\n";
        if (dismiss) sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
    }
    for (const auto& sheet : kitSheets) {
        std::cout << (dismiss ? "closed" : "in the way") << ": the sheet";
        if (const auto& note = sheet->noteTitleLabel(); note && !note->text().empty()) std::cout << " \"" << note->text() << "\"";
        std::string titles;
        for (const auto& title : sheet->tableTitleArray()) titles += (titles.empty() ? "\"" : ", \"") + title + "\"";
        if (const auto& cancel = sheet->cancelBtn())
            titles += (titles.empty() ? "\"" : ", \"") + cancel->currentTitle() + "\"";
        std::cout << " (" << titles << ")\n";
        if (dismiss) {
            if (const auto& cancel = sheet->cancelBtn())
                cancel->sendActionsForControlEvents(platform::ui::ControlEvents::TouchUpInside);
            else
                sheet->dismissWithAnimate(false);
        }
    }
    if (!dismiss) {
        std::cout << "nothing opened: answer it first, or add --dismiss to close it\n";
        return true;
    }
    settle();
    return false;
}

bool menuInTheWay(bool dismiss) {
    std::vector<std::shared_ptr<MaskLayerInfoViewController>> menus;
    for (const auto& view : driver().findAll([](const platform::ui::View& v) {
             const auto* owner = dynamic_cast<const MaskLayerInfoViewController*>(v.viewController().get());
             return owner && owner->viewIfLoaded().get() == &v && v.window() && !v.isHidden() &&
                    (dynamic_cast<const LeftMaskViewController*>(owner) || dynamic_cast<const SortMenuViewController*>(owner) ||
                     dynamic_cast<const RightMaskBaseViewController*>(owner));
         }))
        if (auto menu = std::dynamic_pointer_cast<MaskLayerInfoViewController>(view->viewController()))
            menus.push_back(std::move(menu));
    for (const auto& menu : menus) {
        std::cout << (dismiss ? "closed" : "in the way") << ": the menu " << menu->className() << " over a mask\n";
        if (dismiss) menu->clickMask();
    }
    if (menus.empty()) return false;
    if (!dismiss) {
        std::cout << "nothing opened: close it first, or add --dismiss to close it\n";
        return true;
    }
    settle();
    return false;
}

void settleScreen() { settle(); }

bool screenInMotion() {
    // A message shown for a while (a status bar flip, a toast's fade) ends within a few seconds.
    constexpr double kMessageSeconds = 5;
    for (const auto& window : platform::ui::Application::instance().windows())
        if (animating(*window, kMessageSeconds, true)) return true;
    return false;
}

// Whether an activity indicator in the tree animates outside hidden views: a walk without geometry,
// so that the visible ones are looked for only when there is one.
bool anySpinnerAnimates(const View& view) {
    if (view.isHidden() || view.alpha() < 0.01) return false;   // as the driver's walk skips them
    if (const auto* indicator = dynamic_cast<const platform::ui::ActivityIndicatorView*>(&view);
        indicator && indicator->isAnimating())
        return true;
    for (const auto& subview : view.subviews())
        if (anySpinnerAnimates(*subview)) return true;
    return false;
}

std::optional<std::string> spinnerShown() {
    const auto windows = platform::ui::Application::instance().windows();
    if (std::any_of(windows.begin(), windows.end(), [](const auto& window) { return anySpinnerAnimates(*window); })) {
        // On screen as the driver sees it: in a window, not hidden, not clipped away.
        const auto spinning = driver().findAll([](const View& view) {
            const auto* indicator = dynamic_cast<const platform::ui::ActivityIndicatorView*>(&view);
            return indicator && indicator->isAnimating();
        });
        if (!spinning.empty()) return driver().outlineLine(*spinning.front());
    }
    if (platform::ui::NetworkActivityIndicator::isVisible()) return "the status bar's network indicator";
    return std::nullopt;
}

// Whether a toast stands in the tree outside hidden views: a walk without geometry, as for spinners.
bool anyToastShows(const View& view) {
    if (view.isHidden()) return false;
    if (platform::ui::ToastOverlay::isToast(view)) return true;
    for (const auto& subview : view.subviews())
        if (anyToastShows(*subview)) return true;
    return false;
}

std::optional<std::string> toastShown() {
    const auto windows = platform::ui::Application::instance().windows();
    if (std::none_of(windows.begin(), windows.end(), [](const auto& window) { return anyToastShows(*window); }))
        return std::nullopt;
    const auto toasts = driver().findAll([](const View& view) { return platform::ui::ToastOverlay::isToast(view); });
    return toasts.empty() ? std::optional<std::string>() : driver().outlineLine(*toasts.front());
}

void inReadingOrder(std::vector<std::shared_ptr<View>>& views) {
    std::vector<std::pair<platform::Point, std::shared_ptr<View>>> placed;
    for (auto& view : views) placed.emplace_back(onScreen(*view).origin, std::move(view));
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
        return a.first.y != b.first.y ? a.first.y < b.first.y : a.first.x < b.first.x;
    });
    views.clear();
    for (auto& [at, view] : placed) views.push_back(std::move(view));
}

void notePersonActedOn(const View& view) {
    if (view.window()) lastActedAt() = onScreen(view).center();
}

std::vector<Command> screenCommands() {
    return {
        {"show",
         [](const std::string&) {
             settle();
             std::cout << driver().outline();
         }},
        {"render", render},
        {"tap",
         [](const std::string& argument) {
             settle();   // a screen sliding in or out still covers what a person waits to touch
             act("tapped", named(argument), [](View& view) { driver().tap(view); });
         }},
        {"longpress",
         [](const std::string& argument) {
             settle();
             act("long-pressed", named(argument), [](View& view) { driver().longPress(view); });
         }},
        {"type", type},
        {"clear", [](const std::string&) { clear(); }},
        {"return", [](const std::string&) { pressReturn(); }},
        {"swipe", swipe},
        {"drag", drag},
        {"back", [](const std::string&) { back(); }},
        {"scroll", scroll},
        {"statusbar",
         [](const std::string&) {
             settle();
             const auto reached = platform::ui::ScrollView::tapStatusBar();
             if (!reached) {
                 std::cout << "nothing scrolls to the top: no single scroll view of the window takes the status bar's tap\n";
                 return;
             }
             settle();
             std::cout << "scrolled to the top: " << driver().outlineLine(*reached) << " at offset "
                       << reached->contentOffset().y << "\n";
         }},
    };
}

bool runScreenCommand(const std::string& command, const std::string& argument) {
    static const auto commands = screenCommands();
    for (const auto& known : commands)
        if (known.name == command) {
            known.run(argument);
            return true;
        }
    return false;
}

}  // namespace host
