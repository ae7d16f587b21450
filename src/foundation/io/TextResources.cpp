/*
 * Answers lookups by name from one shared reader slot, or from the content catalogue while the
 * slot is empty. Install fills the slot and hands the same source to the aim profiles.
 */
#include "foundation/io/TextResources.h"

#include "engine/content/ContentCatalogue.h"
#include "sim/bot/profiles/BotAimProfileLibrary.h"

namespace foundation {
namespace {

TextResources::Reader& Installed() {
    // Built on first use, so a call made during static initialisation still finds a valid, empty
    // reader.
    static TextResources::Reader reader;
    return reader;
}

std::optional<std::string> FromCatalogue(std::string_view name) {
    return engine::ContentCatalogue::Shared().FindText(std::string(name));
}

} // namespace

void TextResources::Install(Reader reader) {
    Installed() = std::move(reader);
    // The aim profiles do not go through Read and its fallback, so an empty reader is replaced by
    // the catalogue here.
    sim::BotAimProfileLibrary::SetTextResourceLoader(Installed() ? Installed() : Reader(&FromCatalogue));
}

void TextResources::InstallCatalogue() { Install(&FromCatalogue); }

std::optional<std::string> TextResources::Read(std::string_view name) {
    return Installed() ? Installed()(name) : FromCatalogue(name);
}

} // namespace foundation
