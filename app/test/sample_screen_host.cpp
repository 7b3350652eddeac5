// The host with one more command, "sample", for the screen commands' script test: it shows a sample
// screen in a window of its own above the app's: a navigation stack over a table of 45 rows; a row
// opens a page with a text field (label "Note") and labels that answer a long press (two "Hold me"),
// a swipe ("Swipe me") and a drag ("Drag me") by changing their text.
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/audit_command.h"
#include "app/host.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/gesture.h"
#include "platform/ui/index_path.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/responder.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace {

using namespace platform::ui;

// A label that takes touches through the recognizer given.
std::shared_ptr<Label> gestureLabel(View& parent, const platform::Rect& frame, const std::string& text,
                                    const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setUserInteractionEnabled(true);
    label->addGestureRecognizer(recognizer);
    parent.addSubview(label);
    return label;
}

class SampleDetail : public ViewController {
public:
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        auto& root = *view();
        root.setBackgroundColor(platform::Color::white());
        auto note = std::make_shared<TextField>(platform::Rect{20, 80, 280, 30});
        note->setAccessibilityLabel("Note");
        root.addSubview(note);

        for (const double x : {20.0, 170.0}) {
            auto hold = std::make_shared<LongPressGestureRecognizer>();
            auto held = gestureLabel(root, {x, 130, 130, 40}, "Hold me", hold);
            hold->addAction([weak = std::weak_ptr<Label>(held)](GestureRecognizer& r) {
                if (auto label = weak.lock(); label && r.state() == GestureState::Began) label->setText("Held");
            });
        }

        auto swipeArea = std::make_shared<Label>(platform::Rect{20, 190, 280, 100});
        swipeArea->setText("Swipe me");
        swipeArea->setUserInteractionEnabled(true);
        root.addSubview(swipeArea);
        for (const auto& [bits, word] : {std::pair{SwipeGestureRecognizer::Left, "left"},
                                         std::pair{SwipeGestureRecognizer::Right, "right"},
                                         std::pair{SwipeGestureRecognizer::Up, "up"},
                                         std::pair{SwipeGestureRecognizer::Down, "down"}}) {
            auto swipe = std::make_shared<SwipeGestureRecognizer>();
            swipe->setDirection(bits);
            swipe->addAction([weak = std::weak_ptr<Label>(swipeArea), text = std::string("Swiped ") + word](
                                 GestureRecognizer&) {
                if (auto label = weak.lock()) label->setText(text);
            });
            swipeArea->addGestureRecognizer(swipe);
        }

        auto pan = std::make_shared<PanGestureRecognizer>();
        auto dragged = gestureLabel(root, {20, 310, 120, 40}, "Drag me", pan);
        pan->addAction([weak = std::weak_ptr<Label>(dragged)](GestureRecognizer& r) {
            auto label = weak.lock();
            if (!label || r.state() != GestureState::Ended) return;
            const auto moved = static_cast<PanGestureRecognizer&>(r).translationInView(label->superview().get());
            auto frame = label->frame();
            frame.origin.x += moved.x;
            frame.origin.y += moved.y;
            label->setFrame(frame);
            label->setText("Dragged");
        });
    }
};

class SampleList : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    static constexpr int kRows = 45;

    void viewDidLoad() override {
        ViewController::viewDidLoad();
        setTitle("Sample");
        // Below the status and navigation bars.
        const auto bounds = view()->bounds();
        auto table = std::make_shared<TableView>(platform::Rect{0, 64, bounds.size.width, bounds.size.height - 64});
        const auto self = std::dynamic_pointer_cast<SampleList>(shared_from_this());
        table->setDataSource(self);
        table->setDelegate(self);
        view()->addSubview(table);
    }

    std::int64_t tableViewNumberOfRowsInSection(TableView&, std::int64_t) override { return kRows; }

    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& at) override {
        auto cell = table.dequeueReusableCell("row");
        if (!cell) cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, "row");
        cell->textLabel()->setText("Row " + std::to_string(at.row + 1));
        return cell;
    }

    void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& at) override {
        auto detail = std::make_shared<SampleDetail>();
        detail->setTitle("Row " + std::to_string(at.row + 1));
        navigationController()->pushViewController(detail, false);
    }
};

