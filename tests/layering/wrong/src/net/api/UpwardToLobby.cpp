#include "foundation/models/UserProfile.h"
#include "foundation/storage/LocalDB.h"
#include "lobby/profile/ProfileDialog.h"
#include "app/routing/AppRouter.h"
