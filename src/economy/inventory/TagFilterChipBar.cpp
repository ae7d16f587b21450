/*
 * Builds one toggle chip per option, keeps the set of values switched on, and raises
 * FiltersChanged with a copy of the whole set. Populate and Clear drop the old chips and the
 * selection first, then raise an empty set. A click runs Toggle, which flips one value, repaints
 * the chips from the set and raises the event. Attach and Detach tie the click listeners to the
 * bar being enabled, with the handler id in ChipInstance telling whether a chip is listening.
 */
#include "economy/inventory/TagFilterChipBar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace economy {

namespace {

// The chip itself, its children and their children.
engine::GameObject* FindSelectedVisual(engine::GameObject* chip) {
    if (chip->Name() == "SelectedVisual") {
        return chip;
    }
    // Direct children are searched before grandchildren, so the shallowest match wins. Anything
    // deeper is not looked at, and the caller must accept null.
    for (const auto& child : chip->Children()) {
        if (child->Name() == "SelectedVisual") {
            return child.get();
        }
    }
    for (const auto& child : chip->Children()) {
        for (const auto& grandchild : child->Children()) {
            if (grandchild->Name() == "SelectedVisual") {
                return grandchild.get();
            }
        }
    }
    return nullptr;
}

} // namespace

void TagFilterChipBar::Populate(const std::vector<TagFilterOption>* options) {
    _suppressEvent = true;
    DestroyChips();
    _selectedFilters.clear();
    engine::GameObject* container = chipContainer ? chipContainer->GetGameObject() : nullptr;
    // A null list, an empty list, a missing prefab and a missing container all count as nothing to
    // show.
    const bool none = !options || options->empty() || !chipPrefab || !container;
    if (hideContainerWhenEmpty && container) {
        container->SetActive(!none);
    }
    if (!none) {
        for (const auto& option : *options) {
            if (!option.filterValue.empty()) {
                CreateChip(option);
            }
        }
    }
    _suppressEvent = false;
    // Raised directly, even if nothing was selected before, so listeners drop their old filters
    // together with the old chips.
    FiltersChanged.Raise(FilterSet{});
}

void TagFilterChipBar::Clear() {
    _suppressEvent = true;
    DestroyChips();
    _selectedFilters.clear();
    _suppressEvent = false;
    FiltersChanged.Raise(FilterSet{});
}

void TagFilterChipBar::CreateChip(const TagFilterOption& option) {
    engine::GameObject* chip = engine::GameObject::Instantiate(*chipPrefab, chipContainer->GetGameObject());
    chip->SetActive(true);
    chip->SetName("Chip_" + option.filterValue);
    auto* button = chip->GetComponentInChildren<engine::Button>(false);
    if (!button) {
        engine::Log::Warning("[TagFilterChipBar] chip template has no button; filter '" + option.filterValue +
                             "' gets no chip.");
        return;
    }
    engine::GameObject* selected = FindSelectedVisual(chip);
    if (selected) {
        selected->SetActive(false);
    }
    if (auto* label = chip->GetComponentInChildren<engine::Text>(true)) {
        label->SetText(option.displayLabel);
    }
    // The new chip starts without listeners, so the one Attach adds is the only one that answers a
    // click.
    button->onClick.RemoveAllListeners();
    ChipInstance instance{option.filterValue, button, selected, chip};
    Attach(instance);
    _activeChips.push_back(std::move(instance));
}

void TagFilterChipBar::Attach(ChipInstance& chip) {
    // A non-zero id means already attached. A second listener would toggle the value twice per
    // click and so undo it.
    if (!chip.button || chip.click != 0) {
        return;
    }
    std::string value = chip.filterValue;
    chip.click = chip.button->onClick.AddListener([this, value] { Toggle(value); });
}

void TagFilterChipBar::Detach(ChipInstance& chip) {
    if (chip.button && chip.click != 0) {
        chip.button->onClick.RemoveListener(chip.click);
    }
    chip.click = 0;
}

void TagFilterChipBar::Toggle(const std::string& value) {
    // erase returns 0 when the value was absent, and only then is it inserted. With {a} selected,
    // a click on a gives {}, and a click on b gives {a, b}.
    if (!_selectedFilters.erase(value)) {
        _selectedFilters.insert(value);
    }
    for (auto& chip : _activeChips) {
        const bool on = _selectedFilters.count(chip.filterValue) > 0;
        if (chip.selectedVisual) {
            chip.selectedVisual->SetActive(on);
        }
        if (chip.button && chip.button->targetGraphic) {
            chip.button->targetGraphic->color = on ? engine::Color{0, 1, 0, 1} : engine::Color{1, 1, 1, 1};
        }
    }
    if (!_suppressEvent) {
        Raise();
    }
}

void TagFilterChipBar::Raise() { FiltersChanged.Raise(FilterSet(_selectedFilters)); }

void TagFilterChipBar::DestroyChips() {
    for (auto& chip : _activeChips) {
        // The listener captures this bar, so it is removed before the chip is given up.
        Detach(chip);
        if (chip.root) {
            engine::Object::Destroy(chip.root.Get());
        }
    }
    _activeChips.clear();
}

void TagFilterChipBar::OnEnable() {
    for (auto& chip : _activeChips) {
        Attach(chip);
    }
}

void TagFilterChipBar::OnDisable() {
    for (auto& chip : _activeChips) {
        Detach(chip);
    }
}

void TagFilterChipBar::OnDestroy() { DestroyChips(); }

} // namespace economy