void showSample() {
    static std::shared_ptr<Window> window;
    if (window) {
        std::cout << "the sample screen is showing already\n";
        return;
    }
    // The app's login screen under it keeps a field in editing; the sample starts with none.
    if (const auto editing = Responder::firstResponder()) editing->resignFirstResponder();
    window = std::make_shared<Window>(Screen::main().bounds());
    window->setWindowLevel(Window::kLevelNormal + 1);
    window->setBackgroundColor(platform::Color::white());
    window->setRootViewController(std::make_shared<NavigationController>(std::make_shared<SampleList>()));
    window->makeKeyAndVisible();
    std::cout << "showing the sample screen\n";
}

// A screen with one of each fault the audit looks for: a missing image, a cut text, two texts over
// each other, a view reaching out of the window, a row's view reaching into the next row, a row's
// text cut at the row's edge, a row's text under a bar over the list, and a clear view over
// everything that takes every tap.
class FlawedScreen : public ViewController, public TableViewDataSource {
public:
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        auto& root = *view();
        root.setBackgroundColor(platform::Color::white());
        root.addSubview(std::make_shared<ImageView>(platform::Image::named("no_such_sample_image")));
        auto cut = std::make_shared<Label>(platform::Rect{20, 40, 60, 20});
        cut->setText("A text far too long for its label");
        cut->setLineBreakMode(platform::LineBreakMode::Clip);
        root.addSubview(cut);
        for (const double x : {20.0, 40.0}) {
            auto over = std::make_shared<Label>(platform::Rect{x, 80, 120, 20});
            over->setText("Over and over");
            root.addSubview(over);
        }
        auto out = std::make_shared<View>(platform::Rect{280, 120, 80, 40});
        out->setBackgroundColor(platform::Color::rgb(59, 143, 239));
        root.addSubview(out);
        auto table = std::make_shared<TableView>(platform::Rect{0, 200, 320, 200});
        table->setDataSource(std::dynamic_pointer_cast<FlawedScreen>(shared_from_this()));
        root.addSubview(table);
        // Over the third row's text, with the list at its top.
        root.addSubview(std::make_shared<NavigationBar>(platform::Rect{0, 280, 320, 30}));
        auto blocker = std::make_shared<View>(root.bounds());
        blocker->setUserInteractionEnabled(true);
        root.addSubview(blocker);
    }

    std::int64_t tableViewNumberOfRowsInSection(TableView&, std::int64_t) override { return 3; }

    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView&, const IndexPath& at) override {
        auto cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, "flawed");
        if (at.row == 0) {
            auto tall = std::make_shared<View>(platform::Rect{10, 10, 40, 60});
            tall->setBackgroundColor(platform::Color::rgb(239, 81, 57));
            cell->contentView()->addSubview(tall);
        } else if (at.row == 1) {
            // A wide label whose text runs past the row's right edge, where the list cuts it.
            auto past = std::make_shared<Label>(platform::Rect{250, 10, 200, 20});
            past->setText("Past the edge of its row");
            cell->contentView()->addSubview(past);
        } else {
            auto under = std::make_shared<Label>(platform::Rect{10, 10, 200, 20});
            under->setText("Under the bar");
            cell->contentView()->addSubview(under);
        }
        return cell;
    }
};

void showFlawed() {
    static std::shared_ptr<Window> window;
    if (window) return;
    window = std::make_shared<Window>(Screen::main().bounds());
    window->setWindowLevel(Window::kLevelNormal + 2);
    window->setRootViewController(std::make_shared<FlawedScreen>());
    window->makeKeyAndVisible();
    std::cout << "showing the flawed screen\n";
}

// A 20 × 20 red picture drawn from its pixels.
platform::Image redSquare() {
    platform::PixelBuffer pixels{20, 20, {}};
    for (int i = 0; i < 20 * 20; ++i) pixels.rgba.insert(pixels.rgba.end(), {239, 81, 57, 255});
    return platform::Image::fromPixels(pixels);
}

std::shared_ptr<Label> addLabel(View& parent, const platform::Rect& frame, const std::string& text) {
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    parent.addSubview(label);
    return label;
}

// Two columns side by side, each a screen's view the whole height: 0-160 and 160-320.
std::pair<std::shared_ptr<View>, std::shared_ptr<View>> addColumns(ViewController& screen) {
    std::shared_ptr<View> made[2];
    for (int i = 0; i < 2; ++i) {
        auto column = std::make_shared<ViewController>();
        column->view()->setFrame({160.0 * i, 0, 160, 568});
        column->view()->setClipsToBounds(true);
        screen.addChildViewController(column);
        screen.view()->addSubview(column->view());
        made[i] = column->view();
    }
    return {made[0], made[1]};
}

