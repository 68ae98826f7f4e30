#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace eng {

enum class LogLevel { Info, Warning, Error };

// The process log. Messages go to standard error unless a sink is installed (tests capture or
// silence expected messages with LogCapture). Everything runs on the main thread.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Write(LogLevel level, std::string_view message);

    template <typename... Args>
    static void Info(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Warn(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Error(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
    }

    // Logs a warning the first time `key` is seen in this process and stays quiet after that:
    // for recoverable problems that would otherwise repeat every frame.
    template <typename... Args>
    static void WarnOnce(std::string_view key, fmt::format_string<Args...> f, Args&&... args) {
        if (FirstTime(key)) Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
    }

    // Replaces the sink; returns the previous one. An empty sink restores standard error.
    static Sink SetSink(Sink sink);
    static void ForgetOnceKeys();

private:
    static bool FirstTime(std::string_view key);
};

// Collects log lines while alive and restores the previous sink on destruction.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& Text() const { return text; }
    int Count(LogLevel level) const;
    bool Contains(std::string_view fragment) const { return text.find(fragment) != std::string::npos; }

private:
    Log::Sink previous;
    std::string text;
    int counts[3] = {0, 0, 0};
};

}  // namespace eng
