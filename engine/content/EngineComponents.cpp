/*
 * Tells the component registry which engine components a template may name and how each JSON
 * property reaches the C++ object. The TemplateValue readers at the top turn JSON objects into
 * compound values such as padding or a colour block. RegisterEngineComponents then registers the
 * types one after another, and each builder ties property names to a member, to a list of enum
 * names or to a setter lambda. Small helper templates add the properties that related types share.
 * A reader reports bad input by returning false, and an enclosing reader passes that on.
 */
#include "engine/audio/AudioSourceComponent.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/render/SortingLayers.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldRenderers.h"

namespace engine {

using nlohmann::json;

// {"left": 0, "right": 0, "top": 0, "bottom": 0}, any of them left out as 0.
template <> struct TemplateValue<RectOffset> {
    // Builds the padding in a local and copies it out at the end, so a refused object leaves `out`
    // as it was. Sides that are not named come from a fresh RectOffset, not from the earlier
    // value: {"left": 4} does not keep a right of 10 that `out` held before.
    static bool Read(const json& j, RectOffset& out, TemplateContext& ctx) {
        if (!j.is_object()) {
            return ctx.Fail("padding is {\"left\", \"right\", \"top\", \"bottom\"}");
        }
        RectOffset r;
        for (const auto& [k, v] : j.items()) {
            // Maps the key to the member it fills, so a single read below serves all four sides;
            // null marks a key that is no side.
            int* side = k == "left"     ? &r.left
                        : k == "right"  ? &r.right
                        : k == "top"    ? &r.top
                        : k == "bottom" ? &r.bottom
                                        : nullptr;
            // A misspelt side fails the whole padding and is named in the message, instead of
            // silently leaving that side at its default.
            if (!side) {
                return ctx.Fail("padding has no side \"" + k + "\"");
            }
            if (!TemplateValue<int>::Read(v, *side, ctx)) {
                return false;
            }
        }
        out = r;
        return true;
    }
};

// {"time": seconds, "count": n}
template <> struct TemplateValue<ParticleSystem::Burst> {
    // Both keys are required and no third is allowed: {"time": 0.5, "count": 30} passes, {"time":
    // 0.5} fails for want of a count, and an extra key fails on the size. The values go straight
    // into `out`, time first, so `out` is meaningful only when this returns true.
    static bool Read(const json& j, ParticleSystem::Burst& out, TemplateContext& ctx) {
        // Anything that is not an object gives j.end() for both, so the single test below also
        // turns away arrays, numbers and null before either iterator is dereferenced.
        auto time = j.is_object() ? j.find("time") : j.end(), count = j.is_object() ? j.find("count") : j.end();
        if (time == j.end() || count == j.end() || j.size() != 2) {
            return ctx.Fail("a burst is {\"time\", \"count\"}");
        }
        return TemplateValue<float>::Read(*time, out.time, ctx) && TemplateValue<int>::Read(*count, out.count, ctx);
    }
};

// Any of the state colours and the multiplier.
template <> struct TemplateValue<ColorBlock> {
    // Starts from a default ColorBlock, so a template that gives only "pressedColor" gets the
    // defaults for the other states and for the multiplier, whatever `out` held. As with padding,
    // `out` changes only after every key has been read.
    static bool Read(const json& j, ColorBlock& out, TemplateContext& ctx) {
        if (!j.is_object()) {
            return ctx.Fail("colours are an object of state colours");
        }
        ColorBlock b;
        for (const auto& [k, v] : j.items()) {
            // Stays null for "colorMultiplier" as well as for unknown keys; the next statement
            // tells these two apart.
            Color* c = k == "normalColor"        ? &b.normalColor
                       : k == "highlightedColor" ? &b.highlightedColor
                       : k == "pressedColor"     ? &b.pressedColor
                       : k == "selectedColor"    ? &b.selectedColor
                       : k == "disabledColor"    ? &b.disabledColor
                                                 : nullptr;
            // A state colour is read as a Color, the multiplier as a float, and any other key
            // fails with its name in the message. A new state colour needs an entry in the lookup
            // above, while a new plain number needs a branch here.
            const bool ok = c                        ? TemplateValue<Color>::Read(v, *c, ctx)
                            : k == "colorMultiplier" ? TemplateValue<float>::Read(v, b.colorMultiplier, ctx)
                                                     : ctx.Fail("no state colour \"" + k + "\"");
            if (!ok) {
                return false;
            }
        }
        out = b;
        return true;
    }
};

namespace {

// The three values go to the local setters, so a template states them relative to the parent, with
// the rotation as Euler angles. The `template` keyword is required because the type of `b` depends
// on T; without it `Setter<` would be parsed as a comparison.
template <class T> void TransformProperties(ComponentTypeBuilder<T>& b) {
    b.template Setter<Vector3>("position", [](T& t, Vector3 v) { t.SetLocalPosition(v); })
        .template Setter<Vector3>("rotation", [](T& t, Vector3 v) { t.SetLocalEulerAngles(v); })
        .template Setter<Vector3>("scale", [](T& t, Vector3 v) { t.SetLocalScale(v); });
}

// Shared by Image, RawImage and Text. The members are named through Graphic, so T has to derive
// from it.
template <class T> void GraphicProperties(ComponentTypeBuilder<T>& b) {
    b.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

// Shared by Button, Toggle, Slider and InputField. "interactable" goes through its setter while
// the other three are written directly into the members. "colors" is what the ColorBlock reader
// above serves, so a partial block in a template resets the colours it leaves out.
template <class T> void SelectableProperties(ComponentTypeBuilder<T>& b) {
    b.template Setter<bool>("interactable", [](T& s, bool on) { s.SetInteractable(on); })
        .Enum("transition", &Selectable::transition,
              {{"None", Selectable::Transition::None}, {"ColorTint", Selectable::Transition::ColorTint}})
        .Field("colors", &Selectable::colors)
        .Field("targetGraphic", &Selectable::targetGraphic);
}

// Shared by the particle, sprite, line and disc renderers. A template names the sorting layer, but
// the renderer stores an id.
template <class T> void WorldRendererProperties(ComponentTypeBuilder<T>& b) {
    // The name is looked up when a property is applied, not during registration, so the sorting
    // layers matter at that later moment.
    b.template Setter<std::string>("sortingLayerName", [](T& r, std::string n) {
         r.sortingLayerID = SortingLayers::IdOf(n);
     }).Field("sortingOrder", &WorldRenderer::sortingOrder);
}

// The nine names are the row followed by the column, as in "MiddleLeft". They are kept in one
// function because the enum builder needs the whole list of pairs.
std::vector<std::pair<std::string, TextAnchor>> Anchors() {
    return {{"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
            {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
            {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
            {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
            {"LowerRight", TextAnchor::LowerRight}};
}

// The part common to the line layouts and the grid. "padding" is read by the RectOffset reader
// above, and "childAlignment" accepts the anchor names.
template <class T> void LayoutGroupProperties(ComponentTypeBuilder<T>& b) {
    b.Field("padding", &LayoutGroup::padding).Enum("childAlignment", &LayoutGroup::childAlignment, Anchors());
}

// Everything the horizontal and vertical groups have in common, which is all that either
// registers. A property added here therefore appears on both.
template <class T> void LineLayoutProperties(ComponentTypeBuilder<T>& b) {
    LayoutGroupProperties(b);
    // This spacing belongs to the line layouts' base class. The grid registers a member of its own
    // under the same property name, which is why "spacing" is not in LayoutGroupProperties.
    b.Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
        .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
        .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight)
        .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight)
        .Field("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
}

} // namespace

// The strings are the names templates use, so a C++ member can be renamed freely, but changing a
// string breaks each template that spells it. The braced scopes give a builder a name because the
// helpers above take it by reference; types that need no helper chain directly on the result of
// Register.
void RegisterEngineComponents(ComponentRegistry& r) {
    {
        auto b = r.Register<Transform>("Transform");
        TransformProperties(b);
    }
    {
        auto b = r.Register<RectTransform>("RectTransform");
        // TransformProperties is not used here because a RectTransform has no "position" property:
        // its place is given by anchors, pivot, offsets and size. "rotation" and "scale" are
        // therefore repeated, with the same setters as on a plain Transform.
        b.Setter<Vector2>("anchorMin", [](RectTransform& t, Vector2 v) { t.SetAnchorMin(v); })
            .Setter<Vector2>("anchorMax", [](RectTransform& t, Vector2 v) { t.SetAnchorMax(v); })
            .Setter<Vector2>("pivot", [](RectTransform& t, Vector2 v) { t.SetPivot(v); })
            .Setter<Vector2>("sizeDelta", [](RectTransform& t, Vector2 v) { t.SetSizeDelta(v); })
            .Setter<Vector2>("anchoredPosition", [](RectTransform& t, Vector2 v) { t.SetAnchoredPosition(v); })
            .Setter<Vector2>("offsetMin", [](RectTransform& t, Vector2 v) { t.SetOffsetMin(v); })
            .Setter<Vector2>("offsetMax", [](RectTransform& t, Vector2 v) { t.SetOffsetMax(v); })
            .Setter<Vector3>("rotation", [](RectTransform& t, Vector3 v) { t.SetLocalEulerAngles(v); })
            .Setter<Vector3>("scale", [](RectTransform& t, Vector3 v) { t.SetLocalScale(v); });
    }
    // The sorting layer goes through the canvas's own setter by name, unlike the world renderers,
    // where the lambda looks up the id itself.
    r.Register<Canvas>("Canvas")
        .Enum("renderMode", &Canvas::renderMode,
              {{"ScreenSpaceOverlay", Canvas::RenderMode::ScreenSpaceOverlay},
               {"ScreenSpaceCamera", Canvas::RenderMode::ScreenSpaceCamera},
               {"WorldSpace", Canvas::RenderMode::WorldSpace}})
        .Setter<std::string>("sortingLayerName", [](Canvas& c, std::string n) { c.SetSortingLayerName(n); })
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting);
    // The mode is chosen by name, while the numbers that go with either mode are plain fields. All
    // of them can be given whichever mode is set.
    r.Register<CanvasScaler>("CanvasScaler")
        .Enum("uiScaleMode", &CanvasScaler::uiScaleMode,
              {{"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
               {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize}})
        .Field("scaleFactor", &CanvasScaler::scaleFactor)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    r.Register<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    // Registered without properties: a template can only add the mask, not configure it.
    r.Register<RectMask2D>("RectMask2D");
    {
        auto b = r.Register<Image>("Image");
        GraphicProperties(b);
        // "type" and "imageType" write the same member, so their two name lists have to stay
        // alike. Template parsing keeps a component's "type" out of its properties, so from a
        // parsed template only "imageType" gets here.
        b.Field("sprite", &Image::sprite)
            .Enum("type", &Image::type, {{"Simple", Image::Type::Simple}, {"Filled", Image::Type::Filled}})
            // "type" names the component in a template, so the image's own type is written "imageType" there.
            .Enum("imageType", &Image::type, {{"Simple", Image::Type::Simple}, {"Filled", Image::Type::Filled}})
            .Enum("fillMethod", &Image::fillMethod,
                  {{"Horizontal", Image::FillMethod::Horizontal},
                   {"Vertical", Image::FillMethod::Vertical},
                   {"Radial360", Image::FillMethod::Radial360}})
            .Field("fillOrigin", &Image::fillOrigin)
            .Field("fillAmount", &Image::fillAmount)
            .Field("fillClockwise", &Image::fillClockwise)
            .Field("preserveAspect", &Image::preserveAspect);
    }
    {
        auto b = r.Register<RawImage>("RawImage");
        GraphicProperties(b);
        // Takes a texture where Image takes a sprite, and has none of Image's fill settings.
        b.Field("texture", &RawImage::texture);
    }
    {
        auto b = r.Register<Text>("Text");
        GraphicProperties(b);
        // "alignment" sets only the horizontal half, despite the general name; the vertical half
        // has its own property. The text itself goes through SetText instead of being written into
        // a member.
        b.Field("fontSize", &Text::fontSize)
            .Enum("alignment", &Text::horizontalAlignment,
                  {{"Left", HorizontalAlign::Left},
                   {"Center", HorizontalAlign::Center},
                   {"Right", HorizontalAlign::Right}})
            .Enum("verticalAlignment", &Text::verticalAlignment,
                  {{"Top", VerticalAlign::Top}, {"Middle", VerticalAlign::Middle}, {"Bottom", VerticalAlign::Bottom}})
            .Field("richText", &Text::richText)
            .Field("wordWrap", &Text::wordWrap)
            .Field("lineSpacing", &Text::lineSpacing)
            .Enum("direction", &Text::direction,
                  {{"Auto", TextDirection::Auto},
                   {"LeftToRight", TextDirection::LeftToRight},
                   {"RightToLeft", TextDirection::RightToLeft}})
            .Setter<std::string>("text", [](Text& t, std::string s) { t.SetText(std::move(s)); });
    }
    {
        auto b = r.Register<Button>("Button");
        SelectableProperties(b);
        // The template property "onClick" fills persistentOnClick, so a search for the member has
        // to use that longer name.
        b.Field("onClick", &Button::persistentOnClick);
    }
    {
        auto b = r.Register<Toggle>("Toggle");
        SelectableProperties(b);
        // The initial state is set through the variant without notification, so applying a
        // template is not reported as a change of the toggle. Slider's "value" and InputField's
        // "text" follow the same rule.
        b.Field("graphic", &Toggle::graphic).Setter<bool>("isOn", [](Toggle& t, bool on) {
            t.SetIsOnWithoutNotify(on);
        });
    }
    {
        auto b = r.Register<Slider>("Slider");
        SelectableProperties(b);
        // The limits, the whole-number switch and the value go through setters, whereas the
        // direction and the two rects are written straight into their members.
        b.Enum("direction", &Slider::direction,
               {{"LeftToRight", Slider::Direction::LeftToRight},
                {"RightToLeft", Slider::Direction::RightToLeft},
                {"BottomToTop", Slider::Direction::BottomToTop},
                {"TopToBottom", Slider::Direction::TopToBottom}})
            .Field("fillRect", &Slider::fillRect)
            .Field("handleRect", &Slider::handleRect)
            .Setter<float>("minValue", [](Slider& s, float v) { s.SetMinValue(v); })
            .Setter<float>("maxValue", [](Slider& s, float v) { s.SetMaxValue(v); })
            .Setter<bool>("wholeNumbers", [](Slider& s, bool on) { s.SetWholeNumbers(on); })
            .Setter<float>("value", [](Slider& s, float v) { s.SetValueWithoutNotify(v); });
    }
    {
        auto b = r.Register<InputField>("InputField");
        SelectableProperties(b);
        // The text shown and the placeholder are separate components that the field refers to. The
        // "text" property is the field's content and goes through the setter without notification,
        // not into the text component directly.
        b.Field("textComponent", &InputField::textComponent)
            .Field("placeholder", &InputField::placeholder)
            .Field("characterLimit", &InputField::characterLimit)
            .Field("readOnly", &InputField::readOnly)
            .Field("caretBlinkRate", &InputField::caretBlinkRate)
            .Field("caretWidth", &InputField::caretWidth)
            .Field("caretColor", &InputField::caretColor)
            .Setter<std::string>("text", [](InputField& f, std::string s) { f.SetTextWithoutNotify(std::move(s)); });
    }
    // "horizontal" and "vertical" are set independently of each other, and the movement type is
    // picked by name from the three listed.
    r.Register<ScrollRect>("ScrollRect")
        .Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Enum("movementType", &ScrollRect::movementType,
              {{"Unrestricted", ScrollRect::MovementType::Unrestricted},
               {"Elastic", ScrollRect::MovementType::Elastic},
               {"Clamped", ScrollRect::MovementType::Clamped}})
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate);
    {
        // Registers exactly the same properties as the vertical group below, so a template can
        // swap one type for the other without touching the rest of the component.
        auto b = r.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
        LineLayoutProperties(b);
    }
    {
        auto b = r.Register<VerticalLayoutGroup>("VerticalLayoutGroup");
        LineLayoutProperties(b);
    }
    {
        auto b = r.Register<GridLayoutGroup>("GridLayoutGroup");
        // Only the common layout properties apply, as the child control and expansion settings
        // belong to the line layouts.
        LayoutGroupProperties(b);
        // "spacing" here is the grid's own member. The constraint is given in two properties: the
        // name picks the kind, and "constraintCount" carries the number. For five columns a
        // template writes "FixedColumnCount" with a count of 5.
        b.Field("cellSize", &GridLayoutGroup::cellSize)
            .Field("spacing", &GridLayoutGroup::spacing)
            .Enum("constraint", &GridLayoutGroup::constraint,
                  {{"Flexible", GridLayoutGroup::Constraint::Flexible},
                   {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                   {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}})
            .Field("constraintCount", &GridLayoutGroup::constraintCount)
            .Enum("startCorner", &GridLayoutGroup::startCorner,
                  {{"UpperLeft", GridLayoutGroup::Corner::UpperLeft},
                   {"UpperRight", GridLayoutGroup::Corner::UpperRight}});
    }
    r.Register<LayoutElement>("LayoutElement")
        .Field("ignoreLayout", &LayoutElement::ignoreLayout)
        .Field("minWidth", &LayoutElement::minWidth)
        .Field("minHeight", &LayoutElement::minHeight)
        .Field("preferredWidth", &LayoutElement::preferredWidth)
        .Field("preferredHeight", &LayoutElement::preferredHeight)
        .Field("flexibleWidth", &LayoutElement::flexibleWidth)
        .Field("flexibleHeight", &LayoutElement::flexibleHeight);
    // Both fits are registered as plain fields, without a list of names here, unlike the enum
    // properties of the other components.
    r.Register<ContentSizeFitter>("ContentSizeFitter")
        .Field("horizontalFit", &ContentSizeFitter::horizontalFit)
        .Field("verticalFit", &ContentSizeFitter::verticalFit);
    // The component holds a source object, and all properties but "playOnAwake" have to reach
    // through Source() to it, which a member pointer on the component cannot do. Volume and pitch
    // use the source's setters; clip, loop and output are assigned directly.
    r.Register<AudioSourceComponent>("AudioSource")
        .Setter<std::shared_ptr<AudioClip>>("clip", [](AudioSourceComponent& a, std::shared_ptr<AudioClip> c) {
            a.Source().clip = std::move(c);
        })
        .Setter<bool>("loop", [](AudioSourceComponent& a, bool v) { a.Source().loop = v; })
        .Setter<float>("volume", [](AudioSourceComponent& a, float v) { a.Source().SetVolume(v); })
        .Setter<float>("pitch", [](AudioSourceComponent& a, float v) { a.Source().SetPitch(v); })
        .EnumSetter<AudioMixer::Group>(
            "output", [](AudioSourceComponent& a, AudioMixer::Group g) { a.Source().output = g; },
            {{"Music", AudioMixer::Group::Music}, {"Effects", AudioMixer::Group::Effects}})
        .Field("playOnAwake", &AudioSourceComponent::playOnAwake);
    // All properties are written directly into members. "bursts" is what the Burst reader above
    // serves, so each burst needs both its time and its count. Sorting is not set here but on
    // ParticleRenderer, which is registered as a component of its own.
    r.Register<ParticleSystem>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration)
        .Field("loop", &ParticleSystem::loop)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("coneAngle", &ParticleSystem::coneAngle)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("sprite", &ParticleSystem::sprite)
        .Field("seed", &ParticleSystem::seed)
        .Enum("simulationSpace", &ParticleSystem::simulationSpace,
              {{"Local", ParticleSystem::SimulationSpace::Local}, {"World", ParticleSystem::SimulationSpace::World}})
        .Field("endSizeFactor", &ParticleSystem::endSizeFactor)
        .Field("endAlphaFactor", &ParticleSystem::endAlphaFactor);
    {
        auto b = r.Register<ParticleRenderer>("ParticleRenderer");
        WorldRendererProperties(b);
    }
    // The controller is handed over as a shared pointer to const, so several animators can use one
    // controller and none can alter it through this pointer.
    r.Register<Animator>("Animator")
        .Field("speed", &Animator::speed)
        .Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable)
        .Setter<std::shared_ptr<const AnimatorController>>(
            "controller",
            [](Animator& a, std::shared_ptr<const AnimatorController> c) { a.SetController(std::move(c)); });
    {
        auto b = r.Register<SpriteRenderer>("SpriteRenderer");
        WorldRendererProperties(b);
        // The colour is the renderer's own member. GraphicProperties does not fit here, and so
        // there is no "raycastTarget" on a sprite renderer.
        b.Field("sprite", &SpriteRenderer::sprite)
            .Field("color", &SpriteRenderer::color)
            .Field("flipX", &SpriteRenderer::flipX)
            .Field("flipY", &SpriteRenderer::flipY);
    }
    {
        auto b = r.Register<LineShape>("LineShape");
        WorldRendererProperties(b);
        // "color" and "endColor" are separate properties, as are "gradient" and "dashed", so a
        // template that wants a two-coloured or dashed line states the switch as well as the
        // values.
        b.Field("start", &LineShape::start)
            .Field("end", &LineShape::end)
            .Field("thickness", &LineShape::thickness)
            .Field("color", &LineShape::color)
            .Field("endColor", &LineShape::endColor)
            .Field("gradient", &LineShape::gradient)
            .Field("dashed", &LineShape::dashed)
            .Field("dashCount", &LineShape::dashCount)
            .Field("dashOffset", &LineShape::dashOffset)
            .Field("roundCaps", &LineShape::roundCaps);
    }
    {
        auto b = r.Register<DiscShape>("DiscShape");
        WorldRendererProperties(b);
        // Shares the names "thickness" and "color" with LineShape, but they are members of its
        // own, so a change to one shape's registration does not reach the other.
        b.Field("radius", &DiscShape::radius)
            .Field("thickness", &DiscShape::thickness)
            .Field("color", &DiscShape::color);
    }
}

} // namespace engine
