#include "engine/prefs/PreferenceStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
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

enum class ReadOutcome { Ok, Missing, Unreadable, NotRegular, TooLarge };

struct ReadResult {
    ReadOutcome outcome = ReadOutcome::Ok;
    int error = 0;  // errno when Unreadable
    struct stat st = {};
};

// Reads a regular file of at most PreferenceStore::kMaxFileBytes. Anything else is never
// opened for reading: a FIFO would block, a device could stream without end.
ReadResult ReadCapped(const fs::path& path, std::string& out) {
    ReadResult r;
    out.clear();
    struct stat st = {};
    if (::stat(path.c_str(), &st) != 0) {
        r.error = errno;
        r.outcome = (errno == ENOENT || errno == ENOTDIR) ? ReadOutcome::Missing
                    : errno == ELOOP                      ? ReadOutcome::NotRegular
                                                          : ReadOutcome::Unreadable;
        return r;
    }
    if (!S_ISREG(st.st_mode)) return {ReadOutcome::NotRegular};
    if (static_cast<uint64_t>(st.st_size) > PreferenceStore::kMaxFileBytes) return {ReadOutcome::TooLarge};
    // Non-blocking, in case something put a FIFO there since the stat.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        r.error = errno;
        r.outcome = errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Unreadable;
        return r;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return {ReadOutcome::NotRegular};
    }
    r.st = st;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            r.error = errno;
            r.outcome = ReadOutcome::Unreadable;
            break;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
        if (out.size() > PreferenceStore::kMaxFileBytes) {  // it grew after the stat
            r.outcome = ReadOutcome::TooLarge;
            break;
        }
    }
    ::close(fd);
    if (r.outcome != ReadOutcome::Ok) out.clear();
    return r;
}

// The file a chain of symbolic links ends at (`path` itself when it is no link). Saving goes
// there, so the links stay links.
fs::path FollowLinks(const fs::path& path) {
    fs::path p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st = {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        std::error_code ec;
        const fs::path target = fs::read_symlink(p, ec);
        if (ec) return p;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return p;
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

// Reads the top-level object's scalar values straight from the text, without building a
// document: whatever the text nests inside, memory stays in proportion to the values kept.
class TopLevelReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit TopLevelReader(std::map<std::string, PreferenceStore::Value>& out) : out(out) {}

    bool null() override { return Skip(); }
    bool boolean(bool) override { return Skip(); }
    bool number_integer(number_integer_t v) override { return Keep(static_cast<int64_t>(v)); }
    bool number_unsigned(number_unsigned_t v) override {
        if (v <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return Keep(static_cast<int64_t>(v));
        return Keep(static_cast<double>(v));
    }
    bool number_float(number_float_t v, const string_t&) override {
        // Beyond a double's range the text reads as infinity, which JSON cannot write back.
        return std::isfinite(v) ? Keep(static_cast<double>(v)) : Skip();
    }
    bool string(string_t& v) override { return Keep(std::move(v)); }
    bool binary(binary_t&) override { return Skip(); }
    bool start_object(std::size_t) override {
        if (depth == 0) topIsObject = true;
        return Open();
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(); }
    bool end_array() override { return Close(); }
    bool key(string_t& k) override {
        if (depth == 1) currentKey = std::move(k);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        error = e.what();
        return false;
    }

    bool topIsObject = false;
    std::string error;
    int skipped = 0;
    std::string firstSkipped;

private:
    bool Keep(PreferenceStore::Value v) {
        if (depth == 1) out[currentKey] = std::move(v);
        return true;
    }
    bool Skip() {
        if (depth == 1 && skipped++ == 0) firstSkipped = currentKey;
        return true;
    }
    bool Open() {
        if (depth == 1) Skip();  // an array or object as a value
        ++depth;
        return true;
    }
    bool Close() {
        --depth;
        return true;
    }

    std::map<std::string, PreferenceStore::Value>& out;
    std::string currentKey;
    int depth = 0;
};

const char* OutcomeText(ReadOutcome o) {
    switch (o) {
        case ReadOutcome::NotRegular:
            return "not a regular file";
        case ReadOutcome::TooLarge:
            return "larger than the limit for a settings file";
        default:
            return "unusable";
    }
}

}  // namespace

PreferenceStore::PreferenceStore(fs::path file_) : file(std::move(file_)) {}

PreferenceStore::FileIdentity PreferenceStore::IdentityOf(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_size,
            int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec};
}

