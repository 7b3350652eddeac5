// A loopback emulator for client tests: started with its data in a folder, the API client pointed at
// its address and certificate authority. For test executables that link the emulator.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "CloudAPI/Classes/CloudAPI.h"
#include "platform/net/http.h"
#include "platform/net/reachability.h"
#include "server/emulator.h"

namespace testsupport {

// The started emulator, or none when it did not start or its authority was refused. The network
// state is reset to the stand-in's default.
inline std::unique_ptr<emu::Emulator> startEmulatorForClient(std::string dataDir) {
    emu::Emulator::Options options;
    options.dataDir = std::move(dataDir);
    auto emulator = std::make_unique<emu::Emulator>(std::move(options));
    if (!emulator->start()) return nullptr;
    CloudAPI::instance().setServerUrl(emulator->baseUrl());
    if (!platform::http::setExtraCAFile(emulator->caFile())) return nullptr;
    platform::Reachability::reset();
    return emulator;
}

}  // namespace testsupport
