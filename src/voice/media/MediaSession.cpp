/*
 * Runs the audio path of a call: microphone frames are Opus-encoded and sent as RTP over UDP, and
 * received packets pass through the jitter buffer and decoder to the device. Open must succeed
 * before Start, since the media thread uses its socket and codecs; SetRemote names the peer. After
 * that, one thread does the work in 20 ms steps: receive, send a frame, play a frame. The playing
 * step also measures the remote voice and the connection quality, and calls the callbacks on that
 * same thread, so they must not call Stop, which joins it.
 */
#include "voice/media/MediaSession.h"

#include "voice/media/RtpPacket.h"

#include <opus/opus.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace Morvix::MorvixApp::Network::Voice::Media {
namespace {

constexpr int FramesPerWindow = 100; // 2 s
constexpr float SpeakingLevel = 0.02f;
// With 20 ms frames, speech starts after 60 ms of sound and stops after 500 ms of quiet, so short
// pauses between words do not make the indicator flicker.
constexpr int LoudFramesToSpeak = 3;
constexpr int QuietFramesToStop = 25;
constexpr int LevelFrames = 5; // 100 ms
constexpr float LevelScale = 4.0f; // RMS of loud speech, about 0.25, shows as a full bar
constexpr int IdleKeepAliveFrames = 25;

bool Resolve(const std::string& host, std::uint16_t port, sockaddr_in& out, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int rc = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (rc != 0 || !found) {
        error = "cannot resolve " + host + ": " + gai_strerror(rc);
        return false;
    }
    std::memcpy(&out, found->ai_addr, sizeof(out));
    freeaddrinfo(found);
    return true;
}

} // namespace

MediaSession::MediaSession(IAudioDevice& device, Callbacks callbacks)
    : device_(device), callbacks_(std::move(callbacks)) {
    // RTP streams start from random identifiers and counters, so two participants are unlikely to
    // share an ssrc.
    std::random_device rd;
    ssrc_ = rd();
    sequence_ = static_cast<std::uint16_t>(rd());
    timestamp_ = rd();
}

MediaSession::~MediaSession() {
    // The thread must be gone before the socket and codecs it uses are released.
    Stop();
    if (fd_ >= 0) {
        close(fd_);
    }
    if (encoder_) {
        opus_encoder_destroy(encoder_);
    }
    if (decoder_) {
        opus_decoder_destroy(decoder_);
    }
}

// Creates the socket and codecs and reports the local address to announce to the server. On
// failure, whatever was already created stays in the members until the destructor frees it.
bool MediaSession::Open(const std::string& host, std::string& localIp, std::uint16_t& localPort, std::string& error) {
    sockaddr_in server{};
    if (!Resolve(host, 9, server, error)) {
        return false;
    }
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    sockaddr_in any{};
    any.sin_family = AF_INET;
    // Connecting a UDP socket sends nothing, but makes the system choose the route to the server.
    // Without it, getsockname would return the wildcard address instead of the real local one.
    if (bind(fd_, reinterpret_cast<sockaddr*>(&any), sizeof(any)) != 0 ||
        connect(fd_, reinterpret_cast<sockaddr*>(&server), sizeof(server)) != 0) {
        error = std::string("udp: ") + std::strerror(errno);
        return false;
    }
    sockaddr_in local{};
    socklen_t len = sizeof(local);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &len);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &local.sin_addr, text, sizeof(text));
    localIp = text;
    localPort = ntohs(local.sin_port);
    int err = 0;
    encoder_ = opus_encoder_create(IAudioDevice::SampleRate, 1, OPUS_APPLICATION_VOIP, &err);
    decoder_ = opus_decoder_create(IAudioDevice::SampleRate, 1, &err);
    if (!encoder_ || !decoder_) {
        error = "opus: " + std::string(opus_strerror(err));
        return false;
    }
    opus_encoder_ctl(encoder_, OPUS_SET_BITRATE(MaxBitrate));
    // Lets the encoder signal silence with tiny packets, which SendFrame then leaves out.
    opus_encoder_ctl(encoder_, OPUS_SET_DTX(1));
    if (device_.WantsProcessing()) {
        processing_ = std::make_unique<VoiceProcessing>();
    }
    return true;
}

