/*
 * Builds object trees from JSON templates through the shared ContentCatalogue and checks both the
 * result and what stays loaded afterwards. The fixture registers a test component, writes a small
 * catalogue with its files, and opens it; a test then instantiates by key or guid and looks up
 * parts by name path. LiveInstances and CachedHandles serve as the ownership ledger: they must
 * fall back to zero once instances are released or destroyed. The catalogue, the component
 * registry and the scene registrations are shared between tests, so the catalogue is closed after
 * each test. The last test does without the fixture and loads the content that ships in the source
 * tree.
 */
#include "../ui/UiFixture.h"
#include "ContentFolder.h"

#include "engine/content/AssetReference.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/content/TemplateParts.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <filesystem>
#include <fstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Stands for a page view of the system: references into its own tree, a list and a choice, read before it wakes.
class PopupView : public Cloneable<PopupView, Behaviour> {
public:
    enum class Mode { Plain, Fancy };
    Ref<Text> title;
    Ref<Button> ok;
    Ref<GameObject> panel;
    std::vector<std::string> dependencies;
    AssetReference music;
    Mode mode = Mode::Plain;
    // Recorded once in Awake, so a test can tell what the view saw on waking from what was filled
    // in later.
    std::string titleWhenAwake;
    int okClicks = 0;
    void OkClicked() { ++okClicks; }

protected:
    // A template may leave the title out, as the page in the button test does, so the reference is
    // checked before it is read.
    void Awake() override { titleWhenAwake = title ? title->GetText() : "(none)"; }
    // Passes each reference into the tree through the clone map, so that a copied view points at
    // the copy's parts and not at the original's. A new Ref member has to be added here as well.
    // The strings, the mode and the click count hold no reference into the tree and need no
    // remapping.
    void RemapReferences(const CloneMap& map) override {
        map.Remap(title);
        map.Remap(ok);
        map.Remap(panel);
    }
};

void Write(const fs::path& p, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed by the end of the statement,
    // before a caller asks the catalogue to read it. Opening it this way also empties an existing
    // file, which lets one test rewrite the same template again and again.
    std::ofstream(p, std::ios::binary) << text;
}

// Exercises the forms a property can take: numbers, vectors, a colour in hex, enum names, lists,
// asset keys, an atlas sprite, a guid and paths to other objects. A path starts at the object that
// holds the component, and a leading slash starts it at the template's root. The view sits on the
// root, so "Panel/Title" and "/Panel/Ok" both begin there, while the input field's "Text" means
// its own child.
const char* popup = R"({
  "name": "OkPopup", "layer": "UI",
  "components": [
    {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [400, 300],
     "anchoredPosition": [10, 20]},
    {"type": "CanvasGroup", "alpha": 0.5},
    {"type": "PopupView", "title": "Panel/Title", "ok": "/Panel/Ok", "panel": "Panel",
     "dependencies": ["emote_icon_pack", "cue_pack"], "mode": "Fancy", "music": "5e1f0c2a"},
    {"type": "Animator", "controller": {
        "parameters": [{"name": "show", "type": "trigger"}],
        "clips": {"Show": {"tracks": [{"property": "alpha", "keys": [[0, 0], [0.5, 1]]}]}},
        "layers": [{"states": [{"name": "Idle"}, {"name": "Show", "clip": "Show"}],
                    "transitions": [{"from": "*", "to": "Show", "conditions": [{"parameter": "show"}]}]}]}}
  ],
  "children": [
    {"name": "Panel",
     "components": [{"type": "Image", "sprite": {"atlas": "icons", "sprite": "blue"}, "color": "#FF000080"},
                    {"type": "VerticalLayoutGroup", "spacing": 4, "padding": {"left": 8, "top": 2},
                     "childAlignment": "MiddleCenter"}],
     "children": [
       {"name": "Title", "components": [{"type": "Text", "text": "خطا", "fontSize": 36, "alignment": "Right"}]},
       {"name": "Ok", "components": [{"type": "Image", "sprite": "splash"},
                                     {"type": "Button", "targetGraphic": "", "interactable": false}]},
       {"name": "Volume", "active": false,
        "components": [{"type": "Slider", "minValue": 0, "maxValue": 10, "wholeNumbers": true, "value": 7.6}]},
       {"name": "Name", "components": [{"type": "Image"}, {"type": "InputField", "textComponent": "Text",
                                                         "characterLimit": 12, "text": "Sara"}],
        "children": [{"name": "Text", "components": [{"type": "Text", "enabled": false}]}]}
     ]}
  ]
})";

