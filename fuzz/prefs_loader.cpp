// The preference loader on arbitrary file contents: whatever it accepts must save to text that
// loads back to the same values, and saving that again must give the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& a, const std::string& b) {
    std::fprintf(stderr, "prefs_loader: %s\n--- first\n%s\n--- second\n%s\n", what, a.c_str(), b.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (eng::Log::SetSink([](eng::LogLevel, std::string_view) {}), true);
    (void)quiet;
    // Anything larger is refused before parsing.
    if (size > eng::PreferenceStore::kMaxFileBytes) return 0;

    eng::PreferenceStore first;
    std::string problem;
    if (!first.LoadFromText(std::string_view(reinterpret_cast<const char*>(data), size), problem)) {
        if (first.Size() != 0) Fail("a refused text left values behind", problem, "");
        return 0;
    }
    // Every getter copes with every stored value.
    for (const auto& [key, value] : first.Values()) {
        (void)first.GetInt(key, 1);
        (void)first.GetFloat(key, 1);
        (void)first.GetString(key, "x");
    }

    const std::string saved = first.ToText();
    eng::PreferenceStore second;
    if (!second.LoadFromText(saved, problem)) Fail("the saved text does not load", saved, problem);
    if (second.Values() != first.Values())
        Fail("values changed on the way through the text", saved, second.ToText());
    const std::string again = second.ToText();
    if (again != saved) Fail("saving twice gives two texts", saved, again);
    return 0;
}
