#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine {

// A decoded sound. Loaded once per file; the same file asked for again gives the same clip while it lives.
class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // None when the file cannot be read. Without a sound device the clip exists but holds no samples.
    static std::shared_ptr<AudioClip> Load(const std::string& path, const std::string& name = {});
    static std::shared_ptr<AudioClip> FromMemory(const std::vector<unsigned char>& bytes, const std::string& name);

    const std::string& Name() const { return name_; }
    float Length() const { return length_; }
    bool HasSamples() const { return chunk_ != nullptr; }
    // The samples played at `pitch` times the speed (pitch 1: the clip itself); copies are made once per pitch.
    Mix_Chunk* ChunkFor(float pitch);
    // Internal: the device has opened (or turned out missing); the clips loaded while it waited are decoded.
    static void DecodeWaiting();

private:
    AudioClip(Mix_Chunk* chunk, std::string name);
    // A clip whose encoded bytes wait for the device to open.
    static std::shared_ptr<AudioClip> Waiting(std::vector<unsigned char> encoded, std::string name);
    std::vector<unsigned char> encoded_;
    Mix_Chunk* chunk_ = nullptr;
    std::string name_;
    float length_ = 0;
    std::map<int, Mix_Chunk*> pitched_;
    std::vector<std::vector<unsigned char>> pitchedSamples_;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

} // namespace engine
