/*
 * Turns a template's node tree into live objects in two passes over one shared Builder. The first
 * pass walks the nodes depth first, makes each object with its components and queues every
 * component's JSON; the second walks that queue in the same order and sets the values. Roots are
 * switched off as soon as they exist and get their template's active state only after both passes
 * succeed. The first fault becomes the error text, and the entry points then destroy the roots
 * built so far.
 */
#include "engine/content/TemplateInstantiator.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Template.h"
#include "engine/core/Layers.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Serves one instantiation. It keeps pointers into the template's JSON, so the template must
// outlive it.
class Builder {
public:
    Builder(const TemplateInstantiator::Options& o)
        : registry_(o.registry ? *o.registry : ComponentRegistry::Shared()) {
        ctx_.catalogue = o.catalogue;
        // The address of the registry chosen above, so setters look types up in the same registry
        // as the builder.
        ctx_.registry = &registry_;
        ctx_.assets = o.assets;
    }

    // Objects and components, all inactive; properties wait for the whole tree.
    GameObject* Create(const TemplateNode& node, GameObject* parent, bool root, const std::string& parentPath) {
        const std::string name = node.name.empty() ? "GameObject" : node.name;
        // Used in messages only: node "Yes" below "Panel" is reported as "Panel/Yes".
        const std::string where = parentPath.empty() ? name : parentPath + "/" + name;
        const ComponentType* transform = nullptr;
        // All types are checked before the object is made, because the transform's type is what
        // creates it. A fault here leaves no object for this node, and the second lookup below can
        // count on finding each type.
        for (const auto& c : node.components) {
            const ComponentType* type = registry_.Find(c.type);
            if (!type) {
                return Fail(where + ": unknown component \"" + c.type + "\"");
            }
            if (type->IsTransform()) {
                if (transform) {
                    return Fail(where + ": two transforms");
                }
                transform = type;
            }
        }
        if (!transform) {
            // Below a rectangle a child is laid out in it unless it says otherwise.
            const bool ui = parent && dynamic_cast<RectTransform*>(parent->GetTransform());
            transform = registry_.Find(ui ? "RectTransform" : "Transform");
        }
        GameObject* go = transform->CreateObject(name, parent);
        // Only roots are recorded; children are reached through them. A child can take its own
        // active flag at once, since the inactive root above keeps it from being active in the
        // hierarchy.
        if (root) {
            go->SetActive(false); // before anything can wake up
            built_.push_back(go);
        } else {
            go->SetActive(node.active);
        }
        if (!node.layer.empty()) {
            const int layer = LayerMask::NameToLayer(node.layer);
            if (layer < 0) {
                return Fail(where + ": unknown layer \"" + node.layer + "\"");
            }
            go->SetLayer(layer);
        }
        // The transform already exists, so its entry adds nothing, but its properties are queued
        // like the others.
        for (const auto& c : node.components) {
            const ComponentType* type = registry_.Find(c.type);
            Component* component = type->IsTransform() ? go->GetTransform() : type->AddTo(*go);
            if (!component) {
                return Fail(where + ": " + c.type + " could not be added");
            }
            pending_.push_back({component, type, &c.properties, go, where});
        }
        // A fault deep in the tree passes up as null through each level; the half-built tree stays
        // until Discard.
        for (const auto& child : node.children) {
            if (!Create(child, go, false, where)) {
                return nullptr;
            }
        }
        return go;
    }

