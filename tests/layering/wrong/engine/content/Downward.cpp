#include "engine/ui/Canvas.h"
#include "base/Event.h"
#include "Template.h"
