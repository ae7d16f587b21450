#pragma once

#include "foundation/effects/EffectBehaviorFactorySO.h"
#include "foundation/pooling/ComponentPoolSO.h"

namespace RedesignScripts::EffectManager {

// The pool of the catalogue rows without a template of their own ({"class": "EffectBehaviorPoolSO", "factory": key}).
class EffectBehaviorPoolSO : public Kavo::Pool::ComponentPoolSO<EffectBehavior> {
public:
    std::shared_ptr<Kavo::Factory::IFactory<EffectBehavior>> Factory() const override { return _factory; }
    // Only a factory of effect visuals is taken; anything else leaves the pool without one.
    void SetFactory(std::shared_ptr<Kavo::Factory::IFactory<EffectBehavior>> factory) override {
        _factory = std::dynamic_pointer_cast<EffectBehaviorFactorySO>(factory);
    }

    // A live member, activated, with its particles stopped.
    engine::Ref<EffectBehavior> Request() override;
    using ComponentPoolSO<EffectBehavior>::Request;
    void Return(engine::Ref<EffectBehavior> member) override;
    using ComponentPoolSO<EffectBehavior>::Return;

    std::shared_ptr<EffectBehaviorFactorySO> _factory;
};

} // namespace RedesignScripts::EffectManager