// A toast panel of the given width, marked as the toast overlay marks what it shows.
std::shared_ptr<View> toastPanel(double width) {
    auto panel = std::make_shared<View>(platform::Rect{0, 0, width, 40});
    panel->setBackgroundColor(platform::Color::rgb(0, 0, 0, 0.8));
    panel->setTag(ToastOverlay::kToastTag);
    return panel;
}

// A list whose first row is a blank 44-point spacer, then one file row.
class SpacerList : public TableViewDataSource, public TableViewDelegate {
public:
    std::int64_t tableViewNumberOfRowsInSection(TableView&, std::int64_t) override { return 2; }

    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView&, const IndexPath& at) override {
        auto cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, "spacer-list");
        if (at.row == 0)
            cell->setHidden(true);
        else
            addLabel(*cell->contentView(), {10, 20, 200, 20}, "README.md");
        return cell;
    }

    std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& at) override {
        return at.row == 0 ? 44.0 : 60.0;
    }
};

// One screen per audit rule, with the fault ("broken") or without it ("fine").
class PairScreen : public ViewController {
public:
    PairScreen(std::function<void(ViewController&, bool)> build, bool broken) : build_(std::move(build)), broken_(broken) {}
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        view()->setBackgroundColor(platform::Color::white());
        build_(*this, broken_);
    }

private:
    std::function<void(ViewController&, bool)> build_;
    bool broken_;
};

