#pragma once

#include <functional>

namespace net::socketio {

// Reconnection delays as the reference client draws them: the first delay doubles with every attempt up to the
// largest, each moved up or down by a random part of at most `randomizationFactor` of itself.
class Backoff {
public:
    // `random` gives values in [0, 1); without one a generator seeded from the system is used.
    Backoff(int minMs, int maxMs, double randomizationFactor, std::function<double()> random = {});

    // The next delay in ms; counts one attempt.
    int Duration();
    void Reset() { attempts_ = 0; }
    int Attempts() const { return attempts_; }

private:
    double min_;
    double max_;
    double jitter_;
    int attempts_ = 0;
    std::function<double()> random_;
};

} // namespace net::socketio
