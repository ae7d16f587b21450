#pragma once

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "foundation/dialogs/MyButton.h"

#include <functional>
#include <optional>

namespace foundation {

// A catalogue cell: holds the item it shows, a selection highlight, and reports clicks with its item.
template <class T>
class CatalogCellBase : public Zolt::UI::Controller::Example::MyButton {
public:
    engine::Ref<engine::GameObject> selectedHighlight;
    std::optional<T> boundItem;
    engine::Event<const T&> Clicked;

    void Bind(const T& item) {
        boundItem = item;
        OnBind(item);
    }
    const std::optional<T>& GetData() const { return boundItem; }
    virtual void OnBind(const T& item) = 0;
    virtual void SetSelected(bool selected) {
        if (selectedHighlight) {
            selectedHighlight->SetActive(selected);
        }
    }
    void OnButtonClicked() override {
        if (boundItem && Clicked.HasHandlers()) {
            Clicked.Raise(*boundItem);
        }
    }
    engine::HandlerId Subscribe(std::function<void(const T&)> callback) { return Clicked.Subscribe(std::move(callback)); }
    void Unsubscribe(engine::HandlerId callback) { Clicked.Unsubscribe(callback); }
    // Unbound, not selected, no listeners: ready to go back to its pool.
    virtual void Reset() {
        boundItem.reset();
        SetSelected(false);
        Clicked.Clear();
    }

protected:
    void Awake() override {
        MyButton::Awake();
        if (selectedHighlight) {
            selectedHighlight->SetActive(false);
        }
    }
};

} // namespace foundation
