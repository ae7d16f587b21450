#pragma once

#include "base/Errors.h"

// The error kinds game code throws and catches across the engine layer (they live in the base layer, which the
// engine's events need too).
namespace engine {

using base::AggregateException;
using base::ArgumentNullException;
using base::Exception;
using base::InvalidOperationException;
using base::MissingReferenceException;
using base::NotImplementedException;
using base::OperationCanceledException;
using base::TimeoutException;

} // namespace engine
