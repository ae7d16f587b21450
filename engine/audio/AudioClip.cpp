/*
 * Turns encoded sound files into SDL_mixer chunks and hands out copies resampled for other
 * pitches. While the audio device is still waiting to open, a clip keeps its encoded bytes and
 * joins a waiting list; DecodeWaiting later decodes that list in one go. With no device, clips
 * exist but are silent. Load shares clips by path through weak pointers, whereas FromMemory makes
 * a new clip each time. A clip owns its chunk and its pitched copies, and frees them when it goes.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioSystem.h"

#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace engine {
namespace {

// Weak pointers, so the table never keeps a clip alive. An expired entry stays until its path is
// loaded again.
std::map<std::string, std::weak_ptr<AudioClip>>& Loaded() {
    static std::map<std::string, std::weak_ptr<AudioClip>> loaded;
    return loaded;
}

std::vector<std::weak_ptr<AudioClip>>& WaitingClips() {
    static std::vector<std::weak_ptr<AudioClip>> waiting;
    return waiting;
}

// The whole file, or nothing when it cannot be read.
std::optional<std::vector<unsigned char>> ReadFile(const std::string& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        return std::nullopt;
    }
    const Sint64 size = SDL_RWsize(rw);
    // A size of zero or an unknown size (-1) gives an empty vector, not nullopt; DecodeWaiting
    // passes over a clip with no bytes.
    std::vector<unsigned char> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    const size_t read = bytes.empty() ? 0 : SDL_RWread(rw, bytes.data(), 1, bytes.size());
    SDL_RWclose(rw);
    if (read != bytes.size()) {
        return std::nullopt;
    }
    return bytes;
}

// SDL_mixer converts samples to the device's format on loading, so the length follows from the
// device's spec, not the file's. At 44100 Hz, 2 channels and 16 bits, 176400 bytes are 1 s.
// Without a chunk or an open device it is 0.
float LengthOf(const Mix_Chunk* c) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (!c || !Mix_QuerySpec(&freq, &format, &channels) || freq <= 0 || channels <= 0) {
        return 0;
    }
    const int bytes = SDL_AUDIO_BITSIZE(format) / 8;
    return static_cast<float>(c->alen) / static_cast<float>(freq * channels * (bytes > 0 ? bytes : 2));
}

// The chunk played `pitch` times faster (linear interpolation); empty when it is too short.
template <class Sample>
std::vector<unsigned char> Resampled(const Mix_Chunk& chunk, int channels, float pitch) {
    const size_t frames = chunk.alen / (sizeof(Sample) * static_cast<size_t>(channels));
    const auto outFrames = static_cast<size_t>(static_cast<double>(frames) / pitch);
    if (frames < 2 || outFrames == 0) {
        return {};
    }
    std::vector<unsigned char> out(outFrames * sizeof(Sample) * static_cast<size_t>(channels));
    const auto* in = reinterpret_cast<const Sample*>(chunk.abuf);
    auto* o = reinterpret_cast<Sample*>(out.data());
    for (size_t f = 0; f < outFrames; ++f) {
        // At pitch 1.5, output frame 1 reads position 1.5: halfway between input frames 1 and 2.
        // At pitch 0.5 with 4 input frames, output frame 7 reads 3.5, where i1 is held at 3 and
        // the last frame repeats instead of reading past the end.
        const double src = f * static_cast<double>(pitch);
        const auto i0 = std::min(static_cast<size_t>(src), frames - 1);
        const size_t i1 = std::min(i0 + 1, frames - 1);
        const double t = src - static_cast<double>(i0);
        for (int c = 0; c < channels; ++c) {
            o[f * channels + c] = static_cast<Sample>(in[i0 * channels + c] * (1 - t) + in[i1 * channels + c] * t);
        }
    }
    return out;
}

} // namespace

AudioClip::AudioClip(Mix_Chunk* chunk, std::string name) : chunk_(chunk), name_(std::move(name)), length_(LengthOf(chunk)) {}

AudioClip::~AudioClip() {
    // Mix_QuickLoad_RAW chunks only borrow their samples, so they are freed here, before
    // pitchedSamples_ is destroyed with the other members.
    for (auto& [key, c] : pitched_) {
        Mix_FreeChunk(c);
    }
    if (chunk_) {
        Mix_FreeChunk(chunk_);
    }
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, const std::string& name) {
    auto& loaded = Loaded();
    // The lookup adds an empty entry for a new path, which is why the failure branches erase it. A
    // hit returns the clip under its first name and ignores `name`.
    if (auto existing = loaded[path].lock()) {
        return existing;
    }
    if (AudioSystem::IsWaitingToOpen()) {
        // Reading now lets a missing file fail at once; undecodable data only shows up in
        // DecodeWaiting, as a clip without samples.
        std::optional<std::vector<unsigned char>> bytes = ReadFile(path);
        if (!bytes) {
            loaded.erase(path);
            return nullptr;
        }
        std::shared_ptr<AudioClip> clip = Waiting(std::move(*bytes), name.empty() ? path : name);
        loaded[path] = clip;
        return clip;
    }
    Mix_Chunk* chunk = nullptr;
    if (AudioSystem::Init()) {
        chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) {
            loaded.erase(path);
            return nullptr;
        }
    } else {
        // Silent: keep the clip so that callers see it loaded, but only when the file is there at all.
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        if (!rw) {
            loaded.erase(path);
            return nullptr;
        }
        SDL_RWclose(rw);
    }
    std::shared_ptr<AudioClip> clip(new AudioClip(chunk, name.empty() ? path : name));
    loaded[path] = clip;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromMemory(const std::vector<unsigned char>& bytes, const std::string& name) {
    if (AudioSystem::IsWaitingToOpen() && !bytes.empty()) {
        return Waiting(bytes, name);
    }
    Mix_Chunk* chunk = nullptr;
    if (AudioSystem::Init() && !bytes.empty()) {
        // The 1 makes SDL_mixer close the stream. Decoding copies the samples, so `bytes` need
        // only last for this call.
        chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (!chunk) {
            return nullptr;
        }
    }
    return std::shared_ptr<AudioClip>(new AudioClip(chunk, name));
}

std::shared_ptr<AudioClip> AudioClip::Waiting(std::vector<unsigned char> encoded, std::string name) {
    std::shared_ptr<AudioClip> clip(new AudioClip(nullptr, std::move(name)));
    clip->encoded_ = std::move(encoded);
    WaitingClips().push_back(clip);
    return clip;
}

void AudioClip::DecodeWaiting() {
    // The list is taken out first, so a clip that starts waiting during the loop goes into a fresh
    // list and does not disturb the iteration.
    std::vector<std::weak_ptr<AudioClip>> waiting = std::move(WaitingClips());
    WaitingClips().clear();
    for (const std::weak_ptr<AudioClip>& weak : waiting) {
        std::shared_ptr<AudioClip> clip = weak.lock();
        if (!clip || clip->encoded_.empty()) {
            continue;
        }
        if (AudioSystem::IsOpen()) {
            // The stream reads encoded_ in place, so the bytes may be cleared only after decoding.
            SDL_RWops* rw = SDL_RWFromConstMem(clip->encoded_.data(), static_cast<int>(clip->encoded_.size()));
            clip->chunk_ = Mix_LoadWAV_RW(rw, 1);
            clip->length_ = LengthOf(clip->chunk_);
        }
        clip->encoded_.clear(); // silent without a device: nothing to keep
        clip->encoded_.shrink_to_fit();
    }
}

Mix_Chunk* AudioClip::ChunkFor(float pitch) {
    // Written as !(pitch > 0) so that NaN also gets the unpitched chunk.
    if (!chunk_ || !(pitch > 0) || std::fabs(pitch - 1.f) < 0.005f) {
        return chunk_;
    }
    // Pitches are rounded to hundredths to limit the copies: 1.234 and 1.23 both give key 123 and
    // share one, played at 1.23.
    const int key = static_cast<int>(std::lround(pitch * 100));
    auto it = pitched_.find(key);
    if (it != pitched_.end()) {
        return it->second;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&freq, &format, &channels) || channels <= 0) {
        return chunk_;
    }
    std::vector<unsigned char> out;
    if (format == AUDIO_F32SYS) {
        out = Resampled<float>(*chunk_, channels, key / 100.f);
    } else if (format == AUDIO_S16SYS) {
        out = Resampled<int16_t>(*chunk_, channels, key / 100.f);
    }
    // Also reached for device formats other than native float and 16-bit, which play unpitched.
    if (out.empty()) {
        return chunk_;
    }
    // Growing the outer vector moves the inner ones without moving their sample buffers, so
    // earlier chunks keep valid pointers.
    pitchedSamples_.push_back(std::move(out));
    Mix_Chunk* c = Mix_QuickLoad_RAW(pitchedSamples_.back().data(), static_cast<Uint32>(pitchedSamples_.back().size()));
    if (!c) {
        return chunk_;
    }
    pitched_[key] = c;
    return c;
}

} // namespace engine
