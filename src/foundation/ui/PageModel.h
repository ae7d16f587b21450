#pragma once

namespace Zolt::UI::Controller {

template <class T>
class IPageModel {
public:
    virtual ~IPageModel() = default;
    virtual T Load() = 0;
};

// The data object behind a page (each dialog's <Name>Data derives from it).
template <class T>
class PageModel : public IPageModel<T> {
public:
    T Load() override = 0;
};

} // namespace Zolt::UI::Controller