const std::map<std::string, std::function<void(ViewController&, bool)>>& pairs() {
    static const std::map<std::string, std::function<void(ViewController&, bool)>> all = {
        // An icon over the end of its title, or beside it.
        {"picture", [](ViewController& screen, bool broken) {
             addLabel(*screen.view(), {20, 100, 80, 20}, "拍照上传");
             auto icon = std::make_shared<ImageView>(redSquare());
             icon->setFrame({broken ? 70.0 : 110.0, 100, 20, 20});
             screen.view()->addSubview(icon);
         }},
        // White text on the white screen, or black.
        {"contrast", [](ViewController& screen, bool broken) {
             addLabel(*screen.view(), {20, 100, 200, 20}, "协议")->setTextColor(
                 broken ? platform::Color::white() : platform::Color::black());
         }},
        // A text cut by a navigation bar standing over its top, or below the bar.
        {"bar", [](ViewController& screen, bool broken) {
             addLabel(*screen.view(), {10, broken ? 50.0 : 80.0, 200, 20}, "meeting-notes.txt");
             screen.view()->addSubview(std::make_shared<NavigationBar>(platform::Rect{0, 20, 320, 44}));
         }},
        // A 240-point column whose picture reaches past its right edge, or stays inside.
        {"column", [](ViewController& screen, bool broken) {
             auto column = std::make_shared<ViewController>();
             column->view()->setFrame({0, 0, 240, 568});
             screen.addChildViewController(column);
             screen.view()->addSubview(column->view());
             auto picture = std::make_shared<ImageView>(redSquare());
             picture->setFrame({broken ? 230.0 : 110.0, 100, 20, 20});
             column->view()->addSubview(picture);
         }},
        // A label with text and a negative width, or a positive one.
        {"width", [](ViewController& screen, bool broken) {
             addLabel(*screen.view(), {20, 100, broken ? -10.0 : 100.0, 20}, "当前帐号：");
         }},
        // A spinner turning under a failure text, or stopped.
        {"spinner", [](ViewController& screen, bool broken) {
             auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
             spinner->setFrame({150, 200, 20, 20});
             screen.view()->addSubview(spinner);
             if (broken) spinner->startAnimating();
             addLabel(*screen.view(), {20, 240, 280, 20}, "加载视频失败")->setTextAlignment(platform::TextAlignment::Center);
         }},
        // A spinner turning in the left column beside a failure text in the same column, or with the
        // failure in the right column (another screen's).
        {"spinner-column", [](ViewController& screen, bool broken) {
             const auto [left, right] = addColumns(screen);
             auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
             spinner->setFrame({70, 200, 20, 20});
             left->addSubview(spinner);
             spinner->startAnimating();
             addLabel(broken ? *left : *right, {10, 240, 140, 20}, "加载视频失败");
         }},
        // A text view starting at the top of the screen, under the status bar and a navigation bar
        // over it, or starting below the bar.
        {"textview", [](ViewController& screen, bool broken) {
             auto text = std::make_shared<TextView>(platform::Rect{10, broken ? 0.0 : 64.0, 300, 300});
             text->setEditable(false);
             text->setText("服务协议\n一、总则\n二、用户的权利与义务\n三、隐私保护\n四、服务的变更与中止");
             screen.view()->addSubview(text);
             screen.view()->addSubview(std::make_shared<NavigationBar>(platform::Rect{0, 20, 320, 44}));
         }},
        // A size text running over a button's picture beside it, or ending before the button.
        {"button-picture", [](ViewController& screen, bool broken) {
             addLabel(*screen.view(), {20, 100, broken ? 240.0 : 200.0, 20}, "6 bytes")
                 ->setTextAlignment(platform::TextAlignment::Right);
             auto heart = std::make_shared<Button>(ButtonType::Custom, platform::Rect{230, 90, 40, 40});
             heart->setImage(redSquare());
             screen.view()->addSubview(heart);
         }},
        // A date shrunk to fit a narrow label: far below a readable size, or a little.
        {"shrunk", [](ViewController& screen, bool broken) {
             auto label = addLabel(*screen.view(), {20, 100, broken ? 40.0 : 110.0, 18}, "2026-12-18 08:00");
             label->setFont(platform::Font::system(12));
             label->setAdjustsFontSizeToFitWidth(true);
         }},
        // A file row's date cut with an ellipsis, or whole; the name beside it is cut short in both,
        // as a list cuts a long name.
        {"cut-value", [](ViewController& screen, bool broken) {
             auto row = std::make_shared<TableViewCell>(TableViewCell::Style::Default, "row");
             row->setFrame({0, 100, 320, 60});
             screen.view()->addSubview(row);
             auto name = addLabel(*row->contentView(), {100, 10, 100, 21}, "quarterly-report-final-version.pdf");
             name->setLineBreakMode(platform::LineBreakMode::TruncateMiddle);
             auto date = addLabel(*row->contentView(), {100, 33, broken ? 84.0 : 120.0, 18}, "2026-12-30 15:42:07");
             date->setFont(platform::Font::system(12));
             date->setLineBreakMode(platform::LineBreakMode::TruncateTail);
         }},
        // A 44-point row wrapping a cell of its own: the cell as tall as the row, or 60 points tall with
        // its size text below the row, over the next one.
        {"wrapped-row", [](ViewController& screen, bool broken) {
             auto row = std::make_shared<TableViewCell>(TableViewCell::Style::Default, "row");
             row->setFrame({0, 100, 320, 44});
             screen.view()->addSubview(row);
             auto inner = std::make_shared<TableViewCell>(TableViewCell::Style::Default, "inner");
             inner->setFrame({0, 0, 320, broken ? 60.0 : 44.0});
             row->contentView()->addSubview(inner);
             addLabel(*inner->contentView(), {100, broken ? 39.0 : 13.0, 60, 17}, "56 bytes")
                 ->setFont(platform::Font::system(12));
         }},
        // A list whose blank first row lies under the 44-point strip above it, or below the strip,
        // a blank band at the list's top.
        {"list-top", [](ViewController& screen, bool broken) {
             static const auto source = std::make_shared<SpacerList>();
             auto list = std::make_shared<TableView>(platform::Rect{0, broken ? 108.0 : 64.0, 320, 460});
             list->setBackgroundColor(platform::Color::white());
             list->setDataSource(source);
             list->setDelegate(source);
             screen.view()->addSubview(list);
             auto strip = std::make_shared<View>(platform::Rect{0, 64, 320, 44});
             strip->setBackgroundColor(platform::Color::rgb(245, 245, 245));
             screen.view()->addSubview(strip);
         }},
        // A long text in a label tall enough for three lines: cut on one line, or wrapped.
        {"ellipsis", [](ViewController& screen, bool broken) {
             auto label = addLabel(*screen.view(), {20, 100, 200, 80}, "分享成功，链接已复制，可以发给好友了");
             label->setNumberOfLines(broken ? 1 : 0);
             label->setLineBreakMode(platform::LineBreakMode::TruncateTail);
         }},
        // Two toasts one over the other, or the second shown by the toast overlay in place of the first.
        {"toasts", [](ViewController& screen, bool broken) {
             if (broken) {
                 for (const double y : {260.0, 270.0}) {
                     auto toast = toastPanel(200);
                     toast->setFrame({60, y, 200, 40});
                     screen.view()->addSubview(toast);
                 }
                 return;
             }
             ToastOverlay::makeToast(screen.view(), "非法序列号", 60, "center");
             ToastOverlay::makeToast(screen.view(), "序列号不能为空", 60, "center");
         }},
        // A toast centred on the screen over the divider of two columns, or centred on its column.
        {"divider", [](ViewController& screen, bool broken) {
             const auto [list, detail] = addColumns(screen);
             auto toast = toastPanel(120);
             if (broken) {
                 toast->setCenter({160, 284});
                 screen.view()->addSubview(toast);
             } else {
                 toast->setCenter({80, 284});
                 detail->addSubview(toast);
             }
         }},
        // A toast wider than the list column holding it, which cuts it, or as wide as fits.
        {"clipped", [](ViewController& screen, bool broken) {
             const auto list = addColumns(screen).first;
             auto toast = toastPanel(broken ? 220 : 140);
             toast->setCenter({80, 284});
             list->addSubview(toast);
         }},
        // A warning cut on one line above free room in its panel, or wrapped into that room.
        {"grow", [](ViewController& screen, bool broken) {
             auto panel = std::make_shared<View>(platform::Rect{20, 150, 280, 160});
             panel->setBackgroundColor(platform::Color::rgb(240, 240, 240));
             screen.view()->addSubview(panel);
             auto label = addLabel(*panel, {10, 20, 260, broken ? 20.0 : 80.0},
                                   "云端联系人将完全替换本机联系人,备份中没有的本机联系人将被删除,");
             label->setNumberOfLines(broken ? 1 : 0);
             label->setLineBreakMode(platform::LineBreakMode::TruncateTail);
             addLabel(*panel, {10, 120, 260, 20}, "是否继续?");
         }},
        // A square picture stretched to a wide frame, or fitted into it.
        {"stretch", [](ViewController& screen, bool broken) {
             auto picture = std::make_shared<ImageView>(redSquare());
             picture->setFrame({20, 100, 280, 100});
             picture->setContentMode(broken ? ContentMode::ScaleToFill : ContentMode::ScaleAspectFit);
             screen.view()->addSubview(picture);
         }},
        // A toolbar button drawing nothing and saying nothing, or one with its label.
        {"button", [](ViewController& screen, bool broken) {
             auto button = std::make_shared<Button>(ButtonType::Custom, platform::Rect{20, 100, 44, 44});
             if (!broken) button->setAccessibilityLabel("收藏");
             screen.view()->addSubview(button);
         }},
        // A ring turned round by an animation beside a failure text, or standing still.
        {"ring", [](ViewController& screen, bool broken) {
             auto ring = std::make_shared<ImageView>(redSquare());
             ring->setFrame({150, 200, 20, 20});
             screen.view()->addSubview(ring);
             if (broken) {
                 auto turn = std::make_shared<platform::ui::BasicAnimation>("transform.rotation.z");
                 turn->fromValue = 0.0;
                 turn->toValue = 6.2831855;
                 turn->duration = 1.0;
                 turn->repeatCount = 1e9;
                 ring->layer()->addAnimation(turn, "turning");
             }
             addLabel(*screen.view(), {20, 240, 280, 20}, "加载视频失败")->setTextAlignment(platform::TextAlignment::Center);
         }},
        // A link in a label set for two lines: a frame one line high cuts it, two lines high wraps it.
        {"lines", [](ViewController& screen, bool broken) {
             auto label = addLabel(*screen.view(), {20, 100, 200, broken ? 20.0 : 44.0},
                                   "http://127.0.0.1/s/share-0123456789");
             label->setNumberOfLines(2);
         }},
    };
    return all;
}

