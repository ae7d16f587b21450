#pragma once

#include "foundation/effects/EffectBehavior.h"
#include "foundation/pooling/TemplateFactorySO.h"

namespace RedesignScripts::EffectManager {

// Makes effect visuals from one template whose root carries an EffectBehavior
// ({"class": "EffectBehaviorFactorySO", "template": key}).
class EffectBehaviorFactorySO : public Kavo::Factory::TemplateFactorySO<EffectBehavior> {};

} // namespace RedesignScripts::EffectManager
