/*
 * Publishes the shared widgets under the names content uses for them, so that a template can
 * create a widget by its type name and fill its members by key. One long chain of Register calls
 * ties each key to a C++ member: plain members through Field, named choices through Enum, and text
 * that needs converting through Setter. Components go into one shared registry and data assets
 * into another. The helpers ahead of the chain teach the template reader about patrol waypoints
 * and turn ease and loop names into engine values. Later calls find the work done and change
 * nothing.
 */
#include "foundation/widgets/WidgetComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/DataAsset.h"
#include "engine/ui/AnimatorController.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/dialogs/DialogComponents.h"
#include "foundation/widgets/CircleBarTail.h"
#include "foundation/widgets/FillTimerActionButton.h"
#include "foundation/widgets/LoadingSpinner.h"
#include "foundation/widgets/PatrolMove.h"
#include "foundation/widgets/Rotator.h"
#include "foundation/widgets/UITabBar.h"
#include "foundation/widgets/UnlockFrameRate.h"
#include "foundation/widgets/UserAvatarButton.h"
#include "foundation/widgets/scroll/NestedScrollRect.h"
#include "foundation/widgets/scroll/ScrollSnap.h"

namespace engine {

// {"position": [x, y, z], "duration": 1, "wait": 0}, any but the position left out.
template <> struct TemplateValue<foundation::PatrolMove::Waypoint> {
    // Reads into a local waypoint and copies it to out only after every key has been read, so a
    // failed read leaves out as it was. A key that is left out keeps the default of Waypoint:
    // {"position": [1, 2, 0], "wait": 2} changes the position and the wait, while the duration
    // stays at its default.
    static bool Read(const nlohmann::json& j, foundation::PatrolMove::Waypoint& out, TemplateContext& ctx) {
        // The position is the one required key; a value that is no object is turned down with the
        // same message.
        if (!j.is_object() || !j.contains("position")) {
            return ctx.Fail("a waypoint is {\"position\", \"duration\", \"wait\"}");
        }
        foundation::PatrolMove::Waypoint w;
        for (const auto& [k, v] : j.items()) {
            // An unknown key is an error instead of being skipped, so a misspelt "duraton" is
            // reported with its name and does not quietly leave the default duration in force.
            const bool ok = k == "position"   ? TemplateValue<Vector3>::Read(v, w.position, ctx)
                            : k == "duration" ? TemplateValue<float>::Read(v, w.duration, ctx)
                            : k == "wait"     ? TemplateValue<float>::Read(v, w.wait, ctx)
                                              : ctx.Fail("a waypoint has no \"" + k + "\"");
            if (!ok) {
                return false;
            }
        }
        out = w;
        return true;
    }
};

} // namespace engine

