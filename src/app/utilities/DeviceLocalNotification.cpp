/*
 * Registers a notification group and channel when the component wakes, then hands notifications
 * for that channel to the platform shell. The first component to wake becomes the shared instance.
 */
#include "app/utilities/DeviceLocalNotification.h"

#include "engine/core/Log.h"
#include "engine/platform/PlatformShell.h"

namespace app {

void DeviceLocalNotification::Awake() {
    if (!Instance) {
        Instance = engine::Ref<DeviceLocalNotification>(this);
    }
    registeredGroups.emplace_back("Morvix", "Main notifications");
    // Fields not set here keep the defaults of NotificationChannel, such as high importance.
    NotificationChannel channel;
    channel.id = "channel_id";
    channel.name = "Default Channel";
    channel.description = "Generic notifications";
    channel.group = "Morvix";
    registeredChannels.push_back(channel);
}

void DeviceLocalNotification::AddQueueLocalNotification(const NotificationBody& data, int64_t fireAtUnixMs) {
    engine::LocalNotification n;
    // Channel and group must match the ids registered in Awake.
    n.channel = "channel_id";
    n.group = "Morvix";
    n.title = data.title;
    n.body = data.body;
    n.fireAtUnixMs = fireAtUnixMs;
    engine::PlatformShell::Current().ScheduleNotification(n);
    engine::Log::Info("Add Queue Local Notification Android");
}

} // namespace app
