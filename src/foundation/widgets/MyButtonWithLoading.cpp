/*
 * Answers a click by loading a spinner template from the content catalogue, laying it over the
 * button and disabling the button. The work is a coroutine that nobody awaits, so it checks for
 * itself that the button still exists. OnResult undoes both effects.
 */
#include "foundation/widgets/MyButtonWithLoading.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/core/Log.h"
#include "engine/task/CompletionSource.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace foundation {

void MyButtonWithLoading::OnButtonClicked() { ShowSpinnerAsync().Forget(); }

engine::Task<void> MyButtonWithLoading::ShowSpinnerAsync() {
    engine::Ref<MyButtonWithLoading> self(this);
    engine::ContentCatalogue& catalogue = engine::ContentCatalogue::Shared();
    engine::Ref<engine::GameObject> spinner;
    if (catalogue.KeyExists(loadingSpinnerAddress, engine::AssetType::Template)) {
        // Turns the callback of the instantiation into something the coroutine can await.
        engine::CompletionSource<engine::Ref<engine::GameObject>> built;
        catalogue.InstantiateAsync(loadingSpinnerAddress, GetGameObject())->OnCompleted([built](engine::InstanceHandle& h) mutable {
            built.TrySetResult(engine::Ref<engine::GameObject>(h.Result()));
        });
        spinner = co_await built.GetTask();
    } else {
        engine::Log::Warning("[MyButtonWithLoading] No loading spinner under '" + loadingSpinnerAddress + "'");
    }
    if (!self) {
        co_return; // the button went away meanwhile (and its children with it)
    }
    if (engine::GameObject* s = spinner.Get()) {
        s->GetTransform()->SetAsLastSibling();
        if (auto* rt = dynamic_cast<engine::RectTransform*>(s->GetTransform())) {
            // Anchors at opposite corners with zero offsets stretch the spinner over its whole
            // parent, whatever the button's size.
            rt->SetAnchors({0, 0}, {1, 1});
            rt->SetOffsetMin({0, 0});
            rt->SetOffsetMax({0, 0});
        }
        s->SetActive(true);
        self->loadingSpinner = s;
    }
    // Reached without a spinner too, so OnResult is needed in that case as well.
    self->Button()->SetInteractable(false);
}

void MyButtonWithLoading::OnResult() {
    Button()->SetInteractable(true);
    if (loadingSpinner) {
        loadingSpinner->SetActive(false);
    }
}

} // namespace foundation
