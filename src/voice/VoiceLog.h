#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace Morvix::MorvixApp::Network::Voice {

// The voice subsystem's one logger: every line starts with the tag, and one switch silences the chatty level.
class VoiceLog {
public:
    static constexpr std::string_view Tag = "[Voice]";
    static inline bool Verbose = true;

    static void Info(std::string_view message);
    static void Info(std::string_view context, std::string_view message);
    static void Warn(std::string_view message);
    static void Warn(std::string_view context, std::string_view message);
    static void Warn(std::string_view context, std::string_view message, const std::exception_ptr& error);
    static void Error(std::string_view message);
    static void Error(std::string_view context, std::string_view message);
    static void Error(std::string_view context, std::string_view message, const std::exception_ptr& error);

    // The exception's text form: its type and message.
    static std::string Describe(const std::exception_ptr& error);
    static std::string MessageOf(const std::exception_ptr& error);
};

} // namespace Morvix::MorvixApp::Network::Voice
