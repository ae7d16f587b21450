/*
 * Teaches the content system to read effect data and to build the effect components and assets.
 * The TemplateValue specialisations turn JSON into a sound type, sound settings, particle settings
 * and a whole effect row; the row reader reaches the others for its nested members through Into
 * and ReadRecord. The readers here write their output only on success and otherwise leave a
 * message in the context. RegisterEffectContentTypes then registers the types by name, with the
 * fields that content may set.
 */
#include "foundation/effects/EffectContentTypes.h"

#include "foundation/effects/EffectBehavior.h"
#include "foundation/effects/EffectBehaviorFactorySO.h"
#include "foundation/effects/EffectBehaviorPoolSO.h"
#include "foundation/effects/EffectListObject.h"
#include "foundation/effects/EffectManager.h"
#include "foundation/effects/EffectUIAnnouncer.h"
#include "foundation/pooling/TemplateKey.h"

#include "engine/audio/AudioSourceComponent.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/DataAsset.h"
#include "engine/content/Template.h"
#include "engine/ui/ParticleSystem.h"

#include <functional>
#include <map>


namespace engine {

using RedesignScripts::EffectManager::EffectListObject;
using RedesignScripts::EffectManager::SoundType;

namespace {

// Reads an object whose members each have their reader; an unknown member is an error naming it.
bool ReadRecord(const nlohmann::json& j, TemplateContext& ctx, const char* what,
                const std::map<std::string, std::function<bool(const nlohmann::json&)>>& members) {
    if (!j.is_object()) {
        return ctx.Fail(std::string("a ") + what + " is an object");
    }
    // Only members present in the JSON are read. One that is left out is no error, and its target
    // keeps the value it was constructed with.
    for (const auto& [name, value] : j.items()) {
        auto it = members.find(name);
        if (it == members.end()) {
            return ctx.Fail(std::string(what) + " has no member \"" + name + "\"");
        }
        if (!it->second(value)) {
            // Each level puts its member name in front on the way out, so a bad volume inside a
            // row is reported as "sfxSettings: volume: ..." followed by the reason.
            ctx.error = name + ": " + ctx.error;
            return false;
        }
    }
    return true;
}

// Makes the reader for one member. It captures both arguments by reference, so the target record
// and the context must outlive the map it is put in; the callers here pass a local record and run
// ReadRecord at once.
template <class V> std::function<bool(const nlohmann::json&)> Into(V& out, TemplateContext& ctx) {
    return [&out, &ctx](const nlohmann::json& v) { return TemplateValue<V>::Read(v, out, ctx); };
}

} // namespace

// C++ needs a specialisation declared before its first use. The order therefore matters: this one
// precedes the sound settings, and both settings readers precede the effect row.
template <> struct TemplateValue<SoundType> {
    static bool Read(const nlohmann::json& j, SoundType& out, TemplateContext& ctx) {
        static const std::pair<const char*, SoundType> names[] = {
            {"Gameplay", SoundType::Gameplay}, {"Pages", SoundType::Pages}, {"Notification", SoundType::Notification}};
        if (j.is_string()) {
            for (const auto& [n, t] : names) {
                if (j.get_ref<const std::string&>() == n) {
                    out = t;
                    return true;
                }
            }
        }
        // Reached both by a value that is not a string and by an unlisted name. The comparison is
        // exact, so "pages" fails.
        return ctx.Fail("not one of Gameplay, Pages, Notification");
    }
};

template <> struct TemplateValue<EffectListObject::SfxSettings> {
    static bool Read(const nlohmann::json& j, EffectListObject::SfxSettings& out, TemplateContext& ctx) {
        // Filled locally first, so a good volume followed by a bad pitch leaves out untouched.
        EffectListObject::SfxSettings s;
        if (!ReadRecord(j, ctx, "sfxSettings",
                        {{"volume", Into(s.volume, ctx)},
                         {"pitch", Into(s.pitch, ctx)},
                         {"loop", Into(s.loop, ctx)},
                         {"soundType", Into(s.soundType, ctx)}})) {
            return false;
        }
        out = s;
        return true;
    }
};

template <> struct TemplateValue<EffectListObject::VfxSettings> {
    static bool Read(const nlohmann::json& j, EffectListObject::VfxSettings& out, TemplateContext& ctx) {
        // Starts from the defaults: an object that holds only scale resets the other two members
        // to those of VfxSettings, whatever out held before.
        EffectListObject::VfxSettings s;
        if (!ReadRecord(j, ctx, "vfxSettings",
                        {{"scale", Into(s.scale, ctx)},
                         {"playOnAwake", Into(s.playOnAwake, ctx)},
                         {"startColor", Into(s.startColor, ctx)}})) {
            return false;
        }
        out = s;
        return true;
    }
};

template <> struct TemplateValue<EffectListObject::EffectEntry> {
    static bool Read(const nlohmann::json& j, EffectListObject::EffectEntry& out, TemplateContext& ctx) {
        EffectListObject::EffectEntry e;
        if (!ReadRecord(j, ctx, "effect row",
                        {{"effectId", Into(e.effectId, ctx)},
                         {"audioClip", Into(e.audioClip, ctx)},
                         {"particleTemplate", Into(e.particleTemplate, ctx)},
                         {"hasAudio", Into(e.hasAudio, ctx)},
                         {"hasParticles", Into(e.hasParticles, ctx)},
                         {"sfxSettings", Into(e.sfxSettings, ctx)},
                         {"vfxSettings", Into(e.vfxSettings, ctx)},
                         {"playDelay", Into(e.playDelay, ctx)}})) {
            return false;
        }
        // Catches a missing effectId as well as an empty one; no other member is required. Two
        // rows with the same id are not noticed here, and GetEffectById then finds the first.
        if (e.effectId.empty()) {
            return ctx.Fail("an effect row needs its effectId");
        }
        out = std::move(e);
        return true;
    }
};

} // namespace engine

