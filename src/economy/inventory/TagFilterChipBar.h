#pragma once

#include "economy/inventory/InventoryFilterEngine.h"
#include "economy/inventory/TagFilterOption.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class RectTransform;
} // namespace engine

namespace economy {

// The inventory's filter chips: one toggle chip per option; reports the whole selection on every change.
class TagFilterChipBar : public engine::Cloneable<TagFilterChipBar> {
public:
    struct ChipInstance {
        std::string filterValue;
        engine::Ref<engine::Button> button;
        engine::Ref<engine::GameObject> selectedVisual;
        engine::Ref<engine::GameObject> root;
        engine::HandlerId click = 0;
    };

    engine::Ref<engine::GameObject> chipPrefab;
    engine::Ref<engine::RectTransform> chipContainer;
    bool hideContainerWhenEmpty = true;
    engine::Event<const FilterSet&> FiltersChanged;

    void Populate(const std::vector<TagFilterOption>* options);
    void Clear();

    const std::vector<ChipInstance>& ActiveChips() const { return _activeChips; }
    const FilterSet& SelectedFilters() const { return _selectedFilters; }

protected:
    // Chips answer again after the bar comes back (a page stacked over it disabled them).
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void DestroyChips();
    void CreateChip(const TagFilterOption& option);
    void Attach(ChipInstance& chip);
    void Detach(ChipInstance& chip);
    void Toggle(const std::string& value);
    void Raise();

    std::vector<ChipInstance> _activeChips;
    FilterSet _selectedFilters;
    bool _suppressEvent = false;
};

} // namespace economy
