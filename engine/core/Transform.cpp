/*
 * Stores placement relative to the parent and works out world values by climbing the parents on
 * each call, so a moving ancestor leaves nothing stale here. The world setters convert their value
 * into the parent's space and hand it to the local setters, which store it and call OnChanged.
 * Parents and children are kept by the GameObjects, and roots by their Scene. Methods that change
 * the tree therefore edit those lists and move ownership between them.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {
namespace {
// An axis scaled to zero cannot be undone, so the result is 0 instead of infinity or NaN.
float SafeDiv(float a, float b) { return b == 0.0f ? 0.0f : a / b; }
} // namespace

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    OnChanged();
}

void Transform::SetLocalRotation(Quaternion q) {
    // Stored rotations are kept at unit length, so rounding errors do not pile up over many small
    // turns.
    localRotation_ = Quaternion::Normalize(q);
    OnChanged();
}

void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    OnChanged();
}

Transform* Transform::Parent() const {
    GameObject* go = GetGameObject();
    // Null for a root and for a transform without an object; this is what ends the climbs through
    // the parents.
    return go && go->Parent() ? go->Parent()->GetTransform() : nullptr;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    // Scale comes first, then rotation, then the offset; the parent applies its own three steps to
    // the result. With scale 2, no rotation and position (5,0,0), the local point (1,0,0) becomes
    // (7,0,0).
    Vector3 p = localPosition_ + localRotation_ * Vector3::Scale(localScale_, local);
    Transform* parent = Parent();
    return parent ? parent->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Transform* parent = Parent();
    // Undoes TransformPoint from the outside in: the ancestors first, then this offset, rotation
    // and scale. The point (7,0,0) from the example there gives 7 - 5 = 2, then 2 / 2 = 1.
    Vector3 p = parent ? parent->InverseTransformPoint(world) : world;
    Vector3 q = Quaternion::Inverse(localRotation_) * (p - localPosition_);
    return {SafeDiv(q.x, localScale_.x), SafeDiv(q.y, localScale_.y), SafeDiv(q.z, localScale_.z)};
}

Vector3 Transform::Position() const {
    Transform* parent = Parent();
    // The local position already lies in the parent's space, so this transform's own rotation and
    // scale play no part.
    return parent ? parent->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 world) {
    Transform* parent = Parent();
    SetLocalPosition(parent ? parent->InverseTransformPoint(world) : world);
}

Quaternion Transform::Rotation() const {
    Transform* parent = Parent();
    return parent ? parent->Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quaternion world) {
    Transform* parent = Parent();
    // Solves parent rotation * local = world for the local rotation. The inverse must stand on the
    // left because quaternion products do not commute.
    SetLocalRotation(parent ? Quaternion::Inverse(parent->Rotation()) * world : world);
}

Vector3 Transform::LossyScale() const {
    Transform* parent = Parent();
    return parent ? Vector3::Scale(parent->LossyScale(), localScale_) : localScale_;
}

void Transform::Rotate(Vector3 eulerDegrees, Space space) {
    Quaternion r = Quaternion::Euler(eulerDegrees);
    if (space == Space::Self) {
        // The order of the factors picks the axes: the turn on the right is about the object's own
        // axes, on the left, as below, about the world's.
        SetLocalRotation(localRotation_ * r);
    } else {
        SetRotation(r * Rotation());
    }
}

void Transform::Translate(Vector3 delta, Space space) {
    if (space == Space::Self) {
        // The delta is rotated but not scaled, so a length of 1 moves the object one world unit
        // whatever its scale.
        SetPosition(Position() + Rotation() * delta);
    } else {
        SetPosition(Position() + delta);
    }
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    // The walk begins with this transform itself, so it counts as its own child. SetParent relies
    // on that to refuse an object as its own parent.
    for (const Transform* t = this; t; t = t->Parent()) {
        if (t == ancestor) {
            return true;
        }
    }
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject* go = GetGameObject();
    if (!go || go->IsDestroyed()) {
        return;
    }
    // A loop in the tree would make each climb through the parents endless.
    if (parent && (parent->IsDestroyed() || parent->IsChildOf(this))) {
        Log::Error("SetParent: \"" + go->Name() + "\" cannot be put under itself or its own descendant.");
        return;
    }
    if (parent == Parent()) {
        return;
    }
    // Read before the move, since all three are computed through the old parent.
    Vector3 worldPos = Position();
    Quaternion worldRot = Rotation();
    Vector3 worldScale = LossyScale();
    GameObject* newParent = parent ? parent->GetGameObject() : nullptr;
    // The object joins its new parent's scene; without a parent it becomes a root of the scene it
    // is already in.
    Scene* scene = newParent ? newParent->scene_ : go->scene_;
    // Between these two calls only this local pointer owns the object.
    std::unique_ptr<GameObject> owned = go->Detach();
    go->AttachTo(newParent, scene, std::move(owned));
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // The local scale is the ratio of the two world scales: 6 under a parent of 2 becomes 3.
        // On an axis where the parent's scale is 0 it becomes 0.
        Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
        SetLocalScale({SafeDiv(worldScale.x, ps.x), SafeDiv(worldScale.y, ps.y), SafeDiv(worldScale.z, ps.z)});
    }
    // The active state also depends on the parents, so it is worked out again under the new one. A
    // root counts as having an active parent.
    go->UpdateActiveInHierarchy(newParent ? newParent->ActiveInHierarchy() : true);
}

int Transform::ChildCount() const {
    GameObject* go = GetGameObject();
    return go ? static_cast<int>(go->children_.size()) : 0;
}

Transform* Transform::GetChild(int index) const {
    GameObject* go = GetGameObject();
    if (!go || index < 0 || static_cast<size_t>(index) >= go->children_.size()) {
        return nullptr;
    }
    return go->children_[static_cast<size_t>(index)]->GetTransform();
}

int Transform::GetSiblingIndex() const {
    GameObject* go = GetGameObject();
    if (!go) {
        return 0;
    }
    // Roots have no parent, so their siblings are the other roots of the scene.
    const auto& list = go->parent_ ? go->parent_->children_ : go->scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == go) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject* go = GetGameObject();
    if (!go) {
        return;
    }
    auto& list = go->parent_ ? go->parent_->children_ : go->scene_->roots_;
    int current = GetSiblingIndex();
    int last = static_cast<int>(list.size()) - 1;
    // Out of range values are clamped to the ends of the list; SetAsLastSibling depends on this
    // with its huge index.
    index = index < 0 ? 0 : (index > last ? last : index);
    if (index == current) {
        return;
    }
    std::unique_ptr<GameObject> self = std::move(list[static_cast<size_t>(current)]);
    // Erasing before inserting makes the index the final position: in A B C D, moving A to 2
    // leaves B C D and then gives B C A D.
    list.erase(list.begin() + current);
    list.insert(list.begin() + index, std::move(self));
    // For a root the parent is null, which renews no stamp but still raises the tree version.
    detail::World::Get().ChildrenChanged(go->parent_);
    OnChanged();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// Takes one name per round and goes down a level each time; an empty path returns this transform.
// Of several children with the same name only the first that is not destroyed is entered, with no
// return to the others if the rest of the path fails there.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (int i = 0; i < current->ChildCount(); ++i) {
            Transform* child = current->GetChild(i);
            if (!child->IsDestroyed() && child->Name() == name) {
                next = child;
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        current = next;
        // Without a slash this was the last name, and the empty path ends the loop.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

Transform* Transform::Root() const {
    const Transform* t = this;
    while (Transform* p = t->Parent()) {
        t = p;
    }
    return const_cast<Transform*>(t);
}

} // namespace engine
