/*
 * Splits the argument of a prompt command into a verb and acts on it. `wait` only looks at
 * ADPlatformCenter, so it also works when the app runs against another server. `fail` and `demo`
 * set the reply of the embedded ad server and stop early when there is none. The reply is used by
 * later loads, so it has to be set before the sign-in that asks for the banner, and `wait` belongs
 * after it.
 */
#include "app/adbanner_command.h"

#include <iostream>
#include <sstream>
#include <string>

#include "discovery/screens/ADPlatformCenter.h"
#include "platform/foundation/run_loop.h"
#include "server/ad_server.h"
#include "server/emulator.h"

namespace host {
namespace {

constexpr const char* kAdBannerUsage = "usage: adbanner wait|fail [MESSAGE]|demo\n";
// How long `adbanner wait` lets the load after sign-in take.
constexpr double kBannerWaitSeconds = 15;

// JSON text of a message typed at the prompt.
std::string jsonQuoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // A quote or backslash gets a backslash before it, so a"b becomes "a\"b" with its outer
        // quotes. Control characters are dropped. The cast keeps UTF-8 bytes, which a signed char
        // would hold as negative numbers and so lose here.
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    return out + "\"";
}

void adBanner(const std::string& argument) {
    std::istringstream in(argument);
    std::string verb;
    in >> verb;
    if (verb == "wait") {
        // Until the load the app started at sign-in has an outcome.
        auto& center = ADPlatformCenter::instance();
        // Ends at once when no load is under way; "none" therefore covers a failed load, a load
        // never started and a timeout.
        platform::RunLoop::main().runUntil([&] { return center.getBannerAdView() || !center.bannerView; }, kBannerWaitSeconds);
        std::cout << (center.getBannerAdView() ? "adbanner: loaded\n" : "adbanner: none\n");
        return;
    }
    emu::Emulator* emulator = embeddedEmulator();
    if (!emulator) {
        std::cout << "adbanner: no embedded ad server (the app runs against --server)\n";
        return;
    }
    auto& ads = emulator->adServer();
    if (verb == "fail") {
        std::string message;
        std::getline(in >> std::ws, message);
        ads.setLoadReply(R"({"result":0,"msg":)" + jsonQuoted(message.empty() ? "no advertisement" : message) + "}");
        std::cout << "adbanner: the ad server refuses the next banner loads (the app asks at sign-in)\n";
    } else if (verb == "demo") {
        ads.setLoadReply(ads.demoBannerReply());
        std::cout << "adbanner: the ad server answers the next banner loads with its demo banner\n";
    } else {
        std::cout << kAdBannerUsage;
    }
}

}  // namespace

Command adBannerCommand() {
    return {"adbanner", adBanner};
}

}  // namespace host
