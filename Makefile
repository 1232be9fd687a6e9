# Thin wrapper over CMake. `make` builds everything into build/ (Release).
BUILD      ?= build
SAN_BUILD  ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 60
# WERROR=ON makes every warning an error (CI builds so).
WERROR     ?= OFF
PREFIX     ?= /usr/local

.PHONY: all build test test-sanitize bench fuzz lint run clean deps deps-run deps-test programs install uninstall

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DDORVEN_TESTS=ON -DDORVEN_BENCH=ON -DDORVEN_WERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS)

test: deps-test build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps-test
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DDORVEN_SANITIZE=ON -DDORVEN_BENCH=OFF -DDORVEN_WERROR=$(WERROR)
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# Engine scan against plain preads, appends with and without flushes, a network-mode
# store against a plain append with the same flushes, find against a backward read of
# the table in runs, and d3pack against copying and syncing both files.
bench: deps-test build
	$(BUILD)/bench/dorven_bench
	$(BUILD)/bench/find_bench
	$(BUILD)/bench/list_bench
	$(BUILD)/bench/list_terminal_bench
	$(BUILD)/bench/pack_bench
	$(BUILD)/bench/report_bench
	$(BUILD)/bench/scale_bench
	$(BUILD)/bench/idle_cpu_bench && $(BUILD)/bench/stations_bench
	$(BUILD)/bench/exit_bench
	$(BUILD)/bench/startup_bench

# Feeds arbitrary table and memo bytes through the engine, then arbitrary terminal
# bytes through the key decoder, each for FUZZ_SECONDS.
fuzz: deps-test
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=Debug -DDORVEN_FUZZ=ON -DDORVEN_BENCH=OFF -DDORVEN_WERROR=$(WERROR)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target engine_fuzz terminal_keys_fuzz
	mkdir -p $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/corpus_keys
	$(FUZZ_BUILD)/fuzz/engine_fuzz -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 $(FUZZ_BUILD)/corpus fuzz/seeds
	$(FUZZ_BUILD)/fuzz/terminal_keys_fuzz -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 $(FUZZ_BUILD)/corpus_keys fuzz/seeds_keys

# The layout check and the static checks, each failing on the first difference: every
# source as .clang-format lays it out, then clang-tidy's bug-prone and naming checks
# (.clang-tidy) over every file the build compiles.
SOURCE_DIRS := version platform engine toolkit calls screen callog pack report samples tools bench fuzz tests
lint: deps-test build
	find $(SOURCE_DIRS) -name '*.cc' -o -name '*.h' -o -name '*.c' | sort | xargs clang-format --dry-run -Werror
	run-clang-tidy -p $(BUILD) -j $(JOBS) -quiet '^$(CURDIR)/($(subst $(eval) ,|,$(SOURCE_DIRS)))/' >$(BUILD)/lint.log 2>&1 \
	  || { sed 's/\x1b\[[0-9;]*m//g' $(BUILD)/lint.log | grep -E '(warning|error): ' | sort -u; echo "lint: clang-tidy found the above"; exit 1; }

# Starts dorven on data/, made with 50 sample calls when it holds no table yet.
run: deps-run programs
	@test -f data/D3.DBF || $(BUILD)/d3init --calls 50 data
	cd data && env -u NETDRIVE $(abspath $(BUILD))/dorven

# The Debian packages, installed when missing (as root, or through sudo -n); otherwise
# the apt-get line to run is printed. deps-run: what building and running need;
# deps-test: the test tools too; deps: both.
deps:
	tools/install-deps.sh
deps-run:
	tools/install-deps.sh run
deps-test:
	tools/install-deps.sh test

# The three programs alone, without the tests and benchmarks (a new build tree is
# configured without them, so GoogleTest need not be installed). A build tree made
# before is kept as it is configured (CMake re-runs by itself when it must).
$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DDORVEN_TESTS=OFF -DDORVEN_BENCH=OFF

programs: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target dorven d3pack d3init d3report

# The programs, stripped, into $(DESTDIR)$(PREFIX)/bin, their manual pages into
# share/man/man1.
install: programs
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

# Removes exactly the files install puts there (the build tree's installed_files.txt,
# relative to the prefix); the directories stay, as other programs may use them.
uninstall: $(BUILD)/CMakeCache.txt
	@test -f $(BUILD)/installed_files.txt || cmake -S . -B $(BUILD) > /dev/null  # a tree configured before the list
	@while read -r file; do \
	  [ -z "$$file" ] || rm -f -- "$(DESTDIR)$(PREFIX)/$$file" || exit 1; \
	done < $(BUILD)/installed_files.txt

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD)