class TemplateInstanceTest : public enginetest::UiFixture {
protected:
    // Runs once before the suite's first test, since the registry is shared. The strings are the
    // names the JSON uses: a template can set only what is listed here, and a button can bind
    // OkClicked only because it is registered as a method.
    static void SetUpTestSuite() {
        ComponentRegistry::Shared()
            .Register<PopupView>("PopupView")
            .Field("title", &PopupView::title)
            .Field("ok", &PopupView::ok)
            .Field("panel", &PopupView::panel)
            .Field("dependencies", &PopupView::dependencies)
            .Field("music", &PopupView::music)
            .Enum("mode", &PopupView::mode, {{"Plain", PopupView::Mode::Plain}, {"Fancy", PopupView::Mode::Fancy}})
            .Method("OkClicked", &PopupView::OkClicked);
    }
    // The files are in place before the catalogue is opened, and the log capture exists by then
    // too, so messages from the opening can be looked at as well.
    void SetUp() override {
        UiFixture::SetUp();
        folder_ = std::make_unique<enginetest::ContentFolder>("pool_templates_");
        root_ = folder_->Root();
        OffscreenRenderer r(8, 4);
        r.BeginFrame({1, 0, 0, 1});
        ASSERT_TRUE(r.SavePng((root_ / "icons.png").string()));
        // The region starts at x 4 and is 4 wide, so it ends at 8, exactly the right edge of the 8
        // by 4 picture.
        Write(root_ / "icons.json", R"({"sprites": {"blue": {"x": 4, "y": 0, "w": 4, "h": 4}}})");
        Write(root_ / "OkPopup.json", popup);
        // Bad.json and Lobby.json are listed but not written here. Opening succeeds without them,
        // and the tests that need them write them later. The guid of "splash" is the one the
        // popup's music property names.
        Write(root_ / "catalogue.json", R"({"entries": {
            "splash": {"type": "sprite", "file": "icons.png", "guid": "5e1f0c2a"},
            "icons": {"type": "atlas", "file": "icons.png", "regions": "icons.json"},
            "OkPopup": {"type": "template", "file": "OkPopup.json", "guid": "9d3b77e0"},
            "Bad": {"type": "template", "file": "Bad.json"},
            "Lobby": {"type": "scene", "file": "Lobby.json"}
        }})");
        log_ = std::make_unique<LogCapture>();
        ASSERT_TRUE(cat().Open(root_));
    }
    // Undoes SetUp in reverse. The catalogue is closed while its folder object still exists; being
    // shared, it would otherwise carry this test's content into the next one.
    void TearDown() override {
        cat().Close();
        log_.reset();
        folder_.reset();
        UiFixture::TearDown();
    }
    static ContentCatalogue& cat() { return ContentCatalogue::Shared(); }
    GameObject* Parent() {
        GameObject* p = Box("Parent", canvasObject, 100, 100, 600, 400);
        return p;
    }
    std::unique_ptr<enginetest::ContentFolder> folder_;
    fs::path root_;
    std::unique_ptr<LogCapture> log_;
};

} // namespace