bool MediaSession::SetRemote(const std::string& ip, std::uint16_t port, std::string& error) {
    sockaddr_in remote{};
    if (!Resolve(ip, port, remote, error)) {
        return false;
    }
    // Connecting again replaces the address set in Open. From here on, send goes to this peer and
    // the socket receives only its datagrams.
    if (connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof(remote)) != 0) {
        error = std::string("udp connect: ") + std::strerror(errno);
        return false;
    }
    return true;
}

void MediaSession::Start() {
    // The exchange makes a second Start without effect while the thread runs.
    if (running_.exchange(true)) {
        return;
    }
    thread_ = std::thread([this] { Run(); });
}

void MediaSession::Stop() {
    running_ = false;
    if (thread_.joinable()) {
        thread_.join();
    }
}

void MediaSession::Run() {
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    while (running_) {
        // Deadlines are added to each other, not to the current time, so small delays do not build
        // up into drift.
        next += std::chrono::milliseconds(20);
        // Take packets in as they come until the frame is due.
        for (;;) {
            const auto now = Clock::now();
            if (now >= next) {
                break;
            }
            pollfd p{fd_, POLLIN, 0};
            // Rounded down to whole milliseconds: with 3.7 ms left the poll waits up to 3 ms, and
            // the rest passes in polls that return at once.
            const int wait = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count());
            if (poll(&p, 1, std::max(wait, 0)) > 0) {
                ReceiveAll();
            }
        }
        // Delays up to 200 ms are made up by running frames back to back; after longer ones the
        // schedule starts afresh.
        if (Clock::now() - next > std::chrono::milliseconds(200)) {
            next = Clock::now(); // the thread was held up: do not play a burst to catch up
        }
        ReceiveAll();
        SendFrame();
        PlayFrame();
    }
}

void MediaSession::ReceiveAll() {
    std::uint8_t buffer[1500];
    for (;;) {
        // The socket does not block, so recv fails once the queue is empty and ends the loop.
        const ssize_t n = recv(fd_, buffer, sizeof(buffer), 0);
        if (n <= 0) {
            return;
        }
        auto packet = RtpPacket::Parse(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)));
        if (!packet || packet->payloadType != PayloadType || packet->payload.empty()) {
            continue;
        }
        ++received_;
        ++windowPackets_;
        framesSincePacket_ = 0;
        jitter_.Push(std::move(*packet));
    }
}

void MediaSession::SendFrame() {
    std::int16_t pcm[IAudioDevice::FrameSamples];
    const bool captured = device_.ReadCapture(pcm);
    const bool sending = sending_ && captured;
    // The timestamp moves on even when nothing is sent, while the sequence number counts only
    // packets built for sending. A receiver can thus tell a pause from a lost packet.
    timestamp_ += IAudioDevice::FrameSamples;
    // Captured sound is processed even while sending is off, so the processing sees an unbroken
    // stream.
    if (captured && processing_) {
        processing_->Capture(pcm, device_.EchoDelayMs());
    }
    if (!sending) {
        wasSending_ = false;
        // A silent frame now and then while the microphone is off: the server sends the room's audio only to a
        // participant whose packets it has seen, and the path stays open.
        if (idleFrames_++ % IdleKeepAliveFrames != 0) {
            return;
        }
        // Clears any captured sound, so nothing from the microphone leaves while sending is off.
        std::fill(std::begin(pcm), std::end(pcm), std::int16_t(0));
    } else {
        idleFrames_ = 0;
    }
    unsigned char out[1275];
    const int bytes = opus_encode(encoder_, pcm, IAudioDevice::FrameSamples, out, sizeof(out));
    // Opus returns two bytes or fewer for a frame that need not be transmitted. Idle frames are
    // exempt, since their purpose is to be sent although they are silent.
    if (bytes <= 0 || (sending && bytes <= 2)) {
        return; // DTX: a silent frame of speech is not sent
    }
    RtpPacket packet;
    packet.marker = !wasSending_;
    packet.payloadType = PayloadType;
    packet.sequence = sequence_++;
    packet.timestamp = timestamp_;
    packet.ssrc = ssrc_;
    packet.payload.assign(out, out + bytes);
    const auto datagram = packet.Serialize();
    if (send(fd_, datagram.data(), datagram.size(), 0) > 0) {
        ++sent_;
    }
    wasSending_ = sending;
}

