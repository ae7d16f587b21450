/*
 * Lets callers poll an asset load through an interface typed by the asset, without handling the
 * engine's content handle themselves.
 */
#pragma once

#include "engine/content/ContentHandle.h"

#include <memory>

namespace Zolt::UI::Controller {

template <class T>
class IAsyncOperation {
public:
    virtual ~IAsyncOperation() = default;
    virtual bool IsValid() const = 0;
    virtual bool IsDone() const = 0;
    virtual std::shared_ptr<T> Result() const = 0;
};

// One asset-load handle behind the three queries.
template <class T>
class AsyncOperationClass : public IAsyncOperation<T> {
public:
    explicit AsyncOperationClass(engine::ContentHandlePtr handle) : asyncOperation(std::move(handle)) {}
    bool IsValid() const override { return asyncOperation && asyncOperation->IsValid(); }
    // With a null handle this stays false for good, so a loop waiting on it alone would not end;
    // IsValid tells the two cases apart.
    bool IsDone() const override { return asyncOperation && asyncOperation->IsDone(); }
    std::shared_ptr<T> Result() const override { return asyncOperation ? asyncOperation->Result<T>() : nullptr; }

    engine::ContentHandlePtr asyncOperation;
};

} // namespace Zolt::UI::Controller
