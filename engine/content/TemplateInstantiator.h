#pragma once
#include "base/Result.h"
#include "engine/content/ContentHandle.h"

#include <string>
#include <vector>

namespace engine {

class ComponentRegistry;
class ContentCatalogue;
class GameObject;
class Template;

// Builds the objects a template describes. The tree is built inactive, every component is added and then every
// property set in the order its type declares them (so references can point anywhere in the tree), and only then
// is the tree activated: components wake up with their template values. A template that names an unknown
// component or property, gives a value of the wrong type, or points at a part that is not there builds nothing
// and says where the fault is.
class TemplateInstantiator {
public:
    struct Options {
        ComponentRegistry* registry = nullptr;           // the shared one when null
        ContentCatalogue* catalogue = nullptr;           // the shared one when null
        std::vector<ContentHandlePtr>* assets = nullptr; // receives the handles of the assets the values load
    };

    // The tree under `parent` (or at the root of the active scene), keeping its local placement. An error on a
    // fault (nothing is left behind).
    static base::Result<GameObject*> Instantiate(const Template& t, GameObject* parent, const Options& options);
    static base::Result<GameObject*> Instantiate(const Template& t, GameObject* parent);
    // A scene: the children of the template's root become root objects of the scene being built. An error on a
    // fault (nothing is left behind).
    static base::Result<std::vector<GameObject*>> InstantiateRoots(const Template& t, const Options& options);
};

} // namespace engine
