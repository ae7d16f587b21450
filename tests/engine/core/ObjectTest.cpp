/*
 * Exercises the object model frame by frame: hook order, activation, destruction, handles, the
 * transform hierarchy and cloning. Recorder components append to a shared journal, which the tests
 * compare with the exact hook sequence they expect and clear between phases. The fixture owns an
 * Application driven by a ManualClock, and Frame advances it by a sixtieth of a second, so timing
 * doesn't depend on the machine.
 */
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Shared by the Recorder instances, clones included, so the relative order of hooks on different
// objects can be compared.
std::vector<std::string> journal;

// Writes every hook it receives into the journal as "<tag>:<hook>".
class Recorder : public Cloneable<Recorder> {
public:
    std::string tag = "r";
    // Runs inside Update after the entry is written and updates is counted, so entries it causes
    // come after that one and the first call sees updates == 1.
    std::function<void(Recorder&)> onUpdate;
    int updates = 0;

protected:
    void Awake() override { journal.push_back(tag + ":Awake"); }
    void OnEnable() override { journal.push_back(tag + ":OnEnable"); }
    void Start() override { journal.push_back(tag + ":Start"); }
    void Update() override {
        ++updates;
        journal.push_back(tag + ":Update");
        if (onUpdate) {
            onUpdate(*this);
        }
    }
    void LateUpdate() override { journal.push_back(tag + ":LateUpdate"); }
    void OnDisable() override { journal.push_back(tag + ":OnDisable"); }
    void OnDestroy() override { journal.push_back(tag + ":OnDestroy"); }
};

class Marker : public Cloneable<Marker, Component> {
public:
    int value = 0;
    Ref<GameObject> target;
    // Uses the map from originals to copies; without it the copy's target would still point at the
    // template's object.
    void RemapReferences(const CloneMap& map) override { map.Remap(target); }
};

// Adds a Recorder and puts the object's own active flag back as it was, so Awake and OnEnable run
// before the return for an active object and wait for an inactive one. Toggling the flag also
// fires OnDisable and OnEnable on enabled components the object already has.
Recorder* AddRecorder(GameObject* go, std::string tag) {
    // The tag is set before Awake by building on an inactive object.
    bool wasActive = go->ActiveSelf();
    go->SetActive(false);
    Recorder* r = go->AddComponent<Recorder>();
    r->tag = std::move(tag);
    go->SetActive(wasActive);
    return r;
}

class ObjectTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    ManualClock clock;
    // Declared after clock, whose address it takes, so it is destroyed before the clock.
    Application app{&clock};
    void Frame() { app.Step(1.0 / 60.0); }
};

} // namespace

