#include "economy/currency/Economy.h"
#include "app/state/AppState.h"
#include "app/routing/AppRouter.h"
