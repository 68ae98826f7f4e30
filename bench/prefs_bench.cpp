/*
 * Times PreferenceStore::Save by writing the same filled store over and over into a fresh
 * temporary directory, which is deleted once timing ends.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/prefs/PreferenceStore.h"

namespace {
namespace fs = std::filesystem;

// A whole Save (temporary file, fsync, rename, directory fsync) of a typical 60-key store.
void BM_PrefsSave60(benchmark::State& state) {
    std::string templ = (fs::temp_directory_path() / "bronya-prefs-bench-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so the path is taken from templ only after
    // this call.
    if (!::mkdtemp(templ.data())) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    fs::path dir = templ;
    eng::PreferenceStore store(dir / "prefs.json");
    for (int i = 0; i < 20; ++i) {
        store.SetInt("int." + std::to_string(i), i * 17);
        store.SetFloat("float." + std::to_string(i), i * 0.1f);
        store.SetString("string." + std::to_string(i), "value number " + std::to_string(i));
    }
    for (auto _ : state) {
        if (!store.Save()) {
            state.SkipWithError("Save failed");
            break;
        }
    }
    // A failed Save breaks out of the loop and still reaches this cleanup; the error_code overload
    // reports failure without throwing.
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_PrefsSave60)->Unit(benchmark::kMicrosecond);

}  // namespace
