/*
 * Keeps one component listening to the match's interaction event and passes each event on as
 * NotifySocialActionUsed. The event source and the tracker may turn up in either order: the source
 * is kept in a static, and subscribing is tried both when it is named and when the tracker is
 * enabled. Awake settles which component is the instance, and OnEnable relies on that.
 */
#include "lobby/guestregistration/GuestConversionMatchTracker.h"

#include "base/StaticResets.h"
#include "engine/core/GameObject.h"
#include "lobby/guestregistration/GuestRegistrationPromptService.h"

namespace lobby {

GuestConversionMatchTracker* GuestConversionMatchTracker::EnsureCreated() {
    if (!_instance) {
        auto* object = engine::GameObject::Create("[GuestConversionMatchTracker]");
        engine::GameObject::DontDestroyOnLoad(object);
        object->AddComponent<GuestConversionMatchTracker>();
    }
    // Awake sets this pointer while the component is being added; nothing here assigns it.
    return _instance;
}

void GuestConversionMatchTracker::UseInteractionSource(InteractionEvent* source) {
    source_ = source;
    if (_instance && _instance->IsActiveAndEnabled()) {
        _instance->Subscribe();
    }
}

void GuestConversionMatchTracker::Awake() {
    if (_instance && _instance != this) {
        engine::Object::Destroy(GetGameObject());
        return;
    }
    _instance = this;
}

void GuestConversionMatchTracker::OnEnable() {
    // A duplicate turned away by Awake must not subscribe as well.
    if (_instance == this) {
        Subscribe();
    }
}

void GuestConversionMatchTracker::OnDisable() { Unsubscribe(); }

void GuestConversionMatchTracker::OnDestroy() {
    Unsubscribe();
    if (_instance == this) {
        _instance = nullptr;
    }
}

void GuestConversionMatchTracker::Subscribe() {
    // Dropping the earlier handler first leaves one subscription after repeated calls and moves it
    // when the source changed.
    Unsubscribe();
    if (source_ != nullptr) {
        subscribedTo_ = source_;
        handler_ = source_->Subscribe([this](bool isSentence, const std::string& packId, const std::string& currency) {
            HandleInteractionSent(isSentence, packId, currency);
        });
    }
}

void GuestConversionMatchTracker::Unsubscribe() {
    // Goes by subscribedTo_, since source_ may already name another event.
    if (subscribedTo_ != nullptr) {
        subscribedTo_->Unsubscribe(handler_);
    }
    subscribedTo_ = nullptr;
    handler_ = 0;
}

void GuestConversionMatchTracker::HandleInteractionSent(bool, const std::string&, const std::string&) {
    GuestRegistrationPromptService::NotifySocialActionUsed();
}

void GuestConversionMatchTracker::Reset() {
    if (_instance) {
        _instance->Unsubscribe();
    }
    _instance = nullptr;
    source_ = nullptr;
}

} // namespace lobby

const bool resetAfterEachTest =
    base::StaticResets::Add("GuestConversionMatchTracker", &lobby::GuestConversionMatchTracker::Reset);
