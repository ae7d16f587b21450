#pragma once
#include "engine/core/GameObject.h"

#include <string_view>

namespace engine {

// A view's part by child name path below its root ("Panel/Yes"); null, with an error line that names the path,
// when the template has no such part, so the view can go on without it.
GameObject* FindPart(const GameObject* root, std::string_view path);
void ReportMissingPart(const GameObject* root, std::string_view path, const char* what);

template <class T> T* FindPart(const GameObject* root, std::string_view path) {
    GameObject* go = FindPart(root, path);
    if (!go) {
        return nullptr;
    }
    T* t = go->GetComponent<T>();
    if (!t) {
        ReportMissingPart(root, path, "the component asked for");
    }
    return t;
}

} // namespace engine
