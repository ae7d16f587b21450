/*
 * Builds tagged log lines and passes them to the engine log. The overloads differ in whether a
 * context and an exception are added, and the Line helpers do that formatting. Only the Info level
 * depends on the Verbose switch; warnings and errors go out regardless.
 */
#include "voice/VoiceLog.h"

#include "base/Format.h"
#include "engine/core/Log.h"

#include <typeinfo>

namespace Morvix::MorvixApp::Network::Voice {
namespace {

std::string Line(std::string_view message) {
    std::string line(VoiceLog::Tag);
    line += ' ';
    line += message;
    return line;
}

// For context "Room" and message "ready" the result is "[Voice] [Room] ready".
std::string Line(std::string_view context, std::string_view message) {
    std::string line(VoiceLog::Tag);
    line += " [";
    line += context;
    line += "] ";
    line += message;
    return line;
}

std::string Line(std::string_view context, std::string_view message, const std::exception_ptr& error) {
    return base::Format("{0} [{1}] {2}\n{3}", VoiceLog::Tag, context, message, VoiceLog::Describe(error));
}

} // namespace

void VoiceLog::Info(std::string_view message) {
    // Tested before Line runs, so a silenced message costs no string building here; the caller's
    // own formatting has already happened.
    if (Verbose) {
        engine::Log::Info(Line(message));
    }
}
void VoiceLog::Info(std::string_view context, std::string_view message) {
    if (Verbose) {
        engine::Log::Info(Line(context, message));
    }
}
void VoiceLog::Warn(std::string_view message) { engine::Log::Warning(Line(message)); }
void VoiceLog::Warn(std::string_view context, std::string_view message) {
    engine::Log::Warning(Line(context, message));
}
void VoiceLog::Warn(std::string_view context, std::string_view message, const std::exception_ptr& error) {
    engine::Log::Warning(Line(context, message, error));
}
void VoiceLog::Error(std::string_view message) { engine::Log::Error(Line(message)); }
void VoiceLog::Error(std::string_view context, std::string_view message) {
    engine::Log::Error(Line(context, message));
}
void VoiceLog::Error(std::string_view context, std::string_view message, const std::exception_ptr& error) {
    engine::Log::Error(Line(context, message, error));
}

std::string VoiceLog::Describe(const std::exception_ptr& error) {
    // Rethrowing a null exception_ptr is undefined behaviour, so null has to leave here with an
    // empty text.
    if (!error) {
        return {};
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        // Because e is a reference to a polymorphic type, typeid gives the thrown class rather
        // than std::exception. The spelling of name() depends on the compiler and may be mangled.
        return std::string(typeid(e).name()) + ": " + e.what();
    } catch (...) {
        return "unknown exception";
    }
}

std::string VoiceLog::MessageOf(const std::exception_ptr& error) {
    if (!error) {
        return {};
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

} // namespace Morvix::MorvixApp::Network::Voice