// No frame is stepped in this test, so everything it checks has to hold as soon as Instantiate
// returns.
TEST_F(TemplateInstanceTest, BuildsNestedChildrenWithTheirPropertiesBeforeTheyWake) {
    GameObject* parent = Parent();
    GameObject* go = cat().Instantiate("OkPopup", parent);
    // The first logged error is added to the failure message. The check for an empty list is
    // needed because a failure that logged nothing would leave no element 0 to read.
    ASSERT_TRUE(go) << (log_->Texts(LogLevel::Error).empty() ? "" : log_->Texts(LogLevel::Error)[0]);
    EXPECT_EQ(go->Parent(), parent);
    EXPECT_TRUE(go->ActiveInHierarchy());
    EXPECT_EQ(go->Layer(), LayerMask::NameToLayer("UI"));
    // Local placement as written, whatever the parent's own place.
    auto* rt = static_cast<RectTransform*>(go->GetTransform());
    EXPECT_EQ(rt->AnchoredPosition(), (Vector2{10, 20}));
    // Both anchors are at 0.5, so the parent's 600 by 400 adds nothing and the size is the
    // sizeDelta alone.
    EXPECT_EQ(rt->Size(), (Vector2{400, 300}));
    EXPECT_FLOAT_EQ(go->GetComponent<CanvasGroup>()->alpha, 0.5f);

    auto* view = go->GetComponent<PopupView>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->titleWhenAwake, "خطا"); // its references and their values were there when it woke
    EXPECT_EQ(view->title.Get(), FindPart<Text>(go, "Panel/Title"));
    EXPECT_EQ(view->ok.Get(), FindPart<Button>(go, "Panel/Ok"));
    EXPECT_EQ(view->panel.Get(), FindPart(go, "Panel"));
    EXPECT_EQ(view->dependencies, (std::vector<std::string>{"emote_icon_pack", "cue_pack"}));
    EXPECT_EQ(view->mode, PopupView::Mode::Fancy);
    // The template gives only the guid; the reference finds the catalogue key that belongs to it.
    EXPECT_EQ(view->music.RuntimeKey(), "splash");
    EXPECT_FALSE(view->music.IsValid()); // named, not loaded

    auto* panelImage = FindPart<Image>(go, "Panel");
    ASSERT_TRUE(panelImage->sprite);
    EXPECT_EQ(panelImage->sprite->Name(), "blue");
    // The last two hex digits are the alpha: 80 in hex is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(panelImage->color.a, 128 / 255.f, 1e-6);
    auto* layout = FindPart<VerticalLayoutGroup>(go, "Panel");
    EXPECT_EQ(layout->spacing, 4);
    EXPECT_EQ(layout->padding.left, 8);
    EXPECT_EQ(layout->childAlignment, TextAnchor::MiddleCenter);
    auto* title = view->title.Get();
    EXPECT_EQ(title->fontSize, 36);
    EXPECT_EQ(title->horizontalAlignment, HorizontalAlign::Right);
    auto* ok = view->ok.Get();
    EXPECT_FALSE(ok->Interactable());
    EXPECT_EQ(ok->targetGraphic.Get(), FindPart<Image>(go, "Panel/Ok"));
    auto* slider = FindPart<Slider>(go, "Panel/Volume");
    // An inactive object is built and found by path like the others; only its own active flag is
    // off.
    EXPECT_FALSE(slider->GetGameObject()->ActiveSelf());
    EXPECT_EQ(slider->MaxValue(), 10);
    // 7.6 is rounded to the nearest whole number, not cut down to 7, and 8 lies within the range
    // of 0 to 10.
    EXPECT_EQ(slider->Value(), 8); // whole numbers
    auto* input = FindPart<InputField>(go, "Panel/Name");
    EXPECT_EQ(input->GetText(), "Sara");
    EXPECT_EQ(input->characterLimit, 12);
    EXPECT_FALSE(FindPart<Text>(go, "Panel/Name/Text")->Enabled());
    // The field's text has reached the Text component it refers to, even though that component is
    // disabled and its own JSON gives no text.
    EXPECT_EQ(FindPart<Text>(go, "Panel/Name/Text")->GetText(), "Sara");

    auto* animator = go->GetComponent<Animator>();
    animator->SetTrigger("show");
    // Idle has no clip, so a length of 0.5, the time of the last key in Show, means the trigger
    // has already taken the layer from Idle to Show without a frame in between.
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).length, 0.5f);

    // Left to the end because the failed lookup logs an error on purpose. FindPart returns null
    // and names both the root and the path it was given.
    EXPECT_FALSE(FindPart(go, "Panel/Missing"));
    EXPECT_TRUE(log_->Contains(LogLevel::Error, "OkPopup has no part at 'Panel/Missing'"));
}

