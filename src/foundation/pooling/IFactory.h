#pragma once

#include "engine/core/Component.h"

#include <memory>
#include <type_traits>

namespace Kavo::Factory {

// How a pool or factory hands out a T: scene components through weak handles (a destroyed one reads as absent),
// anything else shared.
template <class T>
using Member = std::conditional_t<std::is_base_of_v<engine::Component, T>, engine::Ref<T>, std::shared_ptr<T>>;

template <class T> class IFactory {
public:
    virtual ~IFactory() = default;
    virtual Member<T> Create() = 0;
};

} // namespace Kavo::Factory
