/*
 * Sends each message to one process-wide sink, or to standard error when that sink is empty. A
 * capture swaps its own sink in and later puts the old one back.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <set>

namespace eng {
namespace {

Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}

std::set<std::string, std::less<>>& OnceKeys() {
    static std::set<std::string, std::less<>> keys;
    return keys;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    if (auto& sink = CurrentSink()) {
        sink(level, message);
        return;
    }
    // A string_view need not end in a null, so the precision limits how much is read.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
}

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

// The insertion result is true only for a new key, so repeats give false.
bool Log::FirstTime(std::string_view key) { return OnceKeys().emplace(key).second; }

void Log::ForgetOnceKeys() { OnceKeys().clear(); }

LogCapture::LogCapture() {
    // The sink captures this, so nested captures must end in reverse order of creation.
    previous = Log::SetSink([this](LogLevel level, std::string_view message) {
        counts[static_cast<int>(level)]++;
        text.append(message);
        text.push_back('\n');
    });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous)); }

int LogCapture::Count(LogLevel level) const { return counts[static_cast<int>(level)]; }

}  // namespace eng
