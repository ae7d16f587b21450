#pragma once
#include <string>

namespace engine {

// Named sorting layers. "Default" is id 0; others are added in drawing order (later draws above).
namespace SortingLayers {
int Add(const std::string& name);
// Id of a layer by name; 0 ("Default") for an unknown name.
int IdOf(const std::string& name);
std::string NameOf(int id);
// Drawing rank of a layer id; the unknown rank as "Default".
int Rank(int id);
void Reset();
} // namespace SortingLayers

} // namespace engine
