#pragma once

// Running the real executables from end-to-end tests.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace e2e {

struct ProcessResult {
    int status = -1;     // exit status, -1 when it did not exit normally
    std::string output;  // standard output and standard error together
};

// Runs a shell command line made by the test itself (never from outside input) and waits for it.
inline ProcessResult Run(const std::string& command) {
    ProcessResult r;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) r.output.append(buf, n);
    const int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// A data directory of this test process, created if missing.
inline std::string TempDataDir(const std::string& tag) {
    auto dir =
        std::filesystem::temp_directory_path() / ("bronya-e2e-" + tag + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

}  // namespace e2e
