#include "foundation/storage/LocalDB.h"
#include "lobby/profile/ProfileDialog.h"
#include "net/models/UserProfile.h"
#include "app/routing/AppRouter.h"
