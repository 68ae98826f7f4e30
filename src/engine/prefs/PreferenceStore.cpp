#include "engine/prefs/PreferenceStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"

namespace eng {
namespace fs = std::filesystem;

namespace {

std::string ErrnoText(int err) {
    return std::generic_category().message(err);
}

// Reads the whole file. Returns 0 on success, ENOENT for a missing file, another errno otherwise.
int ReadWhole(const fs::path& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    out.clear();
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            return err;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return 0;
}

bool WriteAll(int fd, const std::string& data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Keeps a bad file under the first free name <file>.corrupt-N. Returns the new name, or empty.
fs::path SetAside(const fs::path& file) {
    for (int n = 1; n < 100000; ++n) {
        fs::path candidate = file;
        candidate += ".corrupt-" + std::to_string(n);
        std::error_code ec;
        if (fs::exists(fs::symlink_status(candidate, ec))) continue;
        if (ec && ec != std::errc::no_such_file_or_directory) return {};
        fs::rename(file, candidate, ec);
        return ec ? fs::path() : candidate;
    }
    return {};
}

// The double that prints as the float's shortest decimal form (so 0.1f is written as 0.1, not
// 0.10000000149011612) while still reading back as exactly the same float.
double FloatToStoredDouble(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);
    std::string shortest = fmt::format("{}", value);
    char* end = nullptr;
    double d = std::strtod(shortest.c_str(), &end);
    if (end == shortest.c_str() || static_cast<float>(d) != value) return static_cast<double>(value);
    return d;
}

}  // namespace

PreferenceStore::PreferenceStore(fs::path file_) : file(std::move(file_)) {}

void PreferenceStore::Load() {
    values.clear();
    if (file.empty()) return;

    std::string text;
    int err = ReadWhole(file, text);
    if (err == ENOENT || err == ENOTDIR) return;  // no file (or no directory) yet

    nlohmann::json doc;
    std::string problem;
    if (err != 0) {
        problem = "unreadable (" + ErrnoText(err) + ")";
    } else {
        doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (doc.is_discarded())
            problem = "not valid JSON";
        else if (!doc.is_object())
            problem = "not a JSON object";
    }
    if (!problem.empty()) {
        fs::path aside = SetAside(file);
        if (aside.empty())
            Log::Warn("preferences: {} is {}; could not move it aside, starting empty", file.string(),
                      problem);
        else
            Log::Warn("preferences: {} is {}; kept it as {} and starting empty", file.string(), problem,
                      aside.string());
        return;
    }

    int skipped = 0;
    std::string firstSkipped;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const auto& v = it.value();
        if (v.is_number_integer() && !v.is_number_unsigned()) {
            values[it.key()] = v.get<int64_t>();
        } else if (v.is_number_unsigned()) {
            auto u = v.get<uint64_t>();
            if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                values[it.key()] = static_cast<int64_t>(u);
            else
                values[it.key()] = static_cast<double>(u);
        } else if (v.is_number_float()) {
            values[it.key()] = v.get<double>();
        } else if (v.is_string()) {
            values[it.key()] = v.get<std::string>();
        } else {
            if (skipped++ == 0) firstSkipped = it.key();
        }
    }
    if (skipped > 0)
        Log::Warn("preferences: {} has {} value(s) of an unsupported kind (first: \"{}\"); skipped them",
                  file.string(), skipped, firstSkipped);
}

bool PreferenceStore::HasKey(const std::string& key) const {
    return values.count(key) != 0;
}

void PreferenceStore::DeleteKey(const std::string& key) {
    values.erase(key);
}

void PreferenceStore::DeleteAll() {
    values.clear();
}

int PreferenceStore::GetInt(const std::string& key, int fallback) const {
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    const auto* v = std::get_if<int64_t>(&it->second);
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(*v);
}

float PreferenceStore::GetFloat(const std::string& key, float fallback) const {
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    const auto* v = std::get_if<double>(&it->second);
    if (!v || !(std::fabs(*v) <= static_cast<double>(FLT_MAX))) return fallback;
    return static_cast<float>(*v);
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : fallback;
}

void PreferenceStore::SetInt(const std::string& key, int value) {
    values[key] = static_cast<int64_t>(value);
}

void PreferenceStore::SetFloat(const std::string& key, float value) {
    values[key] = FloatToStoredDouble(value);
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    values[key] = value;
}

bool PreferenceStore::Save() {
    if (file.empty()) return true;

    auto fail = [this](const std::string& what) {
        if (!warnedUnwritable) {
            warnedUnwritable = true;
            Log::Warn("preferences: cannot save {}: {}; keeping them in memory only", file.string(), what);
        }
        return false;
    };

    fs::path dir = file.parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return fail("cannot create " + dir.string() + " (" + ec.message() + ")");

    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        if (const auto* i = std::get_if<int64_t>(&value))
            doc[key] = *i;
        else if (const auto* d = std::get_if<double>(&value)) {
            // JSON has no NaN or infinity; they would be written as null.
            if (std::isfinite(*d)) doc[key] = *d;
        } else
            doc[key] = std::get<std::string>(value);
    }
    std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    text.push_back('\n');

    fs::path tmp = file;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create " + tmp.string() + " (" + ErrnoText(errno) + ")");
    if (!WriteAll(fd, text) || ::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail("cannot write " + tmp.string() + " (" + ErrnoText(err) + ")");
    }
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        return fail("cannot write " + tmp.string() + " (" + ErrnoText(err) + ")");
    }
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        return fail("cannot replace " + file.string() + " (" + ErrnoText(err) + ")");
    }
    // Make the rename itself durable.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

fs::path PreferenceStore::DataDirectory(const std::string& override) {
    if (!override.empty()) return fs::path(override);
    if (const char* d = std::getenv("BRONYA_DATA_DIR"); d && *d) return fs::path(d);
    // The XDG base-directory rules call a relative XDG_DATA_HOME invalid: it must be ignored.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return fs::path(x) / "bronya";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    }
    if (home && *home) return fs::path(home) / ".local" / "share" / "bronya";
    return fs::path("bronya-data");
}

}  // namespace eng
