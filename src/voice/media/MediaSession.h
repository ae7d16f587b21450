#pragma once

#include "voice/VoiceConnectionState.h"
#include "voice/media/IAudioDevice.h"
#include "voice/media/JitterBuffer.h"
#include "voice/media/VoiceProcessing.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <memory>
#include <thread>

struct OpusEncoder;
struct OpusDecoder;

namespace Morvix::MorvixApp::Network::Voice::Media {

// The media of one room: Opus in 20 ms frames over RTP/UDP, on a thread of its own. Capture is encoded and sent
// while sending is on; what arrives goes through the jitter buffer and the decoder to the device's playout. The
// callbacks run on the media thread.
class MediaSession {
public:
    static constexpr std::uint8_t PayloadType = 111;
    static constexpr int MaxBitrate = 64000;

    struct Callbacks {
        std::function<void(bool speaking, float level)> onRemoteSpeaking;
        std::function<void(VoiceConnectionQuality)> onQuality;
    };

    MediaSession(IAudioDevice& device, Callbacks callbacks);
    ~MediaSession();
    MediaSession(const MediaSession&) = delete;
    MediaSession& operator=(const MediaSession&) = delete;

    // Opens the UDP socket on the interface that reaches `host`; false with `error` when that fails.
    bool Open(const std::string& host, std::string& localIp, std::uint16_t& localPort, std::string& error);
    // Where the server takes our packets.
    bool SetRemote(const std::string& ip, std::uint16_t port, std::string& error);
    void Start();
    void Stop();

    void SetSending(bool sending) { sending_ = sending; }
    void SetPlayback(bool playback) { playback_ = playback; }
    std::uint64_t PacketsReceived() const { return received_; }
    std::uint64_t PacketsSent() const { return sent_; }

private:
    void Run();
    void ReceiveAll();
    void SendFrame();
    void PlayFrame();
    void Measure(const std::int16_t* pcm, bool real);

    IAudioDevice& device_;
    Callbacks callbacks_;
    int fd_ = -1;
    OpusEncoder* encoder_ = nullptr;
    OpusDecoder* decoder_ = nullptr;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> sending_{false};
    std::atomic<bool> playback_{true};
    std::atomic<std::uint64_t> received_{0};
    std::atomic<std::uint64_t> sent_{0};
    JitterBuffer jitter_;
    std::unique_ptr<VoiceProcessing> processing_;
    std::uint16_t sequence_ = 0;
    std::uint32_t timestamp_ = 0;
    std::uint32_t ssrc_ = 0;
    bool wasSending_ = false;
    int idleFrames_ = 0;
    bool decoderPrimed_ = false;
    // Speaking: a few loud frames start it, half a second of quiet ends it.
    int loudFrames_ = 0;
    int quietFrames_ = 0;
    bool speaking_ = false;
    // While speaking, the level is reported again every few frames, as the mean of those frames.
    float levelSum_ = 0;
    int levelFrames_ = 0;
    // Receive statistics over 2 s windows.
    int windowFrames_ = 0;
    int windowPackets_ = 0;
    int framesSincePacket_ = 0;
    VoiceConnectionQuality quality_ = VoiceConnectionQuality::Excellent;
};

} // namespace Morvix::MorvixApp::Network::Voice::Media
