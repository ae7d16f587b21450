#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "foundation/ui/IUIFactory.h"
#include "foundation/util/Ordinal.h"

#include <map>
#include <string>

namespace Zolt::UI::Controller {

class IUserInterface;

// Makes pages from their templates and keeps the ones that close by hiding, so the next request for the name
// gets the same page.
class UIFactory : public engine::Behaviour, public IUIFactory {
public:
    engine::Task<engine::Ref<IUserInterface>> GetUIAsync(std::string pageName) override;

    // Kept pages by name, compared ignoring case.
    std::map<std::string, engine::Ref<IUserInterface>, foundation::Ordinal::LessIgnoreCase> _cache;
};

} // namespace Zolt::UI::Controller
