# Front door: `make run` opens the demo issue, `make test` runs every test.
#
# Each target first installs the Debian packages it needs (scripts/
# install-deps.sh), then configures its build directory once (scripts/
# configure.sh: a configure that failed or was interrupted is done again),
# then builds. The steps are chained by prerequisites, so `make -jN` runs
# them in the same order as `make` and hands its job slots to the inner
# build. Works from any directory: make -f /path/to/vzine/Makefile run.
ROOT := $(patsubst %/,%,$(dir $(abspath $(lastword $(MAKEFILE_LIST)))))
BUILD      ?= $(ROOT)/build
ASAN_BUILD ?= $(ROOT)/build-asan
FUZZ_BUILD ?= $(ROOT)/build-fuzz
WEB_BUILD  ?= $(ROOT)/build-web
FUZZ_SECONDS ?= 10
CMAKE_FLAGS ?=
# make install / make uninstall: where, and a staging root for packagers.
PREFIX ?= /usr/local
DESTDIR ?=

MAKEFLAGS += --no-print-directory
SCRIPTS := $(ROOT)/scripts

# CMake arguments of each build directory. No "Built target" lines: a
# second `make run` prints nothing but what the reader prints.
QUIET_BUILD := -DCMAKE_TARGET_MESSAGES=OFF
MAIN_FLAGS := -DCMAKE_BUILD_TYPE=RelWithDebInfo $(QUIET_BUILD) $(CMAKE_FLAGS)
ASAN_FLAGS := -DCMAKE_BUILD_TYPE=Debug -DVZ_SANITIZE=ON $(QUIET_BUILD) $(CMAKE_FLAGS)
FUZZ_FLAGS := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVZ_FUZZ=ON -DVZ_TESTS=OFF \
  -DCMAKE_CXX_COMPILER=clang++ $(QUIET_BUILD) $(CMAKE_FLAGS)

# In a recipe: builds directory $(1). Given -jN, make's job server (passed
# on by the leading +) shares the N slots with the inner make. A bare -j
# sets no limit at all: every compile of the tree would start at once, more
# memory than a machine has, so each build gets the jobs that the cores and
# the free memory allow (scripts/build-jobs.sh). Without -j, every core.
define cmake_build
+@case " $$MAKEFLAGS " in \
  *" -j"[0-9]*) cmake --build $(1) ;; \
  *" -j "*) cmake --build $(1) -j "$$($(SCRIPTS)/build-jobs.sh)" ;; \
  *) cmake --build $(1) -j "$$(nproc)" ;; \
esac
endef
# In a recipe: the job count for ctest, which cannot join the job server.
JOBS = $$(n=$$(printf '%s\n' " $$MAKEFLAGS" | sed -n 's/.* -j\([0-9][0-9]*\).*/\1/p'); echo "$${n:-$$(nproc)}")

.PHONY: all build run test test-fast test-asan test-front-door bench lint fuzz fuzz-smoke clean \
  web deps-web deps-run deps-test deps-bench deps-lint deps-install deps-deb configure-run \
  configure-test configure-asan configure-fuzz configure-lint configure-bench configure-install \
  build-run build-test build-asan build-fuzz install uninstall deb

all: build

deps-run deps-test deps-bench deps-lint deps-web deps-install deps-deb:
	@$(SCRIPTS)/install-deps.sh $(@:deps-%=%)

configure-run: deps-run
	@$(SCRIPTS)/configure.sh $(BUILD) run $(MAIN_FLAGS)
configure-test: deps-test
	@$(SCRIPTS)/configure.sh $(BUILD) test $(MAIN_FLAGS)
configure-asan: deps-test
	@$(SCRIPTS)/configure.sh $(ASAN_BUILD) test $(ASAN_FLAGS)
configure-fuzz: deps-test
	@$(SCRIPTS)/configure.sh $(FUZZ_BUILD) test $(FUZZ_FLAGS)
