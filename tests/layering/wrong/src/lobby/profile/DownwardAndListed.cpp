#include "app/routing/AppRouter.h"
#include "foundation/currency/Economy.h"
#include "foundation/state/AppState.h"