void PreferenceStore::AddNotice(Notice n) {
    if (noticeCount < static_cast<int>(std::size(notices))) notices[noticeCount++] = n;
}

PreferenceStore::Notice PreferenceStore::TakeNotice() {
    if (noticeCount == 0) return Notice::None;
    const Notice n = notices[0];
    std::copy(notices + 1, notices + noticeCount, notices);
    --noticeCount;
    return n;
}

bool PreferenceStore::LoadFromText(std::string_view text, std::string& problem) {
    values.clear();
    dirty = false;
    TopLevelReader reader(values);
    const bool parsed = nlohmann::json::sax_parse(text, &reader, nlohmann::json::input_format_t::json, true);
    if (!parsed || !reader.topIsObject) {
        values.clear();
        problem = !parsed ? "not valid JSON" : "not a JSON object";
        return false;
    }
    if (reader.skipped > 0)
        Log::Warn("preferences: {} has {} value(s) of an unsupported kind (first: \"{}\"); skipped them",
                  file.empty() ? std::string("the text") : file.string(), reader.skipped,
                  reader.firstSkipped);
    return true;
}

bool PreferenceStore::ReadStoreFile(const fs::path& path, std::string& problem) {
    std::string text;
    const ReadResult r = ReadCapped(path, text);
    if (r.outcome == ReadOutcome::Missing) {
        problem = "missing";
        return false;
    }
    if (r.outcome != ReadOutcome::Ok) {
        problem = r.outcome == ReadOutcome::Unreadable ? "unreadable (" + ErrnoText(r.error) + ")"
                                                       : OutcomeText(r.outcome);
        return false;
    }
    if (!LoadFromText(text, problem)) return false;
    goodFile = IdentityOf(r.st);
    return true;
}

void PreferenceStore::Load() {
    values.clear();
    dirty = false;
    saving = true;
    goodFile.reset();
    if (file.empty()) return;

    const fs::path target = FollowLinks(file);
    std::string text;
    const ReadResult r = ReadCapped(target, text);
    if (r.outcome == ReadOutcome::Missing) return;  // no file (or no directory) yet
    if (r.outcome == ReadOutcome::Unreadable) {
        // It may hold all the player's progress: leave it for them to repair, and do not
        // replace it with a store that started empty.
        saving = false;
        Log::Warn(
            "preferences: cannot read {} ({}); leaving it as it is, and nothing will be saved this time",
            file.string(), ErrnoText(r.error));
        AddNotice(Notice::NotSaving);
        return;
    }
    std::string problem;
    if (r.outcome == ReadOutcome::Ok && LoadFromText(text, problem)) {
        goodFile = IdentityOf(r.st);
        return;
    }
    if (r.outcome != ReadOutcome::Ok) problem = OutcomeText(r.outcome);

    // A bad regular file is moved aside where it is (a link to it stays, and a save fills it
    // again); anything else is moved aside by the name the store uses, never touching what a
    // link points at.
    const fs::path bad = r.outcome == ReadOutcome::NotRegular ? file : target;
    const fs::path aside = SetAside(bad);
    if (aside.empty()) {
        saving = false;
        Log::Warn(
            "preferences: {} is {}; could not move it aside, so it stays and nothing will be saved this time",
            file.string(), problem);
        AddNotice(Notice::NotSaving);
        return;
    }

    fs::path backup = target;
    backup += ".bak";
    std::string backupProblem;
    if (ReadStoreFile(backup, backupProblem)) {
        Log::Warn("preferences: {} is {}; kept it as {} and restored the backup {}", file.string(), problem,
                  aside.string(), backup.string());
        AddNotice(Notice::RestoredFromBackup);
        // Write the main file again at once, so the next start reads it rather than nothing.
        dirty = true;
        Save();
        return;
    }
    values.clear();
    Log::Warn("preferences: {} is {}; kept it as {}; the backup is {}, starting empty", file.string(),
              problem, aside.string(), backupProblem);
    AddNotice(Notice::StartedOver);
}

