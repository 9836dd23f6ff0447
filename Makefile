# Two commands do everything on a fresh Debian machine: `make run` and `make test`
# (`bash bootstrap run|test` where make itself is not installed yet).
BUILD ?= build
NOWINDOW_BUILD ?= build-nowindow
CHECK_BUILD ?= build-check
FUZZ_BUILD ?= build-fuzz
TSAN_BUILD ?= build-tsan
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build run test test-nowindow check tsan fuzz bench clean

all: build

deps:
	bash scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the program and what it needs: the first window does not wait for the
# tests and benchmarks, which `make test` and `make bench` build.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target brenvik
	$(BUILD)/brenvik

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The libraries without Qt and their tests, built with the window off: they must
# stand on their own.
test-nowindow: deps
	cmake -S . -B $(NOWINDOW_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRENVIK_WITH_GUI=OFF -DBRENVIK_WITH_BENCH=OFF
	cmake --build $(NOWINDOW_BUILD) -j $(JOBS)
	cd $(NOWINDOW_BUILD) && ctest --output-on-failure -j $(JOBS)

# Every test again, built with AddressSanitizer and UndefinedBehaviorSanitizer
# (leak detection on), in a build folder of its own.
check: deps
	cmake -S . -B $(CHECK_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRENVIK_SANITIZE=ON -DBRENVIK_WITH_BENCH=OFF
	cmake --build $(CHECK_BUILD) -j $(JOBS)
	cd $(CHECK_BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# The tests of the automatic run's threads under ThreadSanitizer, in a build
# folder of its own (not run by CI).
TSAN_TESTS = core_test_autoopt core_test_autorun mainwin_test_automaticrun
tsan: deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRENVIK_TSAN=ON -DBRENVIK_WITH_BENCH=OFF
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(TSAN_TESTS)
	@for t in $(TSAN_TESTS); do \
	  echo "== $$t"; \
	  QT_QPA_PLATFORM=offscreen TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/scripts/tsan.supp $(TSAN_BUILD)/tests/$$t || exit 1; \
	done

# Each reader of outside files under libFuzzer for FUZZ_SECONDS (not run by CI).
# Every target runs to its end; the target fails when any of them failed.
fuzz:
	bash scripts/install-deps --fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DBRENVIK_FUZZ=ON -DBRENVIK_WITH_GUI=OFF -DBRENVIK_WITH_TESTS=OFF -DBRENVIK_WITH_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@failed=""; \
	for f in $(FUZZ_BUILD)/fuzz/fuzz_*; do \
	  name=$$(basename $$f); corpus=$(FUZZ_BUILD)/corpus/$${name#fuzz_}; mkdir -p $$corpus; \
	  seeds=tests/fuzz/corpus/$${name#fuzz_}; \
	  echo "== $$name ($(FUZZ_SECONDS) s)"; \
	  log=$(FUZZ_BUILD)/$$name.log; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -rss_limit_mb=2048 -artifact_prefix=$(FUZZ_BUILD)/$$name- \
	    $$corpus $$( [ -d $$seeds ] && echo $$seeds ) > $$log 2>&1; rc=$$?; \
	  tail -n 3 $$log; \
	  [ $$rc -eq 0 ] || { echo "$$name failed (exit code $$rc): see $$log"; failed="$$failed $$name"; }; \
	done; \
	[ -z "$$failed" ] || { echo "Failed fuzz targets:$$failed"; exit 1; }

# Every benchmark runs to its end; the target fails when any of them failed.
bench: build
	@failed=""; \
	for b in $(BUILD)/bench/bench_*; do \
	  [ -f "$$b" ] && [ -x "$$b" ] || continue; \
	  echo "== $$b"; \
	  "$$b" || { echo "$$b failed (exit code $$?)"; failed="$$failed $$(basename $$b)"; }; \
	done; \
	[ -z "$$failed" ] || { echo "Failed benchmarks:$$failed"; exit 1; }

clean:
	rm -rf $(BUILD) $(NOWINDOW_BUILD) $(CHECK_BUILD) $(FUZZ_BUILD) $(TSAN_BUILD)
