#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace eng {

// Integer, float and string values by key, kept in memory and written to one JSON file by an
// explicit Save. A save writes a temporary file beside the real one, syncs it and renames it over
// the old file, so a crash at any moment leaves either the old or the new file, never a torn one.
// When the file is a symbolic link, the file it points to is replaced and the link stays.
//
// The file read at Load is the one thing that can lose a player's progress, so:
// - only a regular file is read (a FIFO, device or directory is never opened for reading, so it
//   cannot block or flood the game), and at most kMaxFileBytes of it;
// - a file that is corrupt, too large or not a regular file is kept aside under a new name
//   (prefs.json.corrupt-N) and the backup (prefs.json.bak, the last good file before the latest
//   save) is read in its place; only when that is unusable too does the store start empty;
// - a file that exists but cannot be read (no permission, an I/O error) is left exactly as it
//   is, and nothing is written over it for the rest of the run;
// - an unwritable directory is logged once and the store goes on in memory.
// Each of these is logged once and offered once as a Notice for the player.
class PreferenceStore {
public:
    using Value = std::variant<int64_t, double, std::string>;

    // Larger files are not read: no settings file of this game comes near it.
    static constexpr size_t kMaxFileBytes = 4u << 20;

    // What the player should be told about the store, once.
    enum class Notice {
        None,
        RestoredFromBackup,  // the file was bad and the backup was read instead
        StartedOver,         // the file was bad and there was no usable backup
        NotSaving,           // the file cannot be read, so it is never written this run
        SaveFailed,          // a save could not be written (full disk, read-only directory)
    };

    PreferenceStore() = default;  // in memory only, Save does nothing (and returns true)
    // Binds the store to `file`; it does not read it: call Load().
    explicit PreferenceStore(std::filesystem::path file);

    // Reads the file as described above (a missing file is an empty store), replacing what is in
    // memory. Integers beyond 64 bits are kept as floats; arrays, booleans, null, objects and
    // numbers beyond a double's range are skipped with one warning.
    void Load();
    // Replaces what is in memory with the JSON object in `text`, as Load does with the file.
    // False (the store left empty, `problem` saying why) when the text is not a JSON object.
    bool LoadFromText(std::string_view text, std::string& problem);
    // Every key as the JSON text Save writes.
    std::string ToText() const;

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Getters return the fallback when the key is missing or holds another type. An integer is
    // not a float nor the other way round; an integer outside int's range, or a float outside
    // float's, counts as another type.
    int GetInt(const std::string& key, int fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;

    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    // Writes every key to the file (creating its directory). Returns false (after logging, once
    // per store) when it could not, and at once while the store is not saving. Strings that are
    // not valid UTF-8 are written with U+FFFD in place of the bad bytes.
    bool Save();
    // Saves when something changed since the last Load or successful Save.
    bool SaveIfChanged();

    // False when the file could not be read and is left alone: Save writes nothing.
    bool Saving() const { return saving; }
    // The oldest notice not yet taken; each is returned by one call only.
    Notice TakeNotice();

    const std::filesystem::path& File() const { return file; }
    size_t Size() const { return values.size(); }
    const std::map<std::string, Value>& Values() const { return values; }

    // The per-user data directory: `override` when not empty, else $BRONYA_DATA_DIR, else
    // $XDG_DATA_HOME/bronya (only when absolute, as the XDG base-directory rules require), else
    // ~/.local/share/bronya.
    static std::filesystem::path DataDirectory(const std::string& override = "");
    // Makes `dir` a directory if it is not one yet. Empty when it is one, else why not.
    static std::string PrepareDataDirectory(const std::filesystem::path& dir);

private:
    void AddNotice(Notice n);
    // Reads the file at `path` into `values`: true when it held a usable store.
    bool ReadStoreFile(const std::filesystem::path& path, std::string& problem);

    std::filesystem::path file;
    std::map<std::string, Value> values;
    bool warnedUnwritable = false;
    bool warnedNoBackup = false;
    bool saving = true;
    bool dirty = false;
    // The file last read or written whole, by identity, size and modification time: only that file
    // is ever kept as the backup, never one that something else put there or rewrote since.
    struct FileIdentity {
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = 0;
        int64_t modifiedNs = 0;  // not the change time: linking the backup changes that
        bool operator==(const FileIdentity&) const = default;
    };
    std::optional<FileIdentity> goodFile;
    static FileIdentity IdentityOf(const struct stat& st);
    Notice notices[4] = {};
    int noticeCount = 0;
};

}  // namespace eng
