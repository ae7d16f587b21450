// Picture addresses from profiles and replies, and the downloaded bytes of the picture cache.
#include "engine/render/Texture.h"
#include "foundation/widgets/image/MorvixImage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using RedesignScripts::MorvixImageCache::MorvixImage;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string absolute = MorvixImage::AbsoluteForm(text);
    if (!absolute.empty()) {
        // An absolute form is ASCII, names its scheme and is its own absolute form.
        for (const char c : absolute) {
            if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7E) {
                std::abort();
            }
        }
        if (absolute.find("://") == std::string::npos || MorvixImage::AbsoluteForm(absolute) != absolute ||
            MorvixImage::CacheName(absolute).size() != 32) {
            std::abort();
        }
    }
    if (auto texture = engine::Texture::FromBytes(data, size)) {
        (void)texture->PixelAt(0, 0);
    }
    return 0;
}
