// Media files made by the tests: a mono 16-bit WAV tone of a given length, and bytes that are no
// media format at all.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace testsupport {

inline std::string wavTone(double seconds, int rate = 8000, double frequency = 440) {
    const auto samples = static_cast<std::uint32_t>(seconds * rate);
    const std::uint32_t dataBytes = samples * 2;
    std::string out;
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff)); };
    auto u16 = [&](std::uint16_t v) { for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff)); };
    out += "RIFF";
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);   // PCM
    u16(1);   // mono
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(dataBytes);
    for (std::uint32_t i = 0; i < samples; ++i)
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * frequency * i / rate))));
    return out;
}

inline std::string notMedia() { return std::string(4096, 'x') + "plain text, no media format here\n"; }

}  // namespace testsupport