void showPair(const std::string& argument) {
    static std::shared_ptr<Window> window;
    const auto space = argument.find(' ');
    const std::string rule = argument.substr(0, space);
    const std::string kind = space == std::string::npos ? "" : argument.substr(space + 1);
    const auto at = pairs().find(rule);
    if (at == pairs().end() || (kind != "broken" && kind != "fine")) {
        std::cout << "usage: pair picture|contrast|bar|column|width|spinner|ellipsis|lines|toasts|divider|clipped|grow|"
                     "stretch|button|ring|spinner-column|textview|button-picture|shrunk|cut-value|wrapped-row|list-top "
                     "broken|fine\n";
        return;
    }
    if (window) window->setHidden(true);
    window = std::make_shared<Window>(Screen::main().bounds());
    window->setWindowLevel(Window::kLevelNormal + 3);
    window->setRootViewController(std::make_shared<PairScreen>(at->second, kind == "broken"));
    window->makeKeyAndVisible();
    std::cout << "showing the " << kind << " " << rule << " screen\n";
}

}  // namespace

int main(int argc, char** argv) {
    return host::run(argc, argv,
                     {{"sample", [](const std::string&) { showSample(); }},
                      {"flawed", [](const std::string&) { showFlawed(); }},
                      {"pair", [](const std::string& argument) { showPair(argument); }},
                      host::auditCommand()});
}
