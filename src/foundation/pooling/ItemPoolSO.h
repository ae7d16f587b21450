#pragma once

#include "foundation/pooling/ComponentPoolSO.h"
#include "foundation/pooling/TemplateFactorySO.h"

namespace Kavo::UI::Scroll {

// The list pools of the screens: a component pool whose factory is of one concrete kind (anything else set as its
// factory leaves it without one), and the factory's template as `Item`.
template <class T, class F> class ItemPoolSO : public Kavo::Pool::ComponentPoolSO<T> {
public:
    std::shared_ptr<Kavo::Factory::IFactory<T>> Factory() const override { return _factory; }
    void SetFactory(std::shared_ptr<Kavo::Factory::IFactory<T>> factory) override {
        _factory = std::dynamic_pointer_cast<F>(factory);
    }
    std::shared_ptr<engine::Template> Item() const { return _factory ? _factory->Template() : nullptr; }

    std::shared_ptr<F> _factory;
};

} // namespace Kavo::UI::Scroll