configure-lint: deps-lint
	@$(SCRIPTS)/configure.sh $(BUILD) run $(MAIN_FLAGS)
configure-bench: deps-bench
	@$(SCRIPTS)/configure.sh $(BUILD) bench -DVZ_BENCH=ON $(MAIN_FLAGS)
configure-install: deps-install
	@$(SCRIPTS)/configure.sh $(BUILD) run $(MAIN_FLAGS)
	@$(SCRIPTS)/install.sh prefix $(BUILD) "$(PREFIX)"

# Only what the target needs, whatever else the build directory is
# configured for (the tests, once GoogleTest is installed): `make run` the
# reader, its module and the demo issue; `make` every program as well;
# `make test` everything.
build: configure-run
	$(call cmake_build,$(BUILD) --target programs)
build-run: configure-run
	$(call cmake_build,$(BUILD) --target run_reader)
build-test: configure-test
	$(call cmake_build,$(BUILD))
build-asan: configure-asan
	$(call cmake_build,$(ASAN_BUILD))
build-fuzz: configure-fuzz
	$(call cmake_build,$(FUZZ_BUILD) --target fuzz_targets)

run: build-run
	@$(SCRIPTS)/run-demo.sh $(BUILD)

# The programs, their module, the demo issue, the docs, manual pages, desktop
# entry, icons and completion under $(DESTDIR)$(PREFIX) (dist/CMakeLists.txt);
# uninstall removes every file an install there puts (scripts/install.sh).
install uninstall: configure-install
	$(call cmake_build,$(BUILD) --target install_files)
	@$(SCRIPTS)/install.sh $@ $(BUILD) "$(PREFIX)" "$(DESTDIR)"

# build/deb/vzine_VERSION_ARCH.deb by dpkg-buildpackage, in a copy of the
# tree under build/deb (scripts/make-deb.sh).
deb: deps-deb
	@$(SCRIPTS)/make-deb.sh $(BUILD)/deb $(JOBS)

# The whole suite, then again under AddressSanitizer + UBSan, then each fuzz
# target for a few seconds; one verdict line at the end. The three builds
# share the job slots; the runs follow one another.
test: build-test build-asan build-fuzz
	@$(SCRIPTS)/run-tests.sh --jobs $(JOBS) --suite $(BUILD) --asan $(ASAN_BUILD) \
	  --fuzz $(FUZZ_BUILD) --fuzz-seconds $(FUZZ_SECONDS)

test-fast: build-test
	@$(SCRIPTS)/run-tests.sh --jobs $(JOBS) --suite $(BUILD)

test-asan: build-asan
	@$(SCRIPTS)/run-tests.sh --jobs $(JOBS) --asan $(ASAN_BUILD)

fuzz-smoke: build-fuzz
	@$(SCRIPTS)/run-tests.sh --fuzz $(FUZZ_BUILD) --fuzz-seconds $(FUZZ_SECONDS) $(FUZZ_GROW)

# Longer runs whose new finds are merged into the kept corpus.
fuzz: FUZZ_SECONDS = 600
fuzz: FUZZ_GROW = --fuzz-grow
fuzz: fuzz-smoke

# The front door itself: a scratch copy of the repository whose build
# directory holds a half-written configure, built with make -j.
test-front-door: deps-test
	@$(SCRIPTS)/test-front-door.sh

bench: configure-bench
	$(call cmake_build,$(BUILD))
	@$(SCRIPTS)/run-bench.sh $(BUILD)
	@$(SCRIPTS)/bench-web.sh $(BUILD)
	@$(SCRIPTS)/bench-site.sh $(BUILD)

# The reader as a static web site in $(WEB_BUILD)/site (docs/web.md); the
# native build gives it the font table and the demo issue.
web: deps-web build
	+@$(SCRIPTS)/build-web.sh $(BUILD) $(WEB_BUILD)
	@echo "The site is in $(WEB_BUILD)/site: serve it with any static web server (docs/web.md)."

lint: configure-lint
	@$(SCRIPTS)/lint.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
