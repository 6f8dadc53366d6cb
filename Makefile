# Kranolit: set-up, build, run and test from a fresh Debian 12 machine.
#   make run    install what is missing, build, start the game
#   make test   install what is missing, build, run every test (lintian's
#               check of the .deb among them); then the same tests once more
#               in a second build under AddressSanitizer (with leak checking)
#               and UndefinedBehaviorSanitizer
#   make bench  build and run the benchmarks
#   make package  build the Debian package kranolit_<version>_<arch>.deb in $(BUILD)

BUILD      ?= build
BUILD_TYPE ?= RelWithDebInfo
CTEST_JOBS ?= 2
BUILD_JOBS ?= 2
# The sanitizer build: only what the tests need (picture generator, library,
# game, tests), optimised a little so the instrumented tests run briskly.
ASAN_BUILD ?= build-asan

# Debian packages the build, the tests (an X server of their own and its
# tools among them), the game's fonts, the .deb and its check (lintian) need.
PACKAGES := cmake ninja-build g++ pkg-config \
            qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev \
            libgtest-dev libgmock-dev libbenchmark-dev xvfb x11-utils \
            fonts-dejavu-core fonts-liberation2 \
            desktop-file-utils appstream groff-base gzip \
            dpkg-dev file lintian

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps configure build build-sanitized run test bench package clean

all: build

# Installs only the packages that are not installed yet, so a second run
# costs one dpkg query and nothing else.
deps:
	@missing=""; \
	for p in $(PACKAGES); do \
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

run: build
	$(BUILD)/kranolit

# Both trees run to the end, each printing its summary; a failure in either
# fails the target.
test: build build-sanitized
	@status=0; \
	echo "== Tests ($(BUILD))"; \
	(cd $(BUILD) && ctest --output-on-failure -j $(CTEST_JOBS)) || status=1; \
	echo "== Tests under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer ($(ASAN_BUILD))"; \
	(cd $(ASAN_BUILD) && ctest --output-on-failure -j $(CTEST_JOBS)) || status=1; \
	exit $$status

bench: build
	$(BUILD)/bench/kranolit_bench

package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
