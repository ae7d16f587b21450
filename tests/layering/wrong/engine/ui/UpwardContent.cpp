#include "engine/text/TextLayout.h"
#include "engine/content/ContentCatalogue.h"