TEST_F(TemplateInstanceTest, AsynchronousInstanceCompletesOnALaterFrameAndReleaseGivesEverythingBack) {
    GameObject* parent = Parent();
    InstanceHandlePtr h = cat().InstantiateAsync("OkPopup", parent);
    EXPECT_FALSE(h->IsDone());
    EXPECT_EQ(h->PercentComplete(), 0);
    GameObject* seen = nullptr;
    // The callback is added while the handle is still pending and is to run during the next frame
    // with the finished instance.
    h->OnCompleted([&](InstanceHandle& done) { seen = done.Result(); });
    Frame();
    ASSERT_TRUE(h->Succeeded());
    EXPECT_EQ(seen, h->Result());
    EXPECT_EQ(h->Result()->Parent(), parent);
    EXPECT_EQ(cat().LiveInstances(), 1u);
    EXPECT_EQ(cat().CachedHandles(), 3u); // the template, the atlas and the sprite

    // A second instance shares the loaded assets.
    GameObject* second = cat().Instantiate("OkPopup", parent);
    ASSERT_TRUE(second);
    EXPECT_EQ(cat().CachedHandles(), 3u);

    // Only the catalogue's own instances are released by it.
    EXPECT_FALSE(cat().ReleaseInstance(parent));
    EXPECT_FALSE(parent->IsDestroyed());

    // Kept before the release, because the handle's Result is null afterwards.
    GameObject* first = h->Result();
    h->Release();
    EXPECT_TRUE(first->IsDestroyed());
    EXPECT_EQ(h->Result(), nullptr);
    EXPECT_EQ(cat().LiveInstances(), 1u);
    EXPECT_EQ(cat().CachedHandles(), 3u); // still held by the second
    // An instance destroyed another way gives back what it held as well.
    Object::Destroy(parent);
    EXPECT_EQ(cat().LiveInstances(), 0u);
    EXPECT_EQ(cat().CachedHandles(), 0u);
    Frame();
}

// Three requests that must end without an instance are pending together: an unknown key, a parent
// destroyed before the build, and a handle released before the build. All three have to leave the
// counts at zero.
TEST_F(TemplateInstanceTest, MissingKeyAndVanishedParentGiveNoInstance) {
    InstanceHandlePtr missing = cat().InstantiateAsync("NoSuchPage");
    GameObject* parent = Parent();
    InstanceHandlePtr orphan = cat().InstantiateAsync("OkPopup", parent);
    InstanceHandlePtr dropped = cat().InstantiateAsync("OkPopup");
    // Starts as false and turns true only if the callback ran and was told of a failure, so a
    // callback that never came would be noticed.
    bool droppedHeard = false;
    dropped->OnCompleted([&](InstanceHandle& h) { droppedHeard = !h.Succeeded(); });
    dropped->Release(); // before it was built: it never is, and its waiters hear so at once
    EXPECT_TRUE(droppedHeard);
    Object::Destroy(parent);
    Frame();
    EXPECT_TRUE(missing->IsDone());
    EXPECT_FALSE(missing->Succeeded());
    EXPECT_TRUE(log_->Contains(LogLevel::Warning, "Key not found: NoSuchPage"));
    EXPECT_TRUE(orphan->IsDone());
    EXPECT_FALSE(orphan->Succeeded());
    EXPECT_FALSE(dropped->Result());
    EXPECT_EQ(cat().LiveInstances(), 0u);
    EXPECT_EQ(cat().CachedHandles(), 0u);
    // The immediate call reports the same failure with a null pointer, having no handle to carry
    // it.
    EXPECT_EQ(cat().Instantiate("NoSuchPage"), nullptr);
}

