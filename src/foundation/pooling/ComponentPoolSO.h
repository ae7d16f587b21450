#pragma once

#include "foundation/pooling/PoolSO.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Kavo::Pool {

// A pool of scene components: idle members wait deactivated under a pool root object, are activated when
// requested, and members destroyed behind the pool's back are skipped.
template <class T> class ComponentPoolSO : public PoolSO<T> {
public:
    using typename PoolSO<T>::MemberType;

    // The pool root, made (again) when it is missing, named like the pool and placed under the parent.
    engine::Transform* PoolRoot() {
        if (!poolRoot_) {
            engine::GameObject* root = engine::GameObject::Create(this->Name());
            poolRoot_ = root->GetTransform();
            root->GetTransform()->SetParent(parent_.Get(), true);
        }
        return poolRoot_.Get();
    }

    void SetParent(engine::Transform* t) {
        parent_ = t;
        PoolRoot()->SetParent(t, true);
    }

    // Idle members from now on wait under `t`; those already idle stay where they are.
    void OverridePoolRoot(engine::Transform* t) { poolRoot_ = t; }

    MemberType Create() override {
        MemberType member = PoolSO<T>::Create();
        if (T* m = member.Get()) {
            m->GetTransform()->SetParent(PoolRoot(), false);
            m->GetGameObject()->SetActive(false);
        }
        return member;
    }

    MemberType Request() override {
        while (!this->Available.empty()) {
            MemberType member = std::move(this->Available.back());
            this->Available.pop_back();
            if (T* m = member.Get()) {
                m->GetGameObject()->SetActive(true);
                return member;
            }
        }
        MemberType member = Create();
        if (T* m = member.Get()) {
            m->GetGameObject()->SetActive(true);
        }
        return member;
    }
    using PoolSO<T>::Request;

    void Return(MemberType member) override {
        T* m = member.Get();
        if (!m) {
            return;
        }
        m->GetTransform()->SetParent(PoolRoot(), true);
        m->GetGameObject()->SetActive(false);
        PoolSO<T>::Return(std::move(member));
    }
    using PoolSO<T>::Return;

protected:
    void OnDisable() override { PoolSO<T>::OnDisable(); }

private:
    engine::Ref<engine::Transform> poolRoot_;
    engine::Ref<engine::Transform> parent_;
};

} // namespace Kavo::Pool
