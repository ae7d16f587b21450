#include "UiFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include <SDL2/SDL.h>

using namespace engine;
using enginetest::UiFixture;

namespace {

// A page that clears and focuses its name field each time it is shown.
class NamePage : public Cloneable<NamePage, Behaviour> {
public:
    Ref<InputField> nameInput;

protected:
    void OnEnable() override {
        nameInput->SetText("");
        nameInput->ActivateInputField();
    }
};

class InputFieldTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        GameObject* go = Box("Name", canvasObject, 100, 100, 300, 50);
        go->AddComponent<Image>();
        field = go->AddComponent<InputField>();
        GameObject* label = Box("Text", go, 0, 0, 300, 50);
        text = label->AddComponent<Text>();
        text->horizontalAlignment = HorizontalAlign::Left;
        GameObject* hint = Box("Placeholder", go, 0, 0, 300, 50);
        hint->AddComponent<Text>()->SetText("نام");
        field->textComponent = text;
        field->placeholder = hint->GetComponent<Text>();
        field->onValueChanged.AddListener([this](std::string v) { changes.push_back(v); });
        field->onEndEdit.AddListener([this](std::string v) { ends.push_back(v); });
        Frame();
    }
    // The application outlives this fixture's members: its shutdown disables the field, whose end-of-edit
    // listener must not reach the vectors then.
    void TearDown() override {
        field->onValueChanged.RemoveAllListeners();
        field->onEndEdit.RemoveAllListeners();
        UiFixture::TearDown();
    }
    void Key(int key) {
        Input::InjectKey(key, true);
        Input::InjectKey(key, false);
    }

    InputField* field = nullptr;
    Text* text = nullptr;
    std::vector<std::string> changes, ends;
};

} // namespace

TEST_F(InputFieldTest, APressFocusesAndTypingAndBackspaceEditTheText) {
    EXPECT_FALSE(field->IsFocused());
    Input::InjectText("ignored"); // nobody is focused
    Frame();
    EXPECT_EQ(field->GetText(), "");
    EXPECT_TRUE(field->placeholder->Enabled());

    Click(150, 120);
    EXPECT_TRUE(field->IsFocused());
    Input::InjectText("سلام");
    Frame();
    EXPECT_EQ(field->GetText(), "سلام");
    EXPECT_EQ(text->GetText(), "سلام");
    EXPECT_FALSE(field->placeholder->Enabled());
    Key(SDLK_BACKSPACE);
    Frame();
    EXPECT_EQ(field->GetText(), "سلا");
    // Typing and deleting within one frame apply in the order they came, repeats included.
    Input::InjectText("ab");
    Input::InjectKey(SDLK_BACKSPACE, true);
    Input::InjectKey(SDLK_BACKSPACE, true, true);
    Input::InjectText("c");
    Frame();
    EXPECT_EQ(field->GetText(), "سلاc");
    EXPECT_EQ(changes, (std::vector<std::string>{"سلام", "سلا", "سلاab", "سلاa", "سلا", "سلاc"}));
    EXPECT_TRUE(ends.empty());
}

TEST_F(InputFieldTest, ReturnEndsTheEditAndEscapeEndsItWithTheTextItHadBefore) {
    field->SetText("Ali");
    changes.clear();
    Click(150, 120);
    Input::InjectText(" Reza");
    Key(SDLK_RETURN);
    Input::InjectText("!"); // after the end of the edit: not for the field
    Frame();
    EXPECT_EQ(field->GetText(), "Ali Reza");
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Ali Reza"}));

    Click(150, 120);
    Input::InjectText("zzz");
    Frame();
    Key(SDLK_ESCAPE);
    Frame();
    EXPECT_EQ(field->GetText(), "Ali Reza");
    EXPECT_EQ(ends.back(), "Ali Reza");
    EXPECT_EQ(changes.back(), "Ali Reza");
}

