#include "engine/content/Template.h"

namespace engine {
namespace {

constexpr int MaxDepth = 64;

bool ReadNode(const nlohmann::json& j, TemplateNode& out, int depth, std::string& error, const std::string& path) {
    if (depth > MaxDepth) {
        error = "objects nested deeper than 64 at " + path;
        return false;
    }
    if (!j.is_object()) {
        error = "an object is not a JSON object at " + path;
        return false;
    }
    if (auto it = j.find("name"); it != j.end()) {
        if (!it->is_string()) {
            error = "\"name\" is not a string at " + path;
            return false;
        }
        out.name = it->get<std::string>();
    }
    if (auto it = j.find("active"); it != j.end()) {
        if (!it->is_boolean()) {
            error = "\"active\" is not true or false at " + path;
            return false;
        }
        out.active = it->get<bool>();
    }
    if (auto it = j.find("layer"); it != j.end() && it->is_string()) {
        out.layer = it->get<std::string>();
    }
    const std::string here = path + "/" + out.name;
    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) {
            error = "\"components\" is not an array at " + here;
            return false;
        }
        for (const auto& c : *it) {
            auto type = c.is_object() ? c.find("type") : c.end();
            if (!c.is_object() || type == c.end() || !type->is_string() || type->get<std::string>().empty()) {
                error = "a component without a \"type\" at " + here;
                return false;
            }
            TemplateNode::Component comp;
            comp.type = type->get<std::string>();
            comp.properties = c;
            comp.properties.erase("type");
            out.components.push_back(std::move(comp));
        }
    }
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) {
            error = "\"children\" is not an array at " + here;
            return false;
        }
        for (const auto& child : *it) {
            TemplateNode node;
            if (!ReadNode(child, node, depth + 1, error, here)) {
                return false;
            }
            out.children.push_back(std::move(node));
        }
    }
    return true;
}

} // namespace

base::Result<std::shared_ptr<Template>> Template::Parse(const nlohmann::json& json) {
    auto t = std::shared_ptr<Template>(new Template());
    std::string error;
    if (!ReadNode(json, t->root_, 0, error, "")) {
        return base::Error{{}, error};
    }
    return t;
}

base::Result<std::shared_ptr<Template>> Template::ParseText(const std::string& text) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        return base::Error{{}, "not JSON"};
    }
    return Parse(j);
}

} // namespace engine
