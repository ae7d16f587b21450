#pragma once

#include "foundation/pooling/FactorySO.h"
#include "foundation/pooling/TemplateKey.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <string>

namespace Kavo::Factory {

// A factory that makes each member as a copy of one template whose root carries a T.
template <class T> class TemplateFactorySO : public FactorySO<T> {
public:
    const std::string& TemplateKey() const { return template_.key; }
    std::shared_ptr<engine::Template> Template() const { return template_.value; }
    void SetTemplate(Kavo::Factory::TemplateKey t) { template_ = std::move(t); }

    // A new copy at the top of the active scene; none (and the copy given back) when its root has no T.
    Member<T> Create() override {
        if (template_.key.empty()) {
            return nullptr;
        }
        engine::ContentCatalogue& catalogue = engine::ContentCatalogue::Shared();
        engine::GameObject* go = catalogue.Instantiate(template_.key);
        if (!go) {
            return nullptr;
        }
        T* member = go->GetComponent<T>();
        if (!member) {
            engine::Log::Error("[Pool] The template " + template_.key + " has no member component on its root.");
            catalogue.ReleaseInstance(go);
            return nullptr;
        }
        return member;
    }

private:
    Kavo::Factory::TemplateKey template_;
};

} // namespace Kavo::Factory
