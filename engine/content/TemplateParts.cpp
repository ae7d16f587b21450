/*
 * Finds a part by its path below a root object, and logs an error naming both when there is none.
 */
#include "engine/content/TemplateParts.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

void ReportMissingPart(const GameObject* root, std::string_view path, const char* what) {
    Log::Error("[Content] " + (root ? root->Name() : std::string("(none)")) + " has no " + what + " at '" +
               std::string(path) + "'");
}

GameObject* FindPart(const GameObject* root, std::string_view path) {
    // A null root counts as a missing part and is logged as "(none)".
    Transform* t = root ? root->GetTransform()->Find(path) : nullptr;
    if (!t) {
        ReportMissingPart(root, path, "part");
        return nullptr;
    }
    return t->GetGameObject();
}

} // namespace engine
