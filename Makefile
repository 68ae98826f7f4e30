# Thin wrapper over CMake. `make run` plays, `make test` is what CI runs.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
# Big enough for the 2560 x 1440 window tests.
XVFB = xvfb-run -a -s "-screen 0 2600x1500x24"

.PHONY: all deps configure build run server test unit asan asan-configure asan-game asan-game-build soak bench bench-frame \
  install package clean fuzz fuzz-smoke fuzz-build screenshots loadtest

all: build

deps:
	@bash tools/deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/bronya $(ARGS)

server: build
	./$(BUILD)/bronya-server $(ARGS)

# Every test, window tests included, inside one virtual display.
test: build
	cd $(BUILD) && $(XVFB) ctest --output-on-failure -j $(JOBS)

# The hangar's tabs and the battle screen (with the touch layer off and on) at 1280x720, 1920x1080
# and 2560x1440 in every language, and the sight, the pause question and the end screens, as PNGs
# in $(BUILD)/screenshots, to be looked at.
screenshots: build
	mkdir -p $(BUILD)/screenshots
	cd $(BUILD) && BRONYA_SCREENSHOT_DIR=$(CURDIR)/$(BUILD)/screenshots $(XVFB) \
		ctest --output-on-failure -j $(JOBS) -R 'HangarScreenshot|BattleHud'

# The unit tests built with AddressSanitizer and UndefinedBehaviorSanitizer. Suites named
# *WholeBattle* play whole battles or minutes of game time (about 18x slower here) and are skipped.
asan: asan-configure
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target bronya-tests
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ./bronya-tests --gtest_filter='-*WholeBattle*'

asan-configure: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRONYA_SANITIZE=ON -DBRONYA_BENCH=OFF $(CMAKE_FLAGS)

# The game itself under ASan and UBSan: one windowed battle inside Xvfb, which must exit 0. Leaks of
# third-party libraries (libdbus) are suppressed by tools/lsan.supp; the game's own never are.
SAN_ENV = ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0
asan-game-build: asan-configure
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target bronya bronya-server

asan-game: asan-game-build
	rm -rf $(ASAN_BUILD)/asan-game-data
	$(SAN_ENV) $(XVFB) ./$(ASAN_BUILD)/bronya --window 800x450 --frames 600 --battle TeamBattle --seed 1 \
	  --data-dir $(ASAN_BUILD)/asan-game-data $(ARGS)

# Not in CI: long headless battles of every mode under the sanitizers with random seeds, for
# SOAK_SECONDS (default 30 minutes), SOAK_JOBS at once. What it ran and found: docs/reliability.md.
SOAK_SECONDS ?= 1800
SOAK_JOBS ?= 4
soak: asan-game-build
	bash tools/soak.sh $(ASAN_BUILD) $(SOAK_SECONDS) $(SOAK_JOBS)

# Every fuzz target in fuzz/ (clang, libFuzzer, ASan and UBSan), all at once for FUZZ_SECONDS each.
# fuzz-smoke is the short run of CI: 30 seconds per target.
fuzz-build: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRONYA_FUZZ=ON -DBRONYA_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz-targets

fuzz: fuzz-build
	bash tools/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-smoke: fuzz-build
	bash tools/fuzz.sh $(FUZZ_BUILD) 30

bench: build
	./$(BUILD)/bronya-bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
	  --benchmark_out=$(BUILD)/bench.json --benchmark_out_format=json $(ARGS)

# The benchmark battle under a virtual display: median fps and the split of a frame.
# BIN=... measures another build the same way; PIN=0,1 LP_NUM_THREADS=2 on two cores.
bench-frame: build
	BIN=$${BIN:-$(BUILD)/bronya} bash tools/bench_frame.sh

# Not in CI: bronya-server on 127.0.0.1 and, one run after the other, each of LOADTEST_CLIENTS bot
# clients (default 8, 32 and 64) for LOADTEST_SECONDS (default 120) each; prints the server's CPU,
# step time, memory and traffic per client and writes the table into docs/perf.md.
# LOADTEST_MODE=hunt makes the bots fight; LOADTEST_SERVER_CPUS / LOADTEST_BOT_CPUS pin them.
LOADTEST_CLIENTS ?= 8 32 64
LOADTEST_SECONDS ?= 120
LOADTEST_MODE ?= wander
loadtest: build
	bash tools/loadtest_perf.sh $(BUILD) $(LOADTEST_SECONDS) $(LOADTEST_MODE) docs/perf.md $(LOADTEST_CLIENTS)

# Installs the game and the server under PREFIX (programs in PREFIX/games); DESTDIR is honoured.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX) --strip

# The Debian packages bronya and bronya-server, written to $(BUILD)/packages.
package: build
	cpack --config $(BUILD)/CPackConfig.cmake -B $(BUILD)/packages

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