    // For each component, all keys are checked before any setter runs. Components earlier in the
    // queue already have their values by then, so a failure must be followed by Discard.
    bool ApplyProperties() {
        // Filled in only now because the list of roots is not complete until every Create call is
        // done.
        ctx_.roots = built_;
        for (const Pending& p : pending_) {
            ctx_.object = p.object;
            const std::string prefix = p.where + ": " + p.type->Name() + ".";
            for (const auto& [key, value] : p.properties->items()) {
                // Handled apart from the type's own properties: it needs a Behaviour and a
                // boolean, and is applied last.
                if (key == "enabled") {
                    auto* b = dynamic_cast<Behaviour*>(p.component);
                    if (!b || !value.is_boolean()) {
                        return Refuse(prefix + "enabled: " + (b ? "not true or false" : "cannot be switched off"));
                    }
                    continue;
                }
                if (!p.type->Property(key)) {
                    return Refuse(prefix + key + ": unknown property");
                }
            }
            // Walks the type's list, not the JSON, so values are set in declared order; a property
            // the template leaves out keeps its default.
            for (const auto& [name, setter] : p.type->Properties()) {
                auto it = p.properties->find(name);
                if (it != p.properties->end() && !setter(*p.component, *it, ctx_)) {
                    return Refuse(prefix + name + ": " + ctx_.error);
                }
            }
            // The cast relies on the check in the first loop. The object is still inactive, so
            // this stores the flag without running OnEnable or OnDisable.
            if (auto it = p.properties->find("enabled"); it != p.properties->end()) {
                static_cast<Behaviour*>(p.component)->SetEnabled(it->get<bool>());
            }
        }
        return true;
    }

    // Keeps the first message only, and returns false so that a caller can report and leave in one
    // statement.
    bool Refuse(std::string message) {
        if (error_.empty()) {
            error_ = std::move(message);
        }
        return false;
    }
    GameObject* Fail(std::string message) {
        Refuse(std::move(message));
        return nullptr;
    }
    // Removes what was built after a fault.
    void Discard() {
        for (GameObject* go : built_) {
            Object::Destroy(go);
        }
        // The queue still points at the destroyed components, so properties must not be applied
        // after this.
        built_.clear();
    }

    const std::string& Error() const { return error_; }
    const std::vector<GameObject*>& Built() const { return built_; }

private:
    struct Pending {
        Component* component;
        const ComponentType* type;
        const nlohmann::json* properties;
        GameObject* object;
        // A copy, because the path it comes from is local to Create.
        std::string where;
    };
    ComponentRegistry& registry_;
    TemplateContext ctx_;
    std::vector<Pending> pending_;
    std::vector<GameObject*> built_;
    std::string error_;
};

} // namespace

base::Result<GameObject*> TemplateInstantiator::Instantiate(const Template& t, GameObject* parent) {
    return Instantiate(t, parent, Options{});
}

base::Result<GameObject*> TemplateInstantiator::Instantiate(const Template& t, GameObject* parent,
                                                           const Options& options) {
    Builder b(options);
    GameObject* root = b.Create(t.Root(), parent, true, "");
    if (!root || !b.ApplyProperties()) {
        base::Error error{{}, b.Error()};
        b.Discard();
        return error;
    }
    // Components can wake up from here on, with all their values set.
    root->SetActive(t.Root().active);
    return root;
}

base::Result<std::vector<GameObject*>> TemplateInstantiator::InstantiateRoots(const Template& t,
                                                                             const Options& options) {
    // The root node itself is never built here, so components on it would have nowhere to go.
    if (!t.Root().components.empty()) {
        return base::Error{{}, (t.Name().empty() ? std::string("scene") : t.Name()) +
                                   ": a scene has objects, not components"};
    }
    Builder b(options);
    for (const TemplateNode& node : t.Root().children) {
        if (!b.Create(node, nullptr, true, "")) {
            base::Error error{{}, b.Error()};
            b.Discard();
            return error;
        }
    }
    if (!b.ApplyProperties()) {
        base::Error error{{}, b.Error()};
        b.Discard();
        return error;
    }
    std::vector<GameObject*> roots = b.Built();
    // The indexes match because each child added exactly one root, in order, and any failure has
    // returned by now. Activation waits for all properties, so the first root to wake finds the
    // later ones fully set, though not yet active.
    for (size_t i = 0; i < roots.size(); ++i) {
        roots[i]->SetActive(t.Root().children[i].active);
    }
    return roots;
}

} // namespace engine
