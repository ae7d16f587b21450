/*
 * Computes each reconnection delay from a doubling base, a random shift and a final cap, with the
 * settings clamped so that a delay cannot become negative.
 */
#include "net/socket/io/Backoff.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace net::socketio {

Backoff::Backoff(int minMs, int maxMs, double randomizationFactor, std::function<double()> random)
    : min_(std::max(0, minMs)), max_(std::max(0, maxMs)), jitter_(std::clamp(randomizationFactor, 0.0, 1.0)),
      random_(std::move(random)) {
    if (!random_) {
        auto engine = std::make_shared<std::mt19937_64>(std::random_device{}());
        random_ = [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
    }
}

int Backoff::Duration() {
    // Past 2^31 the doubling no longer matters: every value is capped.
    double ms = min_ * std::pow(2.0, std::min(attempts_, 31));
    ++attempts_;
    if (jitter_ > 0) {
        const double rand = random_();
        const double deviation = std::floor(rand * jitter_ * ms);
        // One draw gives both size and sign. With 1000 ms, jitter 0.5 and a draw of 0.75 the
        // deviation is 375, and the digit 7 is odd, so the delay is 1375.
        ms = (static_cast<long long>(std::floor(rand * 10)) & 1) == 0 ? ms - deviation : ms + deviation;
    }
    return static_cast<int>(std::min(ms, max_));
}

} // namespace net::socketio