TEST_F(ObjectTest, LifecycleOrder) {
    GameObject* go = GameObject::Create("a");
    AddRecorder(go, "a");
    EXPECT_EQ(journal, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    journal.clear();
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:Start", "a:Update", "a:LateUpdate"}));
    journal.clear();
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:Update", "a:LateUpdate"}));
    journal.clear();
    go->SetActive(false);
    Frame();
    go->SetActive(true);
    Object::Destroy(go);
    // The inactive frame in between records nothing, Awake isn't repeated on reactivation, and
    // Destroy fires both closing hooks at once without waiting for a frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:OnDisable", "a:OnEnable", "a:OnDisable", "a:OnDestroy"}));
}

TEST_F(ObjectTest, ObjectsMadeDuringAnUpdateStartOnTheNextFrame) {
    GameObject* parent = GameObject::Create("parent");
    Recorder* spawner = AddRecorder(parent, "p");
    spawner->onUpdate = [](Recorder& self) {
        if (self.updates == 1) {
            AddRecorder(GameObject::Create("child"), "c");
        }
    };
    Frame();
    // The child's Awake and OnEnable run inside the parent's Update, which puts them ahead of
    // p:LateUpdate.
    EXPECT_EQ(journal, (std::vector<std::string>{"p:Awake", "p:OnEnable", "p:Start", "p:Update", "c:Awake",
                                                 "c:OnEnable", "p:LateUpdate"}));
    journal.clear();
    Frame();
    // Pending Start calls come before the first Update of the frame, so c:Start is ahead of
    // p:Update.
    EXPECT_EQ(journal, (std::vector<std::string>{"c:Start", "p:Update", "c:Update", "p:LateUpdate", "c:LateUpdate"}));
}

TEST_F(ObjectTest, InactiveObjectsWaitForAwakeAndStart) {
    GameObject* go = GameObject::Create("late");
    go->SetActive(false);
    Recorder* r = go->AddComponent<Recorder>();
    Frame();
    EXPECT_TRUE(journal.empty());
    r->SetEnabled(false);
    go->SetActive(true);
    Frame();
    // Awake needs an active object alone, so it runs on a disabled component; OnEnable and Start
    // need the component enabled as well.
    EXPECT_EQ(journal, (std::vector<std::string>{"r:Awake"}));
    r->SetEnabled(true);
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:Update", "r:LateUpdate"}));
}

TEST_F(ObjectTest, DestroyedObjectsReadAsAbsentThroughHandles) {
    GameObject* go = GameObject::Create("x");
    Recorder* r = go->AddComponent<Recorder>();
    Ref<GameObject> goRef(go);
    Ref<Recorder> rRef(r);
    Ref<Behaviour> asBase = rRef;
    EXPECT_TRUE(goRef);
    EXPECT_EQ(asBase.Get(), r);
    Object::Destroy(go);
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(rRef);
    EXPECT_TRUE(rRef == nullptr);
    // Reading through a dead handle throws instead of touching the destroyed component.
    EXPECT_THROW(rRef->Enabled(), MissingReferenceException);
    Frame(); // memory freed here; the handles stay safe
    EXPECT_EQ(goRef.Get(), nullptr);
    Object::Destroy(goRef.Get()); // nothing
}

TEST_F(ObjectTest, DestroyWithDelayAndFromInsideUpdate) {
    GameObject* a = GameObject::Create("a");
    Ref<GameObject> aRef(a);
    // Three frames of 1/60 s add up to 0.05 s, so a survives two frames and goes in the third.
    Object::Destroy(a, 0.05f);
    GameObject* b = GameObject::Create("b");
    Recorder* self = AddRecorder(b, "b");
    self->onUpdate = [](Recorder& me) {
        Object::Destroy(me.GetGameObject());
        me.tag = "still-usable"; // memory lives until the frame ends
    };
    Ref<GameObject> bRef(b);
    Frame();
    EXPECT_FALSE(bRef);
    EXPECT_TRUE(aRef);
    Frame();
    EXPECT_TRUE(aRef); // 0.0333 s of the 0.05 s have passed
    Frame();
    EXPECT_FALSE(aRef);
}

TEST_F(ObjectTest, HierarchyLookupsAndSiblings) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root);
    GameObject* b = GameObject::Create("b", root);
    GameObject* deep = GameObject::Create("deep", b);
    deep->AddComponent<Marker>()->value = 7;
    b->SetActive(false);
    // deep is active itself but sits under the inactive b, so a search without the
    // include-inactive flag passes it by.
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);
    ASSERT_NE(root->GetComponentInChildren<Marker>(true), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true)->value, 7);
    EXPECT_EQ(root->FindDescendant("deep"), deep);
    EXPECT_EQ(root->GetTransform()->Find("b/deep"), deep->GetTransform());
    EXPECT_EQ(deep->GetComponentInParent<Transform>(true), deep->GetTransform());
    EXPECT_EQ(GameObject::FindObjectOfType<Marker>(), nullptr);
    EXPECT_NE(GameObject::FindObjectOfType<Marker>(true), nullptr);
    EXPECT_EQ(a->GetTransform()->GetSiblingIndex(), 0);
    a->GetTransform()->SetAsLastSibling();
    EXPECT_EQ(a->GetTransform()->GetSiblingIndex(), 1);
    EXPECT_EQ(root->GetTransform()->GetChild(0), b->GetTransform());
    Marker* m = a->GetOrAddComponent<Marker>();
    EXPECT_EQ(a->GetOrAddComponent<Marker>(), m);
    int rail = 8;
    LayerMask::Define(rail, "Rail");
    root->SetLayerRecursively(LayerMask::NameToLayer("Rail"));
    EXPECT_EQ(deep->Layer(), rail);
    // A name with no layer adds no bit: Rail is layer 8, so the mask is 1 << 8 = 256.
    EXPECT_EQ(LayerMask::GetMask({"Rail", "Nope"}), 1u << rail);
    EXPECT_EQ(LayerMask::NameToLayer("TransparentFX"), 1);
    root->DestroyChildren();
    EXPECT_EQ(root->GetTransform()->ChildCount(), 0);
}

