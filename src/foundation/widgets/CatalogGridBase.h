/*
 * Fills a UI container from a list by asking the derived grid for a cell per item, and keeps each
 * cell with its click handler id in one list that Clear later walks to hand them back. Populate
 * begins with Clear, so a new fill replaces the last one, and ends by selecting the first cell. A
 * click goes from the cell through the subscribed lambda to OnCellClicked and out by ItemClicked;
 * it does not move the selection here.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace foundation {

// A grid of catalogue cells for a list of items: fills its content rectangle, keeps one cell selected and reports
// which item was clicked. Where cells come from and how they are bound is the derived grid's.
template <class TData, class TCell>
class CatalogGridBase : public engine::Behaviour {
public:
    using ClickHandler = std::function<void(const TData&)>;

    engine::Ref<engine::RectTransform> content;
    engine::Event<const TData&> ItemClicked;

    virtual TCell* RequestCellForItem(const TData& item) = 0;
    virtual void ReturnCell(TCell* cell) = 0;
    virtual void BindCell(TCell* cell, const TData& item) = 0;
    // The id is what UnsubscribeClick needs to take the same handler off again.
    virtual engine::HandlerId SubscribeClick(TCell* cell, ClickHandler handler) = 0;
    virtual void UnsubscribeClick(TCell* cell, engine::HandlerId handler) = 0;
    // Override to spread items over several parents; for null, Populate falls back to content.
    virtual engine::RectTransform* GetParentForItem(const TData&) { return content.Get(); }
    virtual void SetSelected(TCell*, bool) {}

    virtual void Populate(const std::vector<TData>* items) {
        if (!content) {
            engine::Log::Error(TypeName() + ": Content is not assigned.");
            return;
        }
        // Comes before the empty check, so a null or empty list still removes the old cells.
        Clear();
        if (!items || items->empty()) {
            return;
        }
        for (const TData& item : *items) {
            TCell* cell = RequestCellForItem(item);
            if (!cell) {
                // The item is skipped, so there can be fewer active cells than items and their
                // indexes need not match.
                continue;
            }
            engine::RectTransform* parent = GetParentForItem(item);
            cell->GetTransform()->SetParent(parent ? parent : content.Get(), false);
            // A reused cell may sit anywhere among its siblings; moving each one last makes the
            // sibling order follow the list.
            cell->GetTransform()->SetAsLastSibling();
            BindCell(cell, item);
            SetSelected(cell, false);
            // The Ref is tested on each click, so a cell that outlives the grid does not call into
            // a destroyed one.
            const engine::HandlerId id = SubscribeClick(cell, [self = engine::Ref<CatalogGridBase>(this)](const TData& d) {
                if (self) {
                    self->OnCellClicked(d);
                }
            });
            activeCells_.push_back({engine::Ref<TCell>(cell), id});
        }
        if (!activeCells_.empty()) {
            SelectCell(activeCells_.front().cell.Get());
        }
    }
    void Populate(const std::vector<TData>& items) { Populate(&items); }

    void Clear() {
        for (const Active& a : activeCells_) {
            if (TCell* cell = a.cell.Get()) {
                UnsubscribeClick(cell, a.click);
                SetSelected(cell, false);
                ReturnCell(cell);
            }
        }
        activeCells_.clear();
        // If the old cell stayed here and were handed out again as the first one, SelectCell would
        // take it as already selected and never highlight it.
        selectedCell_.Reset();
    }

    // Nothing when it is selected already; otherwise the previous one is deselected. Null deselects.
    void SelectCell(TCell* cell) {
        if (cell == selectedCell_.Get()) {
            return;
        }
        if (TCell* previous = selectedCell_.Get()) {
            SetSelected(previous, false);
        }
        selectedCell_ = cell;
        if (cell) {
            SetSelected(cell, true);
        }
    }

    // In list order; a cell destroyed since Populate appears as null.
    std::vector<TCell*> ActiveCells() const {
        std::vector<TCell*> out;
        for (const Active& a : activeCells_) {
            out.push_back(a.cell.Get());
        }
        return out;
    }
    TCell* SelectedCell() const { return selectedCell_.Get(); }

protected:
    void OnCellClicked(const TData& item) {
        if (ItemClicked.HasHandlers()) {
            ItemClicked.Raise(item);
        }
    }

private:
    // The concrete grid's class name, as the platform would print it.
    std::string TypeName() const {
        int status = 0;
        char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
        std::string name = status == 0 && demangled ? demangled : typeid(*this).name();
        // The demangled name is allocated with malloc, so it is released with free, which accepts
        // null when demangling failed.
        std::free(demangled);
        const size_t colon = name.rfind("::");
        // Keeps what follows the last "::": in "a::b::Grid" that is found at 4, and the text from
        // 6 on is "Grid".
        return colon == std::string::npos ? name : name.substr(colon + 2);
    }

    struct Active {
        engine::Ref<TCell> cell;
        engine::HandlerId click = 0;
    };
    std::vector<Active> activeCells_;
    engine::Ref<TCell> selectedCell_;
};

} // namespace foundation
