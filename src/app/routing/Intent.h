#pragma once

#include <string>
#include <utility>

namespace Kavo::Navigation::Intents {

// A navigation request: its id and its two requirement flags. The route plans each intent builds join with the
// app shell's router; until then an intent is what it asks for, by id ("match_result", "return_to_lobby", ...).
class Intent {
public:
    explicit Intent(std::string id, bool requiresInitialization = true, bool requiresTutorial = false)
        : id_(std::move(id)), requiresInitialization_(requiresInitialization), requiresTutorial_(requiresTutorial) {}
    virtual ~Intent() = default;

    const std::string& Id() const { return id_; }
    bool RequiresInitialization() const { return requiresInitialization_; }
    bool RequiresTutorial() const { return requiresTutorial_; }

private:
    std::string id_;
    bool requiresInitialization_;
    bool requiresTutorial_;
};

} // namespace Kavo::Navigation::Intents