TEST_F(TemplateInstanceTest, BadTemplatesAreAClearErrorAndLeaveNothingBehind) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Each error is a fragment searched for in the log, usually the object path followed by
    // component and property, as in "P/C: Text.colour". List items count from 0, so in ["a", 2]
    // the number is item 1. The value 1e999 is too large for a double, so that text is already
    // refused when the JSON is parsed.
    const Case cases[] = {
        {R"({"name": "P", "components": [{"type": "Wobble"}]})", "P: unknown component \"Wobble\""},
        {R"({"name": "P", "children": [{"name": "C", "components": [{"type": "Text", "colour": [1, 0, 0]}]}]})",
         "P/C: Text.colour: unknown property"},
        {R"({"name": "P", "components": [{"type": "Text", "fontSize": "big"}]})", "P: Text.fontSize: not a number"},
        {R"({"name": "P", "components": [{"type": "Text", "color": [1, 0]}]})", "Text.color: not a colour"},
        {R"({"name": "P", "components": [{"type": "Button", "targetGraphic": "Background"}]})",
         "P: Button.targetGraphic: no object at 'Background'"},
        {R"({"name": "P", "components": [{"type": "PopupView", "title": "Panel"}], "children": [{"name": "Panel"}]})",
         "PopupView.title: 'Panel' has no component of the kind this property takes"},
        {R"({"name": "P", "components": [{"type": "Text", "alignment": "Middle"}]})",
         "Text.alignment: not one of Left, Center, Right"},
        {R"({"name": "P", "layer": "Nowhere"})", "P: unknown layer \"Nowhere\""},
        {R"({"name": "P", "components": [{"type": "Image", "sprite": "nope"}]})",
         "Image.sprite: the catalogue has no sprite 'nope'"},
        {R"({"name": "P", "components": [{"type": "Image", "sprite": {"atlas": "icons", "sprite": "red"}}]})",
         "the atlas 'icons' has no sprite 'red'"},
        {R"({"name": "P", "components": [{"type": "Animator", "controller": {"layers": []}}]})",
         "Animator.controller: animator controller: no layers"},
        {R"({"name": "P", "components": [{"type": "RectTransform", "enabled": false}]})",
         "enabled: cannot be switched off"},
        {R"({"name": "P", "components": [{"type": "Transform"}, {"type": "RectTransform"}]})", "P: two transforms"},
        {R"({"name": "P", "components": [{"type": "PopupView", "dependencies": ["a", 2]}]})",
         "PopupView.dependencies: item 1: not a string"},
        {R"({"name": "P", "components": [{"type": "Slider", "value": 1e999}]})", "not JSON"},
        {R"({"name": "P", "components": [{"type": "PopupView", "music": "0bad"}]})",
         "PopupView.music: no catalogue entry has the guid '0bad'"},
        {R"({"name": "P", "components": [{"type": "Button", "onClick": [{"target": "/", "method": "Nope"}]}]})",
         "P: Button.onClick: call 0: no component at '/' has a method \"Nope\""},
        {R"({"name": "P", "components": [{"type": "Button", "onClick": [{"target": "X", "method": "OkClicked"}]}]})",
         "Button.onClick: call 0: no object at 'X'"},
        {R"({"name": "P", "components": [{"type": "Button", "onClick": [{"method": 3}]}]})",
         "Button.onClick: call 0: a call is {\"target\": path, \"method\": name}"},
    };
    GameObject* parent = Parent();
    for (const auto& c : cases) {
        Write(root_ / "Bad.json", c.json);
        // Without this, an error logged for an earlier case could satisfy the search for this one.
        log_->Clear();
        EXPECT_EQ(cat().Instantiate("Bad", parent), nullptr) << c.json;
        std::string all;
        for (const LogLine& line : log_->Lines()) {
            all += line.text + "\n";
        }
        EXPECT_NE(all.find(c.error), std::string::npos) << all;
        // The remains of a failed build are counted after a frame. The zero cached handles matter
        // to the loop itself too: the key "Bad" is used for each case, and a template left cached
        // could stand in for the newly written file.
        Frame();
        EXPECT_EQ(parent->Children().size(), 0u) << c.json;
        EXPECT_EQ(cat().LiveInstances(), 0u);
        EXPECT_EQ(cat().CachedHandles(), 0u) << c.json;
    }
}

