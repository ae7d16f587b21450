#pragma once

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Template.h"

#include <memory>
#include <string>

namespace Kavo::Factory {

// A template named by its address key in a data asset; the template stays loaded while its holder is.
struct TemplateKey {
    std::string key;
    std::shared_ptr<engine::Template> value;
};

} // namespace Kavo::Factory

namespace engine {

template <> struct TemplateValue<Kavo::Factory::TemplateKey> {
    static bool Read(const nlohmann::json& j, Kavo::Factory::TemplateKey& out, TemplateContext& ctx) {
        if (!j.is_string()) {
            return ctx.Fail("not the key of a template");
        }
        ContentHandlePtr h = ctx.Load(j.get<std::string>(), AssetType::Template);
        if (!h) {
            return false;
        }
        out = {j.get<std::string>(), h->Result<Template>()};
        return true;
    }
};

} // namespace engine