namespace foundation {
namespace {

// The loop names that templates may write, shared by Rotator and PatrolMove so that both accept
// the same words.
const std::vector<std::pair<std::string, engine::LoopType>> kLoops = {
    {"Restart", engine::LoopType::Restart}, {"Yoyo", engine::LoopType::Yoyo}, {"Incremental", engine::LoopType::Incremental}};

// Takes a pointer to member so that one function serves both Rotator::ease and PatrolMove::_ease,
// whose classes name the member differently. Returns false for a name the engine does not know.
template <class T>
bool SetEase(T& target, engine::Ease T::*member, const std::string& name) {
    // The lookup writes to a temporary, so an unknown name leaves the target's ease at the value
    // it had.
    engine::Ease e{};
    if (!engine::EaseFromName(name, e)) {
        return false;
    }
    target.*member = e;
    return true;
}

} // namespace

// The work sits in the initialiser of a function-local static: the language runs it on the first
// call and makes a concurrent caller wait until it has finished. The registration must therefore
// not call this function again from inside the lambda. The quoted strings are the keys content is
// written with, so a member can be renamed freely, but changing a string breaks the templates that
// use it.
void RegisterWidgetComponents() {
    static const bool once = [] {
        Zolt::UI::Controller::Example::RegisterDialogComponents();
        engine::ComponentRegistry& c = engine::ComponentRegistry::Shared();
        {
            // The builder is kept in a variable because ButtonFields is a free function that adds
            // the common button keys to it; the tab's own keys follow. The braces end its scope,
            // so the next button can use the same name.
            auto b = c.Register<Tab>("Tab");
            Zolt::UI::Controller::Example::ButtonFields(b);
            b.Field("tabId", &Tab::tabId).Field("indicatorTarget", &Tab::indicatorTarget);
        }
        c.Register<UITabBar>("UITabBar")
            .Field("tabs", &UITabBar::tabs)
            .Field("indicator", &UITabBar::indicator)
            .Field("indicatorMoveSpeed", &UITabBar::indicatorMoveSpeed);
        {
            // Only the child references and IsMe can be set from a template. UserId and the two
            // optional equippables have no key here, so they have to be set from code. A template
            // that leaves IsMe out gets true, the member's default.
            auto b = c.Register<UserAvatarButton>("UserAvatarButton");
            Zolt::UI::Controller::Example::ButtonFields(b);
            b.Field("mAvatar", &UserAvatarButton::mAvatar)
                .Field("mFrame", &UserAvatarButton::mFrame)
                .Field("mVipBadge", &UserAvatarButton::mVipBadge)
                .Field("mLevelText", &UserAvatarButton::mLevelText)
                .Field("mLevelContainer", &UserAvatarButton::mLevelContainer)
                .Field("mNameText", &UserAvatarButton::mNameText)
                .Field("IsMe", &UserAvatarButton::IsMe);
        }
        c.Register<CircleBarTail>("CircleBarTail")
            .Field("mainBar", &CircleBarTail::mainBar)
            .Field("capStart", &CircleBarTail::capStart)
            .Field("capEnd", &CircleBarTail::capEnd)
            .Field("radiusOffset", &CircleBarTail::radiusOffset);
        c.Register<FillTimerActionButton>("FillTimerActionButton")
            .Field("actionButton", &FillTimerActionButton::actionButton)
            .Field("_sendImage", &FillTimerActionButton::_sendImage)
            .Field("_sendCircle", &FillTimerActionButton::_sendCircle)
            .Field("_sendSprite", &FillTimerActionButton::_sendSprite)
            .Field("_sendSprite2", &FillTimerActionButton::_sendSprite2)
            .Field("_fillImage", &FillTimerActionButton::_fillImage)
            .Field("_rectTransform", &FillTimerActionButton::_rectTransform)
            .Field("_punchVector", &FillTimerActionButton::_punchVector);
        // Registered without keys: a template can name the type but has no member to set on it.
        c.Register<LoadingSpinner>("LoadingSpinner");
        // The ease arrives as text and needs a Setter, because SetEase has to look the name up in
        // the engine. The rotate modes are listed in place since no other widget uses them, while
        // the loop types come from the shared list.
        c.Register<Rotator>("Rotator")
            .Field("_rotateValue", &Rotator::_rotateValue)
            .Field("_duration", &Rotator::_duration)
            .Enum("rotateMode", &Rotator::rotateMode,
                  {{"Fast", Rotator::RotateMode::Fast},
                   {"FastBeyond360", Rotator::RotateMode::FastBeyond360},
                   {"WorldAxisAdd", Rotator::RotateMode::WorldAxisAdd},
                   {"LocalAxisAdd", Rotator::RotateMode::LocalAxisAdd}})
            .Setter<std::string>("ease", [](Rotator& r, std::string n) { SetEase(r, &Rotator::ease, n); })
            .Enum("loopType", &Rotator::loopType, kLoops)
            .Field("_playOnAwake", &Rotator::_playOnAwake);
        // The entries of _waypoints are read by the TemplateValue specialisation at the top, which
        // must stay declared ahead of this use.
        c.Register<PatrolMove>("PatrolMove")
            .Field("_waypoints", &PatrolMove::_waypoints)
            .Field("_loop", &PatrolMove::_loop)
            .Enum("_loopType", &PatrolMove::_loopType, kLoops)
            .Setter<std::string>("_ease", [](PatrolMove& p, std::string n) { SetEase(p, &PatrolMove::_ease, n); })
            .Field("_playOnEnable", &PatrolMove::_playOnEnable);
        c.Register<UnlockFrameRate>("UnlockFrameRate").Field("targetFrameRate", &UnlockFrameRate::targetFrameRate);
        c.Register<CurrenciesContainer>("CurrenciesContainer");
        c.Register<DeviceRotationController>("DeviceRotationController");
        c.Register<Scroll::ScrollSnapItem>("ScrollSnapItem")
            .Field("data", &Scroll::ScrollSnapItem::data)
            .Field("fadeSO", &Scroll::ScrollSnapItem::fadeSO)
            .Field("imagefadeSO", &Scroll::ScrollSnapItem::imagefadeSO)
            .Field("sizeMultiplier", &Scroll::ScrollSnapItem::sizeMultiplier);
        // The keys repeat the member names letter for letter, including "sensitivation"; templates
        // have to use that spelling.
        c.Register<Scroll::ScrollSnap>("ScrollSnap")
            .Field("startingIndex", &Scroll::ScrollSnap::startingIndex)
            .Field("_snappingSpeed", &Scroll::ScrollSnap::_snappingSpeed)
            .Field("sensitivation", &Scroll::ScrollSnap::sensitivation)
            .Field("_fastSwipe", &Scroll::ScrollSnap::_fastSwipe)
            .Field("_swipeTime", &Scroll::ScrollSnap::_swipeTime)
            .Field("_swipeDelta", &Scroll::ScrollSnap::_swipeDelta)
            .Field("calculator", &Scroll::ScrollSnap::calculator)
            .Field("scrollingItemPool", &Scroll::ScrollSnap::scrollingItemPool)
            .Field("_centerObject", &Scroll::ScrollSnap::_centerObject)
            .Field("alienOffset", &Scroll::ScrollSnap::alienOffset);
        // The member pointers belong to engine::ScrollRect, which works because NestedScrollRect
        // derives from it. Base members are not picked up by themselves: a ScrollRect setting
        // without a key here cannot be set on this type.
        c.Register<Scroll::NestedScrollRect>("NestedScrollRect")
            .Field("content", &engine::ScrollRect::content)
            .Field("viewport", &engine::ScrollRect::viewport)
            .Field("horizontal", &engine::ScrollRect::horizontal)
            .Field("vertical", &engine::ScrollRect::vertical)
            .Field("inertia", &engine::ScrollRect::inertia);

        // From here on the types are data assets, which have a registry of their own.
        engine::DataAssetRegistry& a = engine::DataAssetRegistry::Shared();
        a.Register<Scroll::HorizontalScrollSnapCalculator>("HorizontalScrollSnapCalculator")
            .Field("LerpValueMultiplier", &Scroll::HorizontalScrollSnapCalculator::LerpValueMultiplier);
        a.Register<Scroll::VerticalScrollSnapCalculator>("VerticalScrollSnapCalculator");
        a.Register<Scroll::ScrollSnapItemFactorySO>("ScrollSnapItemFactorySO")
            .Field("loopItem", &Scroll::ScrollSnapItemFactorySO::loopItem);
        a.Register<Scroll::ScrollSnapItemPoolSO>("ScrollSnapItemPoolSO").Field("_factory", &Scroll::ScrollSnapItemPoolSO::_factory);
        a.Register<Scroll::ImageFadeColorSO>("ImageFadeColorSO")
            .Field("_fadeOutColor", &Scroll::ImageFadeColorSO::_fadeOutColor)
            .Field("_activeColor", &Scroll::ImageFadeColorSO::_activeColor);
        a.Register<Scroll::ImageFadeSO>("ImageFadeSO").Field("fadeSOs", &Scroll::ImageFadeSO::fadeSOs);
        // The three transform fades use the same pattern: isRelative, a value for the active item,
        // a value for the faded-out item, and limitations. Only the middle keys differ, so an
        // asset changed from one kind to another needs those two renamed.
        a.Register<Scroll::TransformFadePositionSO>("TransformFadePositionSO")
            .Field("isRelative", &Scroll::TransformFadePositionSO::isRelative)
            .Field("_activeItemPosition", &Scroll::TransformFadePositionSO::_activeItemPosition)
            .Field("_fadeOutPosition", &Scroll::TransformFadePositionSO::_fadeOutPosition)
            .Field("limitations", &Scroll::TransformFadePositionSO::limitations);
        a.Register<Scroll::TransformFadeRotationSO>("TransformFadeRotationSO")
            .Field("isRelative", &Scroll::TransformFadeRotationSO::isRelative)
            .Field("_activeItemRotation", &Scroll::TransformFadeRotationSO::_activeItemRotation)
            .Field("_fadeOutRotation", &Scroll::TransformFadeRotationSO::_fadeOutRotation)
            .Field("limitations", &Scroll::TransformFadeRotationSO::limitations);
        a.Register<Scroll::TransformFadeScaleSO>("TransformFadeScaleSO")
            .Field("isRelative", &Scroll::TransformFadeScaleSO::isRelative)
            .Field("_activeItemScale", &Scroll::TransformFadeScaleSO::_activeItemScale)
            .Field("_fadeOutScale", &Scroll::TransformFadeScaleSO::_fadeOutScale)
            .Field("limitations", &Scroll::TransformFadeScaleSO::limitations);
        // ImageFadeSO uses the key "fadeSOs" too; keys belong to their type, so the two do not
        // clash.
        a.Register<Scroll::TransformFadeSO>("TransformFadeSO").Field("fadeSOs", &Scroll::TransformFadeSO::fadeSOs);
        // The value has no meaning beyond giving the static something to hold.
        return true;
    }();
    (void)once;
}

} // namespace foundation
