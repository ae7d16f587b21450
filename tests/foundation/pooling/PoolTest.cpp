#include "foundation/pooling/ComponentPoolSO.h"
#include "foundation/pooling/FactorySO.h"

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Every allocation of the process is counted, so a test can show that a stretch of code made none.
namespace {
std::atomic<long> allocations{0};
}
void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Kavo::Factory::FactorySO;
using Kavo::Pool::ComponentPoolSO;

class Cell : public engine::Behaviour {
public:
    int serial = 0;
};

class CellFactory : public FactorySO<Cell> {
public:
    int made = 0;
    engine::Ref<Cell> Create() override {
        engine::GameObject* go = engine::GameObject::Create("Cell");
        Cell* c = go->AddComponent<Cell>();
        c->serial = ++made;
        return c;
    }
};

class OtherFactory : public FactorySO<Cell> {
public:
    engine::Ref<Cell> Create() override { return nullptr; }
};

class CellPool : public ComponentPoolSO<Cell> {
public:
    std::shared_ptr<Kavo::Factory::IFactory<Cell>> Factory() const override { return _factory; }
    void SetFactory(std::shared_ptr<Kavo::Factory::IFactory<Cell>> f) override {
        _factory = std::dynamic_pointer_cast<CellFactory>(f);
    }
    std::shared_ptr<CellFactory> _factory;
};

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        factory = std::make_shared<CellFactory>();
        pool = std::make_shared<CellPool>();
        pool->SetName("CellPool");
        pool->SetFactory(factory);
        pool->Enable();
    }
    engine::ManualClock clock;
    engine::Application app{&clock};
    std::shared_ptr<CellFactory> factory;
    std::shared_ptr<CellPool> pool;
};

TEST_F(PoolTest, AWarmPoolAllocatesNothingOnRequestAndReturn) {
    pool->Prewarm(4);
    EXPECT_EQ(factory->made, 4);
    engine::Ref<Cell> out[4];
    // One round first, in which the members start once and the engine's lists reach their size.
    for (auto& c : out) {
        c = pool->Request();
    }
    app.Step(0.016);
    for (auto& c : out) {
        pool->Return(c);
    }
    const long before = allocations.load();
    for (int round = 0; round < 50; ++round) {
        for (auto& c : out) {
            c = pool->Request();
        }
        for (auto& c : out) {
            pool->Return(c);
        }
    }
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_EQ(factory->made, 4);
}

TEST_F(PoolTest, IdleMembersWaitInactiveUnderThePoolRootAndRequestedOnesAreActive) {
    engine::Ref<Cell> a = pool->Request();
    ASSERT_TRUE(a);
    engine::Transform* root = pool->PoolRoot();
    EXPECT_EQ(root->GetGameObject()->Name(), "CellPool");
    EXPECT_EQ(a->GetTransform()->Parent(), root);
    EXPECT_TRUE(a->GetGameObject()->ActiveSelf());

    engine::GameObject* screen = engine::GameObject::Create("Screen");
    a->GetTransform()->SetParent(screen->GetTransform());
    pool->Return(a);
    EXPECT_EQ(a->GetTransform()->Parent(), root);
    EXPECT_FALSE(a->GetGameObject()->ActiveSelf());
    EXPECT_EQ(pool->Request(), a); // last in, first out
    EXPECT_EQ(factory->made, 1);

    // A scene change that took the root away: a new one is made, under the parent when one is set.
    engine::Object::Destroy(root->GetGameObject());
    pool->SetParent(screen->GetTransform());
    EXPECT_NE(pool->PoolRoot(), nullptr);
    EXPECT_EQ(pool->PoolRoot()->Parent(), screen->GetTransform());
}

TEST_F(PoolTest, DestroyedMembersAreSkippedAndTheirReturnIgnored) {
    // Destroyed while out: the return is ignored and the next request makes a new member.
    engine::Ref<Cell> a = pool->Request();
    engine::Object::Destroy(a->GetGameObject());
    pool->Return(a);
    EXPECT_EQ(pool->IdleCount(), 0u);
    engine::Ref<Cell> b = pool->Request();
    EXPECT_EQ(b->serial, 2);

    // Destroyed while idle: skipped on the next request.
    engine::Ref<Cell> c = pool->Request();
    pool->Return(c);
    pool->Return(b);
    engine::Object::Destroy(b->GetGameObject());
    app.Step(0.016); // the memory of the destroyed member is gone now
    engine::Ref<Cell> d = pool->Request();
    EXPECT_EQ(d, c);
    EXPECT_EQ(pool->IdleCount(), 0u);
    EXPECT_EQ(factory->made, 3);
}

TEST_F(PoolTest, PrewarmOnceUntilTheAssetIsDisabledAndEnabledAgain) {
    engine::LogCapture log;
    pool->Prewarm(2);
    pool->Prewarm(3);
    EXPECT_EQ(pool->IdleCount(), 2u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Pool CellPool has already been prewarmed."));
    pool->Disable();
    EXPECT_EQ(pool->IdleCount(), 0u);
    EXPECT_FALSE(pool->HasBeenPrewarmed());
    pool->Enable();
    pool->Prewarm(3);
    EXPECT_EQ(pool->IdleCount(), 3u);
    EXPECT_EQ(factory->made, 5);
}

TEST_F(PoolTest, ManyAtOnceAndAFactoryOfAnotherKind) {
    auto cells = pool->Request(3);
    ASSERT_EQ(cells.size(), 3u);
    pool->Return(cells);
    EXPECT_EQ(pool->IdleCount(), 3u);

    // Only this pool's own kind of factory is taken; without one an empty pool cannot make members.
    auto bare = std::make_shared<CellPool>();
    bare->SetFactory(std::make_shared<OtherFactory>());
    EXPECT_EQ(bare->Factory(), nullptr);
    EXPECT_THROW(bare->Request(), engine::InvalidOperationException);
}

} // namespace
