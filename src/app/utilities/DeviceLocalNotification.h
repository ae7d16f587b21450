#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct NotificationBody {
    std::string title;
    std::string body;
    std::string subtitle; // not shown
};

// A notification channel as the device keeps it.
struct NotificationChannel {
    std::string id, name, description, group;
    bool highImportance = true;
    bool bypassDoNotDisturb = false, showBadge = false, lights = false, vibration = false;
    bool privateOnLockScreen = true;
};

// Local notifications on the channel "channel_id" of the group "Morvix", registered each time one is made.
class DeviceLocalNotification : public engine::Behaviour {
public:
    static inline engine::Ref<DeviceLocalNotification> Instance;
    // The groups and channels registered so far, as (id, name) and the channel records.
    static inline std::vector<std::pair<std::string, std::string>> registeredGroups;
    static inline std::vector<NotificationChannel> registeredChannels;

    // Schedules `data` to show at `fireAtUnixMs` with the app's small and large icons.
    void AddQueueLocalNotification(const NotificationBody& data, int64_t fireAtUnixMs);

protected:
    void Awake() override;
};

} // namespace app
