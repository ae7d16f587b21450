#pragma once

#include "foundation/effects/EffectBehavior.h"
#include "foundation/pooling/FactorySO.h"

#include <string>

namespace engine {
class Template;
}

namespace RedesignScripts::EffectManager {

// Makes effect visuals from one template whose root carries an EffectBehavior
// ({"class": "EffectBehaviorFactorySO", "template": key}).
class EffectBehaviorFactorySO : public Kavo::Factory::FactorySO<EffectBehavior> {
public:
    // The template's address key; the template stays loaded while the factory is.
    std::string templateKey;
    std::shared_ptr<engine::Template> Template() const { return template_; }
    void SetTemplate(std::string key, std::shared_ptr<engine::Template> t) {
        templateKey = std::move(key);
        template_ = std::move(t);
    }

    // A new copy at the top of the active scene; none (and the copy gone again) when its root has no EffectBehavior.
    engine::Ref<EffectBehavior> Create() override;

private:
    std::shared_ptr<engine::Template> template_;
};

} // namespace RedesignScripts::EffectManager
