#include "economy/currency/Economy.h"
#include "app/routing/AppRouter.h"
#include "foundation/state/AppState.h"
