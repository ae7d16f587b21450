#pragma once

#include <string>

namespace pagetest {

// The mouse of an X server, moved and pressed through XTest: the events reach the window as a user's would.
class RealPointer {
public:
    explicit RealPointer(const std::string& display);
    ~RealPointer();
    RealPointer(const RealPointer&) = delete;
    RealPointer& operator=(const RealPointer&) = delete;
    bool Ok() const { return display_ != nullptr; }
    // Screen pixels from the top-left.
    void MoveTo(int x, int y);
    void Left(bool down);

private:
    void* display_ = nullptr;
};

} // namespace pagetest
