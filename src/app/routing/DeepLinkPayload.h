#pragma once

namespace Kavo::Navigation::Intents {

// What a deep link asks for. Nothing sets one yet, so it carries nothing.
struct DeepLinkPayload {};

} // namespace Kavo::Navigation::Intents