bool PreferenceStore::HasKey(const std::string& key) const {
    return values.count(key) != 0;
}

void PreferenceStore::DeleteKey(const std::string& key) {
    dirty |= values.erase(key) != 0;
}

void PreferenceStore::DeleteAll() {
    dirty |= !values.empty();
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
    dirty = true;
}

void PreferenceStore::SetFloat(const std::string& key, float value) {
    values[key] = FloatToStoredDouble(value);
    dirty = true;
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    values[key] = value;
    dirty = true;
}

std::string PreferenceStore::ToText() const {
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
    return text;
}

bool PreferenceStore::SaveIfChanged() {
    return dirty ? Save() : true;
}

bool PreferenceStore::Save() {
    if (file.empty()) return true;
    if (!saving) return false;  // said once, at Load

    auto fail = [this](const std::string& what) {
        if (!warnedUnwritable) {
            warnedUnwritable = true;
            Log::Warn("preferences: cannot save {}: {}; keeping them in memory only", file.string(), what);
            AddNotice(Notice::SaveFailed);
        }
        return false;
    };

    const fs::path target = FollowLinks(file);
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return fail("cannot create " + dir.string() + " (" + ec.message() + ")");

    const std::string text = ToText();
    fs::path tmp = target;
    tmp += ".tmp";
    ::unlink(tmp.c_str());  // a leftover of a crash, or anything else put there: never written through
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create " + tmp.string() + " (" + ErrnoText(errno) + ")");
    struct stat written = {};
    if (!WriteAll(fd, text) || ::fsync(fd) != 0 || ::fstat(fd, &written) != 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail("cannot write " + tmp.string() + " (" + ErrnoText(err) + ")");
    }
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return fail("cannot write " + tmp.string() + " (" + ErrnoText(err) + ")");
    }

    // The file about to be replaced becomes the backup, but only when it is the one this store
    // last read or wrote whole. A hard link costs no copy; the rename makes the swap atomic.
    struct stat old = {};
    if (goodFile && ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
        IdentityOf(old) == *goodFile) {
        fs::path backup = target, backupTmp = target;
        backup += ".bak";
        backupTmp += ".bak.tmp";
        ::unlink(backupTmp.c_str());
        if (::link(target.c_str(), backupTmp.c_str()) != 0 ||
            ::rename(backupTmp.c_str(), backup.c_str()) != 0) {
            const int err = errno;
            ::unlink(backupTmp.c_str());
            if (!warnedNoBackup) {
                warnedNoBackup = true;
                Log::Warn("preferences: cannot keep a backup as {} ({})", backup.string(), ErrnoText(err));
            }
        }
    }

    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return fail("cannot replace " + target.string() + " (" + ErrnoText(err) + ")");
    }
    // Make the rename itself durable.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    goodFile = IdentityOf(written);
    dirty = false;
    return true;
}

std::string PreferenceStore::PrepareDataDirectory(const fs::path& dir) {
    std::error_code ec;
    const fs::file_status st = fs::status(dir, ec);
    if (fs::is_directory(st)) return "";
    if (fs::exists(st)) return "it is not a directory";
    fs::create_directories(dir, ec);
    if (ec) return "cannot make it a directory (" + ec.message() + ")";
    return "";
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
