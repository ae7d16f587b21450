#pragma once

#include "engine/core/Component.h"

namespace foundation {

// Sets the app's target frame rate when it starts (vertical sync is always off on desktop).
class UnlockFrameRate : public engine::Cloneable<UnlockFrameRate, engine::Behaviour> {
public:
    int targetFrameRate = 60;

protected:
    void Start() override;
};

// Marker components: they carry nothing and do nothing, screens find objects by them.
class CurrenciesContainer : public engine::Cloneable<CurrenciesContainer, engine::Behaviour> {};
class DeviceRotationController : public engine::Cloneable<DeviceRotationController, engine::Behaviour> {};

} // namespace foundation
