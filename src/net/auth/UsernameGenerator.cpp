/*
 * Builds a guest name by joining one random pick from each word list and a number.
 */
#include "net/auth/UsernameGenerator.h"

#include "engine/core/Random.h"

namespace Tavrin::Network::Utils {

std::string UsernameGenerator::GenerateRandomUsername() {
    // The 8 is the length of both word lists and must change with them.
    const char* adjective = Adjectives[engine::Random::Range(0, 8)];
    const char* noun = Nouns[engine::Random::Range(0, 8)];
    int number = engine::Random::Range(1, 1000);
    return std::string(adjective) + noun + std::to_string(number);
}

} // namespace Tavrin::Network::Utils
