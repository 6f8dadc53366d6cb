# Kranolit: set-up, build, run and test from a fresh Debian 12 or Debian 13 machine.
#   make run    install what is missing, build, start the game
#   make test   install what is missing, build, run every test (lintian's
#               check of the .deb among them); then the same tests once more
#               in a second build under AddressSanitizer (with leak checking)
#               and UndefinedBehaviorSanitizer
#   make bench  build and run the benchmarks
#   make model  the model of a careful player, sighted beside by ear, over
#               300 random boards a level
#   make package  build the Debian package kranolit_<version>_<arch>.deb in $(BUILD)
#   make test-debian13  make test once more on a fresh Debian 13 root (needs root)
#   make fuzz   build the fuzz targets (clang, libFuzzer, AddressSanitizer and
#               UndefinedBehaviorSanitizer) and run each for FUZZ_SECONDS
#               seconds; `make test` runs them too, over their corpus and a
#               fixed number of further runs

BUILD      ?= build
BUILD_TYPE ?= RelWithDebInfo
CTEST_JOBS ?= 2
BUILD_JOBS ?= 2
# The sanitizer build: only what the tests need (picture generator, library,
# game, tests), optimised a little so the instrumented tests run briskly.
ASAN_BUILD ?= build-asan
# The fuzz build: the rules and the command-line parser under libFuzzer,
# compiled with clang; what `make fuzz` finds stays in $(FUZZ_BUILD)/found.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := rules commandline

# The Debian packages the build and the tests need are chosen by
# packaging/debian-packages.sh from what the release offers (the same
# commands work on Debian 12 and Debian 13); the fuzz build uses the clang
# it chooses.

# Where `make test-debian13` keeps its Debian 13 root between runs.
DEBIAN13_DIR ?= build-debian13

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps configure build build-sanitized fuzz-build fuzz run test test-debian13 bench model package clean

all: build

# Installs only the packages that are not installed yet, so a second run
# costs a few queries of apt and dpkg and nothing else.
deps:
	@packages=$$(packaging/debian-packages.sh 2>/dev/null) || { \
	  echo "Fetching the package lists"; \
	  $(SUDO) apt-get update -qq && packages=$$(packaging/debian-packages.sh); \
	} || exit 1; \
	missing=""; \
	for p in $$packages; do \
	  dpkg-query -W -f='$${Status}\n' "$$p" 2>/dev/null | grep -q '^install ok installed$$' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	fi

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(BUILD_JOBS)

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
	      -DKRANOLIT_SANITIZE=ON

build-sanitized: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(BUILD_JOBS)

$(FUZZ_BUILD)/build.ninja:
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKRANOLIT_FUZZ=ON \
	      -DCMAKE_CXX_COMPILER=clang++-$$(packaging/debian-packages.sh --clang)

fuzz-build: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(BUILD_JOBS)

# Each target for FUZZ_SECONDS seconds, starting from the corpus kept in
# tests/fuzz/corpus and what earlier runs found; prints libFuzzer's summary
# (runs, executions per second, coverage) and, for a fault, the input that
# shows it.
fuzz: fuzz-build
	@status=0; \
	for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/found/$$t $(FUZZ_BUILD)/faults/$$t; \
	  echo "== fuzz_$$t for $(FUZZ_SECONDS) s"; \
	  dict=""; [ -f tests/fuzz/$$t.dict ] && dict="-dict=tests/fuzz/$$t.dict"; \
	  if $(FUZZ_BUILD)/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 $$dict \
	       -artifact_prefix=$(FUZZ_BUILD)/faults/$$t/ $(FUZZ_BUILD)/found/$$t tests/fuzz/corpus/$$t \
	       >$(FUZZ_BUILD)/fuzz_$$t.log 2>&1; then \
	    grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)|^Done |^stat::' $(FUZZ_BUILD)/fuzz_$$t.log; \
	  else \
	    status=1; tail -n 40 $(FUZZ_BUILD)/fuzz_$$t.log; \
	    echo "fuzz_$$t found a fault: the input is in $(FUZZ_BUILD)/faults/$$t (full log $(FUZZ_BUILD)/fuzz_$$t.log)"; \
	  fi; \
	done; \
	exit $$status

run: build
	$(BUILD)/kranolit

# The three trees run to the end, each printing its summary; a failure in any
# fails the target.
test: build build-sanitized fuzz-build
	@status=0; \
	echo "== Tests ($(BUILD))"; \
	(cd $(BUILD) && ctest --output-on-failure -j $(CTEST_JOBS)) || status=1; \
	echo "== Tests under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer ($(ASAN_BUILD))"; \
	(cd $(ASAN_BUILD) && ctest --output-on-failure -j $(CTEST_JOBS)) || status=1; \
	echo "== Fuzz targets over their corpus and a fixed number of further runs ($(FUZZ_BUILD))"; \
	(cd $(FUZZ_BUILD) && ctest --output-on-failure -j $(CTEST_JOBS)) || status=1; \
	exit $$status

# The same `make test` on a fresh Debian 13 ("trixie") root, made with
# mmdebstrap from the Debian archive and kept in $(DEBIAN13_DIR) for the
# next run, with the project (as committed) cloned into it.  Needs root.
test-debian13:
	@command -v mmdebstrap >/dev/null 2>&1 || { \
	  echo "Installing: mmdebstrap"; \
	  $(SUDO) apt-get update -qq && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends mmdebstrap; }
	$(SUDO) tests/release/root.sh trixie $(DEBIAN13_DIR) test

bench: build
	$(BUILD)/bench/kranolit_bench

model: build
	$(BUILD)/bench/kranolit_model

package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
