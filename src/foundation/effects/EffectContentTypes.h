#pragma once

namespace RedesignScripts::EffectManager {

// Makes the effect components and data assets known to templates and the catalogue (once; later calls do nothing).
void RegisterEffectContentTypes();

} // namespace RedesignScripts::EffectManager
