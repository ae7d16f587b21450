#pragma once

#include "foundation/pooling/ComponentPoolSO.h"
#include "foundation/pooling/FactorySO.h"
#include "foundation/widgets/scroll/ScrollSnapItem.h"

#include <memory>
#include <string>

namespace Scroll {

// Makes scroll-snap items from one template ({"class": "ScrollSnapItemFactorySO", "loopItem": key}).
class ScrollSnapItemFactorySO : public Kavo::Factory::FactorySO<ScrollSnapItem> {
public:
    std::string loopItem;
    // A new copy at the top of the active scene; none when the template's root has no ScrollSnapItem.
    engine::Ref<ScrollSnapItem> Create() override;
};

// The items of a scroll-snap list ({"class": "ScrollSnapItemPoolSO", "_factory": key}).
class ScrollSnapItemPoolSO : public Kavo::Pool::ComponentPoolSO<ScrollSnapItem> {
public:
    std::shared_ptr<ScrollSnapItemFactorySO> _factory;

    // The template items are made from ("" without a factory).
    std::string Item() const { return _factory ? _factory->loopItem : std::string(); }
    std::shared_ptr<Kavo::Factory::IFactory<ScrollSnapItem>> Factory() const override { return _factory; }
    // Only a scroll-snap item factory is taken; anything else leaves the pool without one.
    void SetFactory(std::shared_ptr<Kavo::Factory::IFactory<ScrollSnapItem>> factory) override {
        _factory = std::dynamic_pointer_cast<ScrollSnapItemFactorySO>(factory);
    }
};

} // namespace Scroll
