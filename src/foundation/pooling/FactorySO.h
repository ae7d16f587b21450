#pragma once

#include "foundation/pooling/IFactory.h"

#include "engine/content/DataAsset.h"

namespace Kavo::Factory {

// A factory configured as a data asset; each concrete factory makes its own kind of member.
template <class T> class FactorySO : public engine::DataAsset, public IFactory<T> {
public:
    Member<T> Create() override = 0;
};

} // namespace Kavo::Factory
