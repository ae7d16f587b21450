// Set-Cookie values from replies and the stored jar file.
#include "engine/net/CookieJar.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built from pointer and size, so zero bytes inside the input are kept.
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::net::CookieJar jar;
    jar.SetCookie("http://game.example.test/v1/api/app/auth", text);
    jar.SetCookie("https://a.b.example.test/x/y", text);
    (void)jar.CookieHeaderFor("https://b.example.test/x/y/z");
    engine::net::CookieJar loaded;
    // The same text is also read as a stored jar; one that loads is queried, and its own
    // serialised form is then read once more.
    if (loaded.Deserialize(text)) {
        (void)loaded.CookieHeaderFor("http://game.example.test/");
        engine::net::CookieJar again;
        again.Deserialize(loaded.Serialize());
    }
    return 0;
}
