/*
 * Sets the contract of a pool: members can be made ahead, are taken with Request and go back
 * through Return.
 */
#pragma once

#include "foundation/pooling/IFactory.h"

namespace Kavo::Pool {

template <class T> using Member = Kavo::Factory::Member<T>;

template <class T> class IPool {
public:
    virtual ~IPool() = default;
    virtual void Prewarm(int num) = 0;
    virtual Member<T> Request() = 0;
    virtual void Return(Member<T> member) = 0;
};

} // namespace Kavo::Pool
