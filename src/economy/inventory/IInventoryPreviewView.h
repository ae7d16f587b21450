#pragma once

#include <string>

namespace economy {

struct InventoryItemData;

// One preview object of the inventory's preview panel (one per item kind).
class IInventoryPreviewView {
public:
    virtual ~IInventoryPreviewView() = default;
    virtual void Show(const InventoryItemData* data) = 0;
    virtual std::string Address() const = 0;
};

} // namespace economy
