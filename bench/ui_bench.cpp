// The UI: a full phone screen of 60 views rendered to PNG; and a layout pass and hit tests over a
// tree of 1,000 views, which must allocate nothing beyond what the tree holds.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "platform/foundation/run_loop.h"
#include "platform/graphics/context.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/application.h"
#include "platform/ui/renderer.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace {

// Allocations made on this thread while counting.
thread_local bool counting = false;
long allocations = 0;

}  // namespace

// Kept out of line: inlined next to a new expression, free() looks mismatched to the compiler.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (counting) ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using platform::Color;
using platform::Rect;
using platform::ui::View;
using platform::ui::Window;

// A line of text drawn in its bounds.
class TextView : public View {
public:
    TextView(const Rect& frame, std::string text, platform::TextStyle style)
        : View(frame), text_(std::move(text)), style_(std::move(style)) {}
    void draw(platform::GraphicsContext& context, const Rect&) override {
        platform::drawText(context, text_, style_, bounds());
    }

private:
    std::string text_;
    platform::TextStyle style_;
};

std::shared_ptr<View> add(View& parent, std::shared_ptr<View> view, Color background = Color::clear()) {
    view->setBackgroundColor(background);
    parent.addSubview(view);
    return view;
}

// A file list as the phone shows it: a bar with a title, 14 rows of an icon, a name and a
// separator, and a round button with a shadow; 60 views with the window.
std::shared_ptr<Window> filesScreen() {
    auto window = std::make_shared<Window>(platform::ui::Screen::main().bounds());
    window->setBackgroundColor(Color::white());
    auto bar = add(*window, std::make_shared<View>(Rect(0, 0, 320, 64)), Color::hex(0xf7f7f7));
    platform::TextStyle titleStyle;
    titleStyle.font = platform::Font::boldSystem(17);
    titleStyle.alignment = platform::TextAlignment::Center;
    add(*bar, std::make_shared<TextView>(Rect(60, 32, 200, 22), "All files 全部文件", titleStyle));
    const platform::Image icon = platform::Image::fromColor(Color::hex(0x4a90e2), {28, 28}, 2);
    platform::TextStyle nameStyle;
    nameStyle.font = platform::Font::system(15);
    nameStyle.lineBreakMode = platform::LineBreakMode::TruncateTail;
    nameStyle.numberOfLines = 1;
    for (int i = 0; i < 14; ++i) {
        auto row = add(*window, std::make_shared<View>(Rect(0, 64 + 36.0 * i, 320, 36)), Color::white());
        auto image = add(*row, std::make_shared<View>(Rect(10, 4, 28, 28)));
        image->layer()->setContents(icon);
        image->layer()->setCornerRadius(6);
        image->setClipsToBounds(true);
        const std::string name = "IMG_" + std::to_string(4100 + i) + ".jpg · 照片 " + std::to_string(i + 1);
        add(*row, std::make_shared<TextView>(Rect(48, 8, 220, 20), name, nameStyle));
        add(*row, std::make_shared<View>(Rect(48, 35.5, 272, 0.5)), Color::hex(0xc8c7cc));
    }
    auto button = add(*window, std::make_shared<View>(Rect(250, 490, 56, 56)), Color::hex(0x007aff));
    button->layer()->setCornerRadius(28);
    button->layer()->setShadowOpacity(0.3);
    button->layer()->setShadowOffset({0, 2});
    button->layer()->setShadowRadius(4);
    window->setHidden(false);
    return window;
}

void BM_RenderPhoneScreen(benchmark::State& state) {
    const auto window = filesScreen();
    for (auto _ : state) benchmark::DoNotOptimize(platform::ui::renderScreen());
}
BENCHMARK(BM_RenderPhoneScreen)->Unit(benchmark::kMillisecond);

void BM_RenderPhoneScreenToPNG(benchmark::State& state) {
    const auto window = filesScreen();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto png = platform::ui::renderScreen().encodePNG();
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["png_kB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_RenderPhoneScreenToPNG)->Unit(benchmark::kMillisecond);

// Shares its bounds among its subviews, in a column or a row.
class Stack : public View {
public:
    explicit Stack(bool row) : row_(row) {}
    void layoutSubviews() override {
        const Rect b = bounds();
        const double n = static_cast<double>(subviews().size());
        for (std::size_t i = 0; i < subviews().size(); ++i) {
            const double at = static_cast<double>(i);
            subviews()[i]->setFrame(row_ ? Rect(b.width() * at / n, 0, b.width() / n, b.height())
                                         : Rect(0, b.height() * at / n, b.width(), b.height() / n));
        }
    }

private:
    bool row_;
};

// 1,000 views: a column of 9 sections of 10 rows of 10 cells, in a shown window.
struct Tree {
    std::shared_ptr<Window> window = std::make_shared<Window>(platform::ui::Screen::main().bounds());
    std::shared_ptr<View> root = std::make_shared<Stack>(false);

    Tree() {
        root->setFrame(window->bounds());
        window->addSubview(root);
        for (int s = 0; s < 9; ++s) {
            auto section = std::make_shared<Stack>(false);
            root->addSubview(section);
            for (int r = 0; r < 10; ++r) {
                auto row = std::make_shared<Stack>(true);
                section->addSubview(row);
                for (int c = 0; c < 10; ++c) row->addSubview(std::make_shared<View>());
            }
        }
        window->setHidden(false);
        platform::ui::Application::instance().layoutIfNeeded();
        platform::RunLoop::main().runUntilIdle();
    }
};

// Every view of the tree gets a new frame in each pass.
void BM_LayoutThousandViews(benchmark::State& state) {
    Tree tree;
    auto& app = platform::ui::Application::instance();
    long counted = 0;
    int pass = 0;
    for (auto _ : state) {
        tree.root->setFrame({0, 0, ++pass % 2 ? 300.0 : 320.0, 568});
        allocations = 0;
        counting = true;
        app.layoutIfNeeded();
        counting = false;
        counted += allocations;
        platform::RunLoop::main().runUntilIdle();   // the layout pass the resize scheduled: nothing left to do
    }
    state.counters["allocs_per_pass"] = static_cast<double>(counted) / static_cast<double>(state.iterations());
    if (counted) state.SkipWithError("the layout pass allocated");
}
BENCHMARK(BM_LayoutThousandViews)->Unit(benchmark::kMicrosecond);

// 100 points over the screen per iteration, each reaching a cell at the bottom of the tree.
void BM_HitTestThousandViews(benchmark::State& state) {
    Tree tree;
    auto& app = platform::ui::Application::instance();
    long counted = 0;
    for (auto _ : state) {
        allocations = 0;
        counting = true;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) benchmark::DoNotOptimize(app.hitTest({16.0 + 32 * x, 28.0 + 56 * y}));
        counting = false;
        counted += allocations;
    }
    state.SetItemsProcessed(state.iterations() * 100);
    state.counters["allocs_per_pass"] = static_cast<double>(counted) / static_cast<double>(state.iterations());
    if (counted) state.SkipWithError("hit testing allocated");
}
BENCHMARK(BM_HitTestThousandViews)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::initialize(argc, argv)) return 1;
    return bench::runChecked({});   // no baseline: a pass that allocates fails its side
}
