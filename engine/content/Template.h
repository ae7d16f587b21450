#pragma once
#include "base/Result.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// An object tree read from JSON: what a page, a prefab or a scene is made of. See content/README.md.
struct TemplateNode {
    std::string name;
    bool active = true;
    std::string layer;
    struct Component {
        std::string type;
        nlohmann::json properties; // every member but "type"
    };
    std::vector<Component> components;
    std::vector<TemplateNode> children;
};

class Template {
public:
    // Finds the template a node instances ("template": key), read with its own instances resolved.
    using Resolver = std::function<base::Result<std::shared_ptr<const Template>>(const std::string& key)>;

    // An error saying what is wrong and where, for JSON that is not a template. A node that instances another
    // template without a resolver is such an error.
    static base::Result<std::shared_ptr<Template>> Parse(const nlohmann::json& json, const Resolver& resolve = {});
    static base::Result<std::shared_ptr<Template>> ParseText(const std::string& text, const Resolver& resolve = {});
    const TemplateNode& Root() const { return root_; }
    const std::string& Name() const { return root_.name; }

private:
    TemplateNode root_;
};

} // namespace engine
