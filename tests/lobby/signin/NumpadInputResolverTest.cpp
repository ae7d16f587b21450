// The digit pad on its own: what goes in, and how an awaited input ends.
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "lobby/signin/NumpadInputResolver.h"

#include <gtest/gtest.h>

namespace {

// Puts one pad on a bare object and records what InputChanged reports in `changes`. The loop runs
// on a manual clock and is stepped by hand.
class NumpadInputResolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = engine::GameObject::Create("Pad");
        pad = root->AddComponent<lobby::NumpadInputResolver>();
        pad->InputChanged.Subscribe([this](const std::string& v) { changes.push_back(v); });
        loop.Step(0.0);
    }
    void TearDown() override {
        // The InputChanged callback writes to `changes` through the fixture, so the pad is
        // destroyed here, while the fixture's members still exist.
        engine::Object::Destroy(root);
        loop.Step(0.0);
    }
    engine::ManualClock clock;
    engine::Application loop{&clock};
    engine::GameObject* root = nullptr;
    lobby::NumpadInputResolver* pad = nullptr;
    std::vector<std::string> changes;
};

TEST_F(NumpadInputResolverTest, OnlyDigitsUpToTheLimitGoIn) {
    pad->SetMaxLength(4);
    // The steps share one pad and run in order, so each `input` is what is left after all the
    // steps before it as well.
    struct Step {
        std::function<void()> act;
        std::string input;
    } steps[] = {
        {[&] { pad->AppendDigit("1"); }, "1"},     {[&] { pad->AppendDigit("x"); }, "1"},
        {[&] { pad->AppendDigit("۲"); }, "1"},     {[&] { pad->AppendDigit("23"); }, "1"},
        {[&] { pad->AppendDigit("2"); }, "12"},    {[&] { pad->Backspace(); }, "1"},
        {[&] { for (int i = 0; i < 6; ++i) pad->AppendDigit("9"); }, "1999"},
        {[&] { pad->Clear(); }, ""},               {[&] { pad->Backspace(); }, ""},
    };
    for (auto& s : steps) {
        s.act();
        EXPECT_EQ(pad->GetCurrentInput(), s.input);
    }
    // Only a real change is reported. The refused digits, the three nines over the limit and the
    // Backspace on an empty input add no entry, which leaves seven.
    EXPECT_EQ(changes, (std::vector<std::string>{"1", "12", "1", "19", "199", "1999", ""}));
}

TEST_F(NumpadInputResolverTest, AnInputEndsOnceByConfirmCloseOrCancel) {
    // Each row ends an awaited input through a member pointer. `result` is what the task must
    // yield, with nullopt for no answer, and `visible` is whether the pad's object stays active
    // afterwards.
    struct Case {
        const char* what;
        void (lobby::NumpadInputResolver::*end)();
        std::optional<std::string> result;
        bool visible;
    } cases[] = {
        {"confirm", &lobby::NumpadInputResolver::Confirm, std::string("42"), true},
        {"close", &lobby::NumpadInputResolver::CloseWithoutResult, std::nullopt, false},
        {"cancel", &lobby::NumpadInputResolver::CancelCurrentInput, std::nullopt, true},
    };
    for (const Case& c : cases) {
        // The close case leaves the object inactive, so it is switched on again before the next
        // input.
        root->SetActive(true);
        auto task = pad->ResolveAsync();
        EXPECT_EQ(changes.back(), "") << "a new input starts empty";
        pad->AppendDigit("4");
        pad->AppendDigit("2");
        (pad->*c.end)();
        ASSERT_TRUE(task.IsCompleted()) << c.what;
        EXPECT_EQ(task.Result(), c.result) << c.what;
        EXPECT_EQ(root->ActiveSelf(), c.visible) << c.what;
        pad->Confirm(); // nothing pending any more
    }
    pad->Confirm(); // and nothing at all before the first input
}

TEST_F(NumpadInputResolverTest, TheDigitButtonsAreCaptionedAndTypeTheirDigit) {
    engine::GameObject* fresh = engine::GameObject::Create("Pad2");
    auto* p = fresh->AddComponent<lobby::NumpadInputResolver>();
    for (int i = 0; i < 10; ++i) {
        engine::GameObject* key = engine::GameObject::Create("Key");
        key->GetTransform()->SetParent(fresh->GetTransform());
        // The position in `digitButtons` decides the digit, so the keys are added in the order 0
        // to 9.
        p->digitButtons.emplace_back(key->AddComponent<engine::Button>());
        engine::GameObject* label = engine::GameObject::Create("Label");
        label->GetTransform()->SetParent(key->GetTransform());
        label->AddComponent<engine::Text>();
    }
    // The keys and labels were attached after the component was added. The captions are read only
    // after this step, so all ten must be in place before it.
    loop.Step(0.0);
    EXPECT_EQ(p->digitButtons[7]->GetGameObject()->GetComponentInChildren<engine::Text>()->GetText(), "7");
    // Starting with 0 shows that the input is kept as text: a number would lose the leading zero
    // of "09".
    p->digitButtons[0]->Press();
    p->digitButtons[9]->Press();
    EXPECT_EQ(p->GetCurrentInput(), "09");
    engine::Object::Destroy(fresh);
}

} // namespace
