#pragma once
#include <nlohmann/json.hpp>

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
    // None, with the reason in `error`, for JSON that is not a template.
    static std::shared_ptr<Template> Parse(const nlohmann::json& json, std::string& error);
    static std::shared_ptr<Template> ParseText(const std::string& text, std::string& error);
    const TemplateNode& Root() const { return root_; }
    const std::string& Name() const { return root_.name; }

private:
    TemplateNode root_;
};

} // namespace engine