namespace RedesignScripts::EffectManager {

void RegisterEffectContentTypes() {
    static bool done = false;
    if (done) {
        return;
    }
    // Set before the work starts, so a registration that throws is not tried again by a later
    // call. The flag has no lock, so concurrent first calls must be ordered by the caller.
    done = true;
    engine::ComponentRegistry& components = engine::ComponentRegistry::Shared();
    components.Register<EffectBehavior>("EffectBehavior")
        .Field("isLoop", &EffectBehavior::isLoop)
        .Field("particleSystem", &EffectBehavior::particleSystem)
        .Field("announcer", &EffectBehavior::announcer)
        .Field("forceRelease", &EffectBehavior::forceRelease);
    components.Register<EffectUIAnnouncer>("EffectUIAnnouncer")
        .Field("fadeDuration", &EffectUIAnnouncer::fadeDuration)
        .Field("visibleDuration", &EffectUIAnnouncer::visibleDuration)
        .Field("movePerSecond", &EffectUIAnnouncer::movePerSecond);
    components.Register<EffectManager>("EffectManager")
        .Field("effectList", &EffectManager::effectList)
        .Field("uiAnnouncerParent", &EffectManager::uiAnnouncerParent)
        .Field("sfxAudioSource", &EffectManager::sfxAudioSource);

    engine::DataAssetRegistry& assets = engine::DataAssetRegistry::Shared();
    assets.Register<EffectListObject>("EffectListObject")
        .Field("pool", &EffectListObject::pool)
        .Field("effects", &EffectListObject::effects);
    assets.Register<EffectBehaviorFactorySO>("EffectBehaviorFactorySO")
        .Setter<Kavo::Factory::TemplateKey>(
            "template", [](EffectBehaviorFactorySO& f, Kavo::Factory::TemplateKey t) { f.SetTemplate(std::move(t)); });
    // The setter asks for an EffectBehaviorFactorySO, the type SetFactory casts to, so a factory
    // given here is not lost in that cast.
    assets.Register<EffectBehaviorPoolSO>("EffectBehaviorPoolSO")
        .Setter<std::shared_ptr<EffectBehaviorFactorySO>>(
            "factory", [](EffectBehaviorPoolSO& p, std::shared_ptr<EffectBehaviorFactorySO> f) { p.SetFactory(f); });
}

} // namespace RedesignScripts::EffectManager
