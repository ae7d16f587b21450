/*
 * Turns template JSON into a tree of nodes with names, components and children. ReadNode handles
 * one object: a plain one is filled by Change, while one naming a "template" goes to ReadInstance,
 * which copies that template's tree and lays the changes over it. Change calls ReadNode for the
 * children, so the three recurse together. The first problem writes a message with its path into
 * the shared `error` string, and false then travels up to Parse, which discards the unfinished
 * tree.
 */
#include "engine/content/Template.h"

#include <algorithm>

namespace engine {
namespace {

constexpr int MaxDepth = 64;

bool ReadNode(const nlohmann::json& j, TemplateNode& out, int depth, std::string& error, const std::string& path,
              const Template::Resolver& resolve);

// The part at a name path ("TitleBar/Title") below a node.
TemplateNode* FindPart(TemplateNode& node, const std::string& path) {
    // For "TitleBar/Title" the first round takes characters 0 to 7 and moves `from` to 9; the
    // second finds no slash, takes the rest and sets `from` to 15, past the length of 14, which
    // ends the loop. Among siblings of the same name the first wins, and an empty path looks for a
    // child without a name, not for the node itself.
    TemplateNode* at = &node;
    size_t from = 0;
    while (from <= path.size()) {
        const size_t slash = std::min(path.find('/', from), path.size());
        const std::string name = path.substr(from, slash - from);
        TemplateNode* next = nullptr;
        for (TemplateNode& child : at->children) {
            if (child.name == name) {
                next = &child;
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        at = next;
        from = slash + 1;
    }
    return at;
}

// A node's active state, layer, components and children, read into `target`. For an instancing node or one of its
// "parts" (`merge`), a component of a type the target already has takes the given properties over its own.
bool Change(const nlohmann::json& j, TemplateNode& target, int depth, std::string& error, const std::string& here,
            const Template::Resolver& resolve, bool merge = true) {
    if (!j.is_object()) {
        error = "a part's changes are not a JSON object at " + here;
        return false;
    }
    if (auto it = j.find("active"); it != j.end()) {
        if (!it->is_boolean()) {
            error = "\"active\" is not true or false at " + here;
            return false;
        }
        target.active = it->get<bool>();
    }
    if (auto it = j.find("layer"); it != j.end() && it->is_string()) {
        target.layer = it->get<std::string>();
    }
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
            TemplateNode::Component* own = nullptr;
            for (TemplateNode::Component& existing : target.components) {
                // Without `merge` nothing matches, so a plain node listing the same type twice
                // gets two components. With it, the first component of that type takes the change.
                if (merge && existing.type == type->get<std::string>()) {
                    own = &existing;
                    break;
                }
            }
            if (!own) {
                target.components.push_back({type->get<std::string>(), nlohmann::json::object()});
                own = &target.components.back();
            }
            for (const auto& [key, value] : c.items()) {
                if (key != "type") {
                    // Replaces the value of this key whole, even if it is an object, and leaves
                    // other keys alone: {"fontSize": 20, "text": "A"} changed by {"text": "B"}
                    // keeps its size of 20.
                    own->properties[key] = value;
                }
            }
        }
    }
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) {
            error = "\"children\" is not an array at " + here;
            return false;
        }
        for (const auto& child : *it) {
            TemplateNode node;
            if (!ReadNode(child, node, depth + 1, error, here, resolve)) {
                return false;
            }
            // New children go after those already there, so an instance adds to its template's
            // children and does not replace them.
            target.children.push_back(std::move(node));
        }
    }
    return true;
}

// A node naming "template": that template's tree, renamed, changed and with parts changed as the node says.
bool ReadInstance(const nlohmann::json& j, TemplateNode& out, int depth, std::string& error, const std::string& path,
                  const Template::Resolver& resolve) {
    // Dereferenced below without a check against end(), because ReadNode calls this only when the
    // key is present.
    const auto key = j.find("template");
    const std::string where = path + "/" + (j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>()
                                                                                          : std::string());
    if (!key->is_string() || key->get<std::string>().empty()) {
        error = "\"template\" is not a template's key at " + where;
        return false;
    }
    if (!resolve) {
        error = "instances \"" + key->get<std::string>() + "\" where no template can be looked up, at " + where;
        return false;
    }
    const base::Result<std::shared_ptr<const Template>> instanced = resolve(key->get<std::string>());
    if (!instanced.Ok()) {
        error = "instances \"" + key->get<std::string>() + "\", which cannot be read (" +
                instanced.GetError().Text() + "), at " + where;
        return false;
    }
    // A copy, since the looked-up template is shared and const; the changes below must touch this
    // instance alone.
    out = instanced.Value()->Root();
    if (auto it = j.find("name"); it != j.end()) {
        if (!it->is_string()) {
            error = "\"name\" is not a string at " + where;
            return false;
        }
        out.name = it->get<std::string>();
    }
    const std::string here = path + "/" + out.name;
    // Runs before "parts" is read, so a part path can also reach children that this same node has
    // just added.
    if (!Change(j, out, depth, error, here, resolve)) {
        return false;
    }
    if (auto it = j.find("parts"); it != j.end()) {
        if (!it->is_object()) {
            error = "\"parts\" is not a JSON object at " + here;
            return false;
        }
        for (const auto& [partPath, changes] : it->items()) {
            TemplateNode* part = FindPart(out, partPath);
            if (!part) {
                error = "no part \"" + partPath + "\" in \"" + key->get<std::string>() + "\" at " + here;
                return false;
            }
            if (!Change(changes, *part, depth + 1, error, here + "/" + partPath, resolve)) {
                return false;
            }
        }
    }
    return true;
}

bool ReadNode(const nlohmann::json& j, TemplateNode& out, int depth, std::string& error, const std::string& path,
              const Template::Resolver& resolve) {
    // The root has depth 0, so depth 64 is still accepted and 65 is refused. The message spells
    // out the number and has to change together with MaxDepth.
    if (depth > MaxDepth) {
        error = "objects nested deeper than 64 at " + path;
        return false;
    }
    if (!j.is_object()) {
        error = "an object is not a JSON object at " + path;
        return false;
    }
    if (j.contains("template")) {
        return ReadInstance(j, out, depth, error, path, resolve);
    }
    // Parts address objects inside an instanced tree, so without a "template" there is nothing for
    // them to change.
    if (j.contains("parts")) {
        error = "\"parts\" without a \"template\" at " + path;
        return false;
    }
    if (auto it = j.find("name"); it != j.end()) {
        if (!it->is_string()) {
            error = "\"name\" is not a string at " + path;
            return false;
        }
        out.name = it->get<std::string>();
    }
    return Change(j, out, depth, error, path + "/" + out.name, resolve, false);
}

} // namespace

base::Result<std::shared_ptr<Template>> Template::Parse(const nlohmann::json& json, const Resolver& resolve) {
    auto t = std::shared_ptr<Template>(new Template());
    std::string error;
    if (!ReadNode(json, t->root_, 0, error, "", resolve)) {
        return base::Error{{}, error};
    }
    return t;
}

base::Result<std::shared_ptr<Template>> Template::ParseText(const std::string& text, const Resolver& resolve) {
    // The last argument turns exceptions off; malformed text then gives a discarded value, which
    // becomes an ordinary error below.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        return base::Error{{}, "not JSON"};
    }
    return Parse(j, resolve);
}

} // namespace engine
