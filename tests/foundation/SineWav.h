/*
 * Builds a sound file in memory, with a 44-byte header before the samples and its numbers written
 * low byte first.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace foundation::testing {

// A mono 16-bit PCM WAV file's bytes: a sine tone of `hz` for `milliseconds`.
inline std::string SineWav(double hz, int milliseconds, int rate = 22050, double amplitude = 12000) {
    // Whole frames, rounded down: 100 ms at 22050 Hz gives 2205.
    const int frames = rate * milliseconds / 1000;
    std::string w;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            w.push_back(static_cast<char>(v >> (8 * i)));
        }
    };
    auto put16 = [&](uint16_t v) {
        w.push_back(static_cast<char>(v));
        w.push_back(static_cast<char>(v >> 8));
    };
    w += "RIFF";
    put32(36 + frames * 2);
    w += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    w += "data";
    put32(frames * 2);
    for (int i = 0; i < frames; ++i) {
        // Converted through int16_t because a negative double does not convert to an unsigned
        // type; keep the amplitude within 32767.
        put16(static_cast<uint16_t>(static_cast<int16_t>(amplitude * std::sin(2 * M_PI * hz * i / rate))));
    }
    return w;
}

} // namespace foundation::testing