TEST_F(TemplateInstanceTest, AssetReferencesLoadByIdentityOneLoadAtATime) {
    AssetReference clip("5e1f0c2a");
    EXPECT_EQ(clip.RuntimeKey(), "splash");
    ContentHandlePtr h = clip.LoadAssetAsync(AssetType::Sprite);
    EXPECT_TRUE(clip.IsValid());
    EXPECT_FALSE(h->IsDone());
    // A reference holds one load at a time. The second request gets a handle that is already
    // finished and failed, and leaves the first one in place, as the comparison with
    // OperationHandle shows after the frame.
    ContentHandlePtr again = clip.LoadAssetAsync(AssetType::Sprite);
    EXPECT_TRUE(again->IsDone());
    EXPECT_FALSE(again->Succeeded());
    EXPECT_TRUE(log_->Contains(LogLevel::Error, "is loaded already"));
    Frame();
    EXPECT_EQ(clip.OperationHandle(), h);
    ASSERT_TRUE(clip.Asset<Sprite>());
    const AssetReference copy = clip; // the same asset, no load of its own
    EXPECT_TRUE(copy == clip);
    EXPECT_FALSE(copy.IsValid());
    clip.ReleaseAsset();
    EXPECT_FALSE(clip.IsValid());
    EXPECT_EQ(cat().CachedHandles(), 0u);
    EXPECT_TRUE(clip.LoadAssetAsync(AssetType::Sprite)); // free to load again
    clip.ReleaseAsset();

    AssetReference unknown("77777777");
    EXPECT_FALSE(unknown.RuntimeKeyIsValid());
    // An unknown guid still yields a handle, one that has failed, so callers need no null check.
    // The failed load does not stay with the reference, which remains invalid.
    EXPECT_FALSE(unknown.LoadAssetAsync(AssetType::AudioClip)->Succeeded());
    EXPECT_FALSE(unknown.IsValid());

    // The reference is a temporary and is gone before the frame is stepped, so the returned handle
    // alone has to carry the pending instance.
    InstanceHandlePtr page = AssetReference("9d3b77e0").InstantiateAsync(Parent());
    Frame();
    ASSERT_TRUE(page->Succeeded());
    EXPECT_EQ(page->Result()->Name(), "OkPopup");
    page->Release();
    EXPECT_EQ(cat().LiveInstances(), 0u);
}

TEST_F(TemplateInstanceTest, SceneTemplateBuildsItsRootObjects) {
    // The template's own root does not become an object: its two children are the scene's root
    // objects, in the order written.
    Write(root_ / "Lobby.json", R"({"name": "Lobby", "children": [
        {"name": "Camera", "components": [{"type": "Transform", "position": [0, 0, -10]}]},
        {"name": "LobbyCanvas", "components": [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 2}],
         "children": [{"name": "Play", "components": [{"type": "Image", "sprite": "splash"}, {"type": "Button"}]}]}]})");
    // Makes the catalogue's scene entries known to SceneManager, which can then load "Lobby" by
    // name.
    cat().RegisterScenes();
    ASSERT_TRUE(SceneManager::IsRegistered("Lobby"));
    ASSERT_TRUE(SceneManager::LoadSceneNow("Lobby", LoadSceneMode::Additive));
    Scene* scene = SceneManager::GetSceneByName("Lobby");
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->Roots().size(), 2u);
    EXPECT_EQ(scene->Roots()[0]->GetTransform()->LocalPosition().z, -10);
    EXPECT_EQ(scene->Roots()[1]->GetComponent<Canvas>()->sortingOrder, 2);
    EXPECT_TRUE(FindPart<Button>(scene->Roots()[1].get(), "Play"));
    EXPECT_EQ(cat().CachedHandles(), 2u); // the scene and its sprite, held while it is loaded
    SceneManager::UnloadSceneAsync("Lobby");
    Frame();
    Frame();
    EXPECT_FALSE(SceneManager::GetSceneByName("Lobby"));
    EXPECT_EQ(cat().CachedHandles(), 0u);
    // Registrations belong to SceneManager and not to the catalogue's folder, so they are removed
    // here to keep "Lobby" from reaching other tests.
    SceneManager::ClearRegistrations();
}

