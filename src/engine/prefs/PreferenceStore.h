#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace eng {

// Integer, float and string values by key, kept in memory and written to one JSON file by an
// explicit Save. A save writes a temporary file beside the real one, syncs it and renames it over
// the old file, so a crash at any moment leaves either the old or the new file, never a torn one.
//
// Problems never stop the game: a corrupt or unreadable file is kept aside under a new name
// (prefs.json.corrupt-N), logged, and the store starts empty; an unwritable directory is logged
// once and the store goes on in memory.
class PreferenceStore {
public:
    using Value = std::variant<int64_t, double, std::string>;

    PreferenceStore() = default;  // in memory only, Save does nothing (and returns true)
    // Binds the store to `file`; it does not read it: call Load().
    explicit PreferenceStore(std::filesystem::path file);

    // Reads the file (a missing file is an empty store), replacing what is in memory. Integers
    // beyond 64 bits are kept as floats; arrays, booleans, null and objects are skipped with one
    // warning.
    void Load();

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
    // per store) when it could not. Strings that are not valid UTF-8 are written with U+FFFD in
    // place of the bad bytes.
    bool Save();

    const std::filesystem::path& File() const { return file; }
    size_t Size() const { return values.size(); }

    // The per-user data directory: `override` when not empty, else $BRONYA_DATA_DIR, else
    // $XDG_DATA_HOME/bronya (only when absolute, as the XDG base-directory rules require), else ~/.local/share/bronya.
    static std::filesystem::path DataDirectory(const std::string& override = "");

private:
    std::filesystem::path file;
    std::map<std::string, Value> values;
    bool warnedUnwritable = false;
};

}  // namespace eng