// Writes one frame to the device in each case. If there is no packet or decoding fails, that frame
// is silence.
void MediaSession::PlayFrame() {
    std::int16_t pcm[IAudioDevice::FrameSamples] = {};
    auto frame = jitter_.Pop();
    bool real = false;
    if (frame.outcome == JitterBuffer::Outcome::Packet) {
        const int n = opus_decode(decoder_, frame.packet.payload.data(), static_cast<opus_int32>(frame.packet.payload.size()),
                                  pcm, IAudioDevice::FrameSamples, 0);
        real = n > 0;
        decoderPrimed_ = decoderPrimed_ || real;
        if (!real) {
            std::memset(pcm, 0, sizeof(pcm));
        }
    } else if (frame.outcome == JitterBuffer::Outcome::Lost && decoderPrimed_) {
        real = opus_decode(decoder_, nullptr, 0, pcm, IAudioDevice::FrameSamples, 0) > 0;
    }
    // Measured before muting, so the speaking indicator and the quality keep working with playback
    // off.
    Measure(pcm, real);
    if (!playback_) {
        std::memset(pcm, 0, sizeof(pcm));
    }
    if (processing_) {
        // Receives the frame after muting, so the echo reference matches what the loudspeaker
        // plays.
        processing_->Render(pcm);
    }
    device_.WritePlayout(pcm);
}

// Works out the RMS level of the frame, updates the speaking state and, every 100 frames, rates
// the connection. A frame that was not decoded or concealed counts as level 0.
void MediaSession::Measure(const std::int16_t* pcm, bool real) {
    double sum = 0.0;
    if (real) {
        for (int i = 0; i < IAudioDevice::FrameSamples; ++i) {
            const double x = pcm[i] / 32768.0;
            sum += x * x;
        }
    }
    const float level = static_cast<float>(std::sqrt(sum / IAudioDevice::FrameSamples));
    // Each run resets the other, so only consecutive frames lead to a change of state.
    if (level >= SpeakingLevel) {
        ++loudFrames_;
        quietFrames_ = 0;
    } else {
        ++quietFrames_;
        loudFrames_ = 0;
    }
    if (!speaking_ && loudFrames_ >= LoudFramesToSpeak) {
        speaking_ = true;
        levelSum_ = 0;
        levelFrames_ = 0;
        if (callbacks_.onRemoteSpeaking) {
            callbacks_.onRemoteSpeaking(true, std::min(1.0f, level * LevelScale));
        }
    } else if (speaking_ && quietFrames_ >= QuietFramesToStop) {
        speaking_ = false;
        if (callbacks_.onRemoteSpeaking) {
            callbacks_.onRemoteSpeaking(false, 0.0f);
        }
    } else if (speaking_) {
        levelSum_ += level;
        if (++levelFrames_ == LevelFrames) {
            if (callbacks_.onRemoteSpeaking) {
                // Reports the mean of five frames, scaled and capped at 1: a mean of 0.1 is shown
                // as 0.4.
                callbacks_.onRemoteSpeaking(true, std::min(1.0f, levelSum_ / LevelFrames * LevelScale));
            }
            levelSum_ = 0;
            levelFrames_ = 0;
        }
    }

    // ReceiveAll sets this back to 0 for each accepted packet, so it grows only while the stream
    // is silent.
    ++framesSincePacket_;
    if (++windowFrames_ < FramesPerWindow) {
        return;
    }
    // Each frame should bring one packet: 98 in a window mean a loss of 0.02 and Excellent, 96
    // give Good and 80 give Poor. The inner min keeps a burst of more than 100 from making the
    // loss negative.
    const double loss = 1.0 - std::min(1.0, windowPackets_ / static_cast<double>(FramesPerWindow));
    VoiceConnectionQuality q = VoiceConnectionQuality::Excellent;
    // Tested before the ratio, so a stream that has been silent for a whole window is Lost and not
    // merely Poor.
    if (framesSincePacket_ >= FramesPerWindow) {
        q = VoiceConnectionQuality::Lost;
    } else if (loss > 0.15) {
        q = VoiceConnectionQuality::Poor;
    } else if (loss > 0.03) {
        q = VoiceConnectionQuality::Good;
    }
    windowFrames_ = 0;
    windowPackets_ = 0;
    // Only a change is reported, so a steady connection causes no callbacks.
    if (q != quality_) {
        quality_ = q;
        if (callbacks_.onQuality) {
            callbacks_.onQuality(q);
        }
    }
}

} // namespace Morvix::MorvixApp::Network::Voice::Media
