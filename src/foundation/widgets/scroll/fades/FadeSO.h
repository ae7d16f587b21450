#pragma once

#include "engine/content/DataAsset.h"

namespace Scroll {

template <class TValue>
class IFade {
public:
    virtual ~IFade() = default;
    virtual TValue From() const = 0;
    virtual TValue To() const = 0;
};

template <class TSource, class TValue>
class IFadeWithSource : public IFade<TValue> {
public:
    virtual void Fade(TSource* source, float lerpValue) = 0;
};

template <class TLimit>
class IFadeLimit {
public:
    virtual ~IFadeLimit() = default;
    virtual void SetLimitations() = 0;
    virtual const std::vector<TLimit>& Limits() const = 0;
};

// One restyling of a scroll-snap item from its closeness to the centre: `Fade` blends the driven value between
// From (faded out, lerp value 0) and To (active, 1 and above). A data asset shared by every item that uses it.
template <class TSource, class TValue>
class FadeSO : public engine::DataAsset, public IFadeWithSource<TSource, TValue> {};

} // namespace Scroll