TEST_F(InputFieldTest, APressElsewhereOrDisablingEndsTheEdit) {
    Click(150, 120);
    Input::InjectText("x");
    Frame();
    Click(600, 500); // empty screen
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"x"}));
    Click(150, 120);
    field->GetGameObject()->SetActive(false);
    EXPECT_EQ(ends.size(), 2u);
    field->GetGameObject()->SetActive(true);
    Input::InjectText("y");
    Frame();
    EXPECT_EQ(field->GetText(), "x");
}

TEST_F(InputFieldTest, APageThatClearsAndFocusesItsFieldWhenShown) {
    GameObject* pageObject = Box("GetNamePopup", canvasObject, 0, 0, 800, 600);
    pageObject->SetActive(false);
    GameObject* input = GameObject::Instantiate(*field->GetGameObject(), pageObject);
    auto* page = pageObject->AddComponent<NamePage>();
    page->nameInput = input->GetComponent<InputField>();
    page->nameInput->SetText("old");
    // The page's own enable hook runs before its child field is active: the focus waits for it.
    pageObject->SetActive(true);
    EXPECT_EQ(page->nameInput->GetText(), "");
    EXPECT_TRUE(page->nameInput->IsFocused());
    Input::InjectText("Sara");
    Frame();
    EXPECT_EQ(page->nameInput->GetText(), "Sara");
    EXPECT_EQ(field->GetText(), ""); // the original field was not focused
}

TEST_F(InputFieldTest, LimitAndUntypeableCharacters) {
    field->characterLimit = 4;
    field->SetText("abcdef");
    EXPECT_EQ(field->GetText(), "abcd");
    field->SetText("");
    Click(150, 120);
    Input::InjectText("a\tb\x7f"
                      "c\u200cde");
    Frame();
    EXPECT_EQ(field->GetText(), "abc\u200c"); // the zero-width non-joiner of Persian words is a character
    field->readOnly = true;
    Key(SDLK_BACKSPACE);
    Frame();
    EXPECT_EQ(field->GetText(), "abc\u200c");
}

TEST_F(InputFieldTest, CaretFollowsTheTextRightToLeftForPersianAndBlinks) {
    field->caretColor = Color{1, 0, 0, 1};
    Click(150, 120);
    EXPECT_EQ(field->CaretPlacement().x, 0); // empty, left aligned
    Input::InjectText("abc");
    Frame();
    const float abc = field->CaretPlacement().x;
    EXPECT_GT(abc, 10);
    Key(SDLK_LEFT);
    Frame();
    EXPECT_EQ(field->CaretPosition(), 2);
    EXPECT_LT(field->CaretPlacement().x, abc);

    // A right-to-left text aligned right: the end of the text is its left edge, the start is the box's right edge.
    text->horizontalAlignment = HorizontalAlign::Right;
    field->SetText("سلام");
    const float end = field->CaretPlacement().x;
    EXPECT_LT(end, 290);
    EXPECT_GT(end, 200);
    Key(SDLK_LEFT); // towards the end of a right-to-left text: already there
    Key(SDLK_RIGHT);
    Frame();
    EXPECT_EQ(field->CaretPosition(), 3);
    EXPECT_GT(field->CaretPlacement().x, end);
    Key(SDLK_HOME);
    Frame();
    EXPECT_FLOAT_EQ(field->CaretPlacement().x, 300);

    // Blinking: shown for the first half of each period (0.85 blinks per second), and drawn in its colour.
    EXPECT_TRUE(field->CaretVisible());
    Frame(0.7);
    EXPECT_FALSE(field->CaretVisible());
    Frame(0.5);
    EXPECT_TRUE(field->CaretVisible());
    field->caretWidth = 3;
    Frame(0.01);
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(renderer->ReadPixels(pixels));
    const int x = 100 + 299, y = 600 - 125; // the caret's column at the box's right edge, mid height
    const uint32_t p = pixels[y * 800 + x];
    const uint8_t* c = reinterpret_cast<const uint8_t*>(&p);
    EXPECT_GT(c[0], 200);
    EXPECT_LT(c[1], 60);
    EXPECT_LT(c[2], 60);
}
