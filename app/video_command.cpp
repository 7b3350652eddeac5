#include "app/video_command.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/foundation/run_loop.h"
#include "platform/graphics/context.h"
#include "platform/graphics/image.h"
#include "platform/media/player_view.h"
#include "platform/ui/driver.h"

namespace host {

namespace {

void videoTime(const std::string& argument) {
    double seconds = 2;
    if (!argument.empty() && (std::sscanf(argument.c_str(), "%lf", &seconds) != 1 || seconds <= 0 || seconds > 60)) {
        std::cout << "usage: videotime [SECONDS]\n";
        return;
    }
    static platform::ui::UIDriver ui;
    const auto found = ui.findAll([](const platform::ui::View& v) {
        return dynamic_cast<const platform::PlayerLayerView*>(&v) != nullptr;
    });
    if (found.empty()) {
        std::cout << "videotime: no video on the screen\n";
        return;
    }
    auto& view = static_cast<platform::PlayerLayerView&>(*found.front());
    const auto size = view.bounds().size;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    int frames = 0;
    double total = 0, longest = 0, asking = 0;
    while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
        // One frame of the screen: the video view drawn on the main thread, as the screen draws it.
        platform::GraphicsContext context(size);
        const auto drawn = Clock::now();
        view.draw(context, view.bounds());
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - drawn).count();
        total += ms;
        longest = std::max(longest, ms);
        ++frames;
        // Of it, the picture asked for and taken (the decoding's share): the rest is drawing it.
        if (const auto& player = view.player(); player && player->currentItem()) {
            const auto asked = Clock::now();
            player->currentItem()->videoFrameAt(player->currentTime(), view.pictureBox(context.scale()));
            asking += std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
        }
        platform::RunLoop::main().runUntil([] { return false; }, 0.04);
    }
    char line[256];
    std::snprintf(line, sizeof line,
                  "videotime: %d frames drawn in %.1f s, main thread %.3f ms a frame (longest %.3f ms), of which the "
                  "picture asked for and taken %.3f ms\n",
                  frames, seconds, total / std::max(frames, 1), longest, asking / std::max(frames, 1));
    std::cout << line;
}

}  // namespace

Command videoTimeCommand() {
    return {"videotime", videoTime};
}

}  // namespace host
