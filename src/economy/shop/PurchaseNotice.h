#pragma once

namespace economy {

// Buying with money has no payment road in this client: a price button says so plainly.
class PurchaseNotice {
public:
    static constexpr const char* Title = "خرید";
    static constexpr const char* Text = "خرید با پول در این نسخه از بازی در دسترس نیست.";
    static void Show();
};

} // namespace economy
