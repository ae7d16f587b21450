#pragma once

#include "foundation/pooling/IPool.h"

#include "engine/content/DataAsset.h"
#include "engine/core/Log.h"

#include <memory>
#include <vector>

namespace Kavo::Pool {

// Keeps idle members on a stack, hands them out and takes them back, making new ones through its factory when
// the stack is empty. A data asset: its stack and prewarm flag start empty each time it is enabled.
template <class T> class PoolSO : public engine::DataAsset, public IPool<T> {
public:
    using MemberType = Member<T>;

    bool HasBeenPrewarmed() const { return hasBeenPrewarmed_; }
    size_t IdleCount() const { return Available.size(); }

    virtual std::shared_ptr<Kavo::Factory::IFactory<T>> Factory() const = 0;
    virtual void SetFactory(std::shared_ptr<Kavo::Factory::IFactory<T>> factory) = 0;

    virtual MemberType Create() {
        auto factory = Factory();
        if (!factory) {
            throw engine::InvalidOperationException("Pool " + Name() + " has no factory of its kind.");
        }
        return factory->Create();
    }

    // Fills the stack with `num` new members, once until the asset is disabled again.
    void Prewarm(int num) override {
        if (hasBeenPrewarmed_) {
            engine::Log::Warning("Pool " + Name() + " has already been prewarmed.");
            return;
        }
        for (int i = 0; i < num; ++i) {
            Available.push_back(Create());
        }
        hasBeenPrewarmed_ = true;
    }

    MemberType Request() override {
        if (!Available.empty()) {
            MemberType member = std::move(Available.back());
            Available.pop_back();
            return member;
        }
        return Create();
    }

    std::vector<MemberType> Request(int num) {
        std::vector<MemberType> members;
        members.reserve(num > 0 ? static_cast<size_t>(num) : 0);
        for (int i = 0; i < num; ++i) {
            members.push_back(Request());
        }
        return members;
    }

    void Return(MemberType member) override { Available.push_back(std::move(member)); }

    void Return(const std::vector<MemberType>& members) {
        for (const MemberType& m : members) {
            Return(m);
        }
    }

protected:
    // The release hook: the members themselves stay where they are.
    void OnDisable() override {
        Available.clear();
        hasBeenPrewarmed_ = false;
    }

    // The stack of idle members (its top is the back).
    std::vector<MemberType> Available;

private:
    bool hasBeenPrewarmed_ = false;
};

} // namespace Kavo::Pool
