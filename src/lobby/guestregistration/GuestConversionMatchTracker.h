#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <string>

namespace lobby {

// Notes that the player sent an emote or a quick sentence in a match, which makes the post-match prompt possible.
// One per process, kept across scene loads.
class GuestConversionMatchTracker final : public engine::Behaviour {
public:
    using InteractionEvent = engine::Event<bool, const std::string&, const std::string&>;

    // Makes the persistent "[GuestConversionMatchTracker]" object when no tracker lives.
    static GuestConversionMatchTracker* EnsureCreated();
    static GuestConversionMatchTracker* Instance() { return _instance; }
    // The match's "interaction sent" event (isSentence, packId, currency); the match HUD names it once.
    static void UseInteractionSource(InteractionEvent* source);

    void HandleInteractionSent(bool isSentence, const std::string& packId, const std::string& currency);

    static void Reset();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Subscribe();
    void Unsubscribe();

    static inline GuestConversionMatchTracker* _instance = nullptr;
    static inline InteractionEvent* source_ = nullptr;
    InteractionEvent* subscribedTo_ = nullptr;
    engine::HandlerId handler_ = 0;
};

} // namespace lobby