TEST_F(TemplateInstanceTest, ButtonsCallTheMethodsTheTemplateBindsAlsoOnCopies) {
    // Uses the key "Bad" only because its file is free to be written by a test; this template is a
    // valid one.
    Write(root_ / "Bad.json", R"({"name": "Page", "components": [{"type": "PopupView"}],
      "children": [{"name": "Ok", "components": [{"type": "Image"},
        {"type": "Button", "onClick": [{"target": "/", "method": "OkClicked"}]}]}]})");
    GameObject* page = cat().Instantiate("Bad", Parent());
    ASSERT_TRUE(page);
    Frame();
    auto* view = page->GetComponent<PopupView>();
    auto* button = FindPart<Button>(page, "Ok");
    ASSERT_TRUE(view && button);
    int codeListener = 0;
    // Tells three outcomes apart: -1 if the listener never ran, 0 if it ran before the bound call,
    // 1 if it ran after it.
    int clicksSeenByListener = -1;
    // The capture named page is a Ref to the view and hides the outer pointer of that name. The
    // listener runs once more after the view is destroyed, so it has to be able to find the
    // reference empty.
    button->onClick.AddListener([&, page = Ref<PopupView>(view)] {
        ++codeListener;
        clicksSeenByListener = page ? page->okClicks : -1;
    });
    button->Press();
    EXPECT_EQ(view->okClicks, 1);
    EXPECT_EQ(clicksSeenByListener, 1) << "bound calls run before the listeners added in code";

    GameObject* copy = GameObject::Instantiate(*page, Parent());
    Frame();
    FindPart<Button>(copy, "Ok")->Press();
    EXPECT_EQ(copy->GetComponent<PopupView>()->okClicks, 2); // copied with the page's 1
    EXPECT_EQ(view->okClicks, 1) << "the copy's button calls the copy's page";

    // Destroys only the component. The page object and its button stay, so the button can still be
    // pressed.
    Object::Destroy(view);
    button->Press(); // the bound page is gone: nothing to call, no fault
    // One call from the first press and one from this last press. The press on the copy added
    // none, so a listener added in code is not carried over to a copy, unlike the calls bound by
    // the template.
    EXPECT_EQ(codeListener, 2);
    // The page came from the catalogue and goes back to it; the copy was made by
    // GameObject::Instantiate and is destroyed directly.
    cat().ReleaseInstance(page);
    Object::Destroy(copy);
    Frame();
}

// Sets up for itself what the fixture gives the other tests. The clock is declared before the
// application that points to it, so it is destroyed after it.
TEST(ShippedContentTest, EveryCatalogueEntryLoadsAndTheExampleTemplateBuilds) {
    ASSERT_TRUE(SdlSystem::InitVideo());
    ManualClock clock;
    Application app{&clock};
    ContentCatalogue& cat = ContentCatalogue::Shared();
    LogCapture log;
    ASSERT_TRUE(cat.Open(fs::path(POOL_SOURCE_DIR) / "content"));
    // The catalogue file is parsed a second time, apart from the catalogue, so that an entry the
    // catalogue failed to take in shows up as a missing key.
    const nlohmann::json entries =
        nlohmann::json::parse(std::ifstream(fs::path(POOL_SOURCE_DIR) / "content" / "catalogue.json"))["entries"];
    ASSERT_FALSE(entries.empty());
    for (const auto& [key, entry] : entries.items()) {
        EXPECT_TRUE(cat.KeyExists(key)) << key;
        if (entry.value("type", "") == "asset") {
            continue; // data assets are of the system's classes; the system's own tests load them
        }
        auto h = cat.Load(key);
        EXPECT_TRUE(h->Succeeded()) << key << ": " << h->Error();
        // Released before the next key is loaded, so the loop does not pile up handles to the
        // whole content.
        h->Release();
    }
    EXPECT_FALSE(cat.LoadText("samplematchresponse").empty());
    GameObject* example = cat.Instantiate("ExamplePopup");
    ASSERT_TRUE(example);
    EXPECT_TRUE(FindPart<Button>(example, "Panel/Ok"));
    EXPECT_TRUE(cat.ReleaseInstance(example));
    // Covers the whole run since the capture began, so an error logged by an entry that still
    // reported success fails the test too.
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    app.Step(0.016);
    cat.Close();
}