TEST_F(ObjectTest, TransformsComposeWithParents) {
    GameObject* parent = GameObject::Create("p");
    parent->GetTransform()->SetLocalPosition({1, 2, 0});
    parent->GetTransform()->SetLocalScale({2, 2, 2});
    parent->GetTransform()->SetLocalEulerAngles({0, 0, 90});
    GameObject* child = GameObject::Create("c", parent);
    child->GetTransform()->SetLocalPosition({1, 0, 0});
    // Scale, then rotation, then translation: (1,0,0) doubles to (2,0,0), turns 90 degrees about z
    // to (0,2,0), and the parent's (1,2,0) brings it to (1,4,0).
    Vector3 p = child->GetTransform()->Position();
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.y, 4.0f, 1e-5f);
    EXPECT_NEAR(child->GetTransform()->LossyScale().x, 2.0f, 1e-6f);
    Vector3 up = child->GetTransform()->Up();
    EXPECT_NEAR(up.x, -1.0f, 1e-5f);
    child->GetTransform()->SetPosition({5, 5, 0});
    EXPECT_NEAR(child->GetTransform()->Position().x, 5.0f, 1e-5f);
    EXPECT_NEAR(child->GetTransform()->Position().y, 5.0f, 1e-5f);
    // Keeping world placement across a re-parent.
    child->GetTransform()->SetParent(nullptr, true);
    // With no parent, local values equal world values, so the parent's scale of 2 has moved into
    // the child's own scale.
    EXPECT_NEAR(child->GetTransform()->LocalPosition().x, 5.0f, 1e-5f);
    EXPECT_NEAR(child->GetTransform()->LocalScale().x, 2.0f, 1e-5f);
    Vector3 e = Quaternion::Euler({10, 20, 30}).EulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 20, 1e-3);
    EXPECT_NEAR(e.z, 30, 1e-3);
    child->GetTransform()->SetUp({1, 0, 0});
    EXPECT_NEAR(child->GetTransform()->Up().x, 1.0f, 1e-5f);
    LogCapture log;
    parent->GetTransform()->SetParent(child->GetTransform());
    // parent now hangs below child, so this would close a loop; it is answered with a logged
    // error.
    child->GetTransform()->SetParent(parent->GetTransform());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "descendant"));
}

TEST_F(ObjectTest, InstantiateCopiesTheTreeAndRemapsReferences) {
    GameObject* templ = GameObject::Create("Card");
    templ->GetTransform()->SetLocalPosition({3, 0, 0});
    GameObject* icon = GameObject::Create("Icon", templ);
    Marker* marker = templ->AddComponent<Marker>();
    marker->value = 5;
    marker->target = icon;
    AddRecorder(icon, "icon");
    GameObject* parent = GameObject::Create("Grid");
    parent->GetTransform()->SetLocalPosition({10, 0, 0});
    journal.clear();
    // Instantiating a component clones its whole GameObject with children and returns the matching
    // component of the copy.
    Marker* copy = GameObject::Instantiate(*marker, parent);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, marker);
    EXPECT_EQ(copy->value, 5);
    EXPECT_EQ(copy->Name(), "Card(Clone)");
    EXPECT_EQ(copy->target->Name(), "Icon");
    EXPECT_NE(copy->target.Get(), icon); // points into the copy
    EXPECT_EQ(copy->target->Parent(), copy->GetGameObject());
    EXPECT_NEAR(copy->GetTransform()->Position().x, 13.0f, 1e-5f); // local placement kept
    EXPECT_EQ(journal, (std::vector<std::string>{"icon:Awake", "icon:OnEnable"}));
    // Passing true keeps the world position: x stays 3, where the local placement above gave 10 +
    // 3 = 13.
    GameObject* worldCopy = GameObject::Instantiate(*templ, parent, true);
    EXPECT_NEAR(worldCopy->GetTransform()->Position().x, 3.0f, 1e-5f);
}

TEST_F(ObjectTest, AFailingHookIsLoggedAndTheFrameGoesOn) {
    struct Thrower : Behaviour {
        void Update() override { throw std::runtime_error("bad update"); }
    };
    GameObject::Create("t")->AddComponent<Thrower>();
    // Created after the thrower, so its Update comes later in the same frame and shows that the
    // loop carried on.
    AddRecorder(GameObject::Create("next"), "n");
    LogCapture log;
    journal.clear();
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "bad update"));
    EXPECT_NE(std::find(journal.begin(), journal.end(), "n:Update"), journal.end());
}
