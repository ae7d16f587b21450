#pragma once

#include <string>

namespace Tavrin::Network::Utils {

// Guest names: an adjective, a noun and a number from 1 to 999 ("DarkNinja42").
class UsernameGenerator {
public:
    static std::string GenerateRandomUsername();
    static constexpr const char* Adjectives[] = {"Crazy", "Epic", "Stealthy", "Mighty",
                                                 "Sneaky", "Golden", "Dark", "Fierce"};
    static constexpr const char* Nouns[] = {"Dragon", "Phoenix", "Warrior", "Ninja",
                                            "Wizard", "Samurai", "Bandit", "Knight"};
};

} // namespace Tavrin::Network::Utils
