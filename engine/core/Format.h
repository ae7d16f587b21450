#pragma once

#include "base/Format.h"

// The C#-style formatter of the base layer ("{0:N0}", "{1:0.000}", ...), under the engine's names.
namespace engine {

using base::Format;
using base::FormatArg;
using base::FormatList;
using base::ToText;

} // namespace engine
