#pragma once

#include "tests/foundation/ui/PageFixture.h"

#include <functional>

namespace pagetest {

enum class GoldenPopup { Ok, YesNo, GetName };

// The reference screens of the popups (1280 x 720): a lobby page dimmed by the backdrop, with an error popup
// (OK), the go-to-shop question (yes/no) or the change-name question open over it and settled. Needs the shipped content catalogue open and
// the page components registered; `step` runs one frame of the given length. The popup reports its result as a
// number to `onResult`.
void BuildPopupScene(GoldenPopup which, const std::function<void(double)>& step,
                     std::function<void(int)> onResult = nullptr);

// The page fixture at the popups' reference size, for their goldens.
class PopupGoldenTest : public PageFixture {
protected:
    void SetUp() override {
        width = 1280;
        height = 720;
        PageFixture::SetUp();
    }
};

} // namespace pagetest
