# A thin front for CMake: every rule configures, builds and runs through cmake/ctest.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
COVERAGE_BUILD ?= build-coverage
FUZZ_SECONDS ?= 30
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: all build run test install uninstall package sanitize coverage fuzz fuzz-long bench clean check-deps \
  check-fuzz-deps check-coverage-deps

all: build

# The dependency check: each word is a Debian package and what shows it is
# there (a command, or a path that may hold a wildcard). What is missing is
# installed with apt-get when run as root, as on a fresh machine of this
# project; otherwise the packages are named and the rule fails. GNU time
# (time) gives make bench and the print bounds test the peak resident memory
# of a whole program. The Python module is built for the system interpreter
# (/usr/bin/python3, whatever python3 comes first on PATH) with Debian's
# pybind11, and its tests need Debian's pandas, Dask and distributed: each is
# probed by a file of its own, not by the interpreter first on PATH.
PYTHON_PACKAGES = /usr/lib/python3/dist-packages
BUILD_DEPS = g++:g++ cmake:cmake ninja-build:ninja python3:/usr/bin/python3 tmux:tmux groff-base:groff \
  libgtest-dev:/usr/include/gtest/gtest.h libgmock-dev:/usr/include/gmock/gmock.h \
  libbenchmark-dev:/usr/include/benchmark/benchmark.h libncurses-dev:/usr/include/curses.h \
  pkg-config:pkg-config libcairo2-dev:/usr/include/cairo/cairo.h \
  fonts-dejavu-core:/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf poppler-utils:pdftotext \
  dpkg-dev:dpkg-shlibdeps lintian:lintian time:/usr/bin/time \
  python3-dev:/usr/include/python3.*/Python.h pybind11-dev:/usr/lib/cmake/pybind11/pybind11Config.cmake \
  python3-pybind11:$(PYTHON_PACKAGES)/pybind11/__init__.py python3-pandas:$(PYTHON_PACKAGES)/pandas/__init__.py \
  python3-dask:$(PYTHON_PACKAGES)/dask/dataframe/__init__.py \
  python3-distributed:$(PYTHON_PACKAGES)/distributed/__init__.py python3-psutil:$(PYTHON_PACKAGES)/psutil/__init__.py
FUZZ_DEPS = cmake:cmake ninja-build:ninja clang:clang++ libncurses-dev:/usr/include/curses.h \
  libclang-rt-14-dev:/usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a
COVERAGE_DEPS = gcovr:gcovr

define require_packages
	@missing=; \
	for dep in $(1); do \
	  package=$${dep%%:*}; probe=$${dep#*:}; \
	  case $$probe in \
	    /*) ls $$probe >/dev/null 2>&1 ;; \
	    *) command -v $$probe >/dev/null 2>&1 ;; \
	  esac || missing="$$missing $$package"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then \
	    echo "installing the missing Debian packages:$$missing"; \
	    export DEBIAN_FRONTEND=noninteractive; \
	    apt-get install -y --no-install-recommends $$missing || \
	      { apt-get update && apt-get install -y --no-install-recommends $$missing; } || exit 1; \
	  else \
	    echo "missing Debian packages:$$missing"; \
	    echo "install them as root: apt-get install$$missing"; \
	    exit 1; \
	  fi; \
	fi
endef

check-deps:
	$(call require_packages,$(BUILD_DEPS))

build: check-deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/amortize

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The three programs in PREFIX/bin, their manual pages in PREFIX/share/man/man1.
# cmake --install lists what it put in place in BUILD/install_manifest.txt,
# which the tests' own installs into temporary folders (and make package)
# write again; make install keeps its list as INSTALL_MANIFEST, for
# make uninstall to remove those files again.
INSTALL_MANIFEST ?= $(BUILD)/installed_files.txt
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)
	cmake -E copy $(BUILD)/install_manifest.txt $(INSTALL_MANIFEST)

uninstall:
	cmake -DMANIFEST=$(INSTALL_MANIFEST) -P package/uninstall.cmake

# The Debian packages build/amortize_<version>_amd64.deb (the programs) and
# build/python3-amortize_<version>_amd64.deb (the Python module), from the
# release build.
package: build
	cmake --build $(BUILD) --target package

sanitize: check-deps
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAMORTIZE_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

check-coverage-deps:
	$(call require_packages,$(COVERAGE_DEPS))

# Every test of make test on a build with gcov's counters (unoptimised, in
# COVERAGE_BUILD), then the line and branch coverage of each folder of the
# program (branches of exception throws and unreachable ones left out). The
# objects of sources that are gone are removed first, with their counters'
# notes, or the report would count them as code that never ran. The
# counters' own messages go to COVERAGE_BUILD/gcov-errors.txt, never to the
# standard error the tests compare; the report fails when one of them says
# counts of the build were lost.
coverage: check-deps check-coverage-deps
	cmake -S . -B $(COVERAGE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DAMORTIZE_COVERAGE=ON \
	  -DAMORTIZE_BENCHMARKS=OFF
	cmake --build $(COVERAGE_BUILD) -j $(JOBS)
	ninja -C $(COVERAGE_BUILD) -t cleandead >/dev/null
	find $(COVERAGE_BUILD) -name '*.gcno' | while read -r notes; do \
	  [ -e "$${notes%.gcno}.o" ] || rm -f "$$notes"; done
	find $(COVERAGE_BUILD) -name '*.gcda' -delete
	rm -f $(COVERAGE_BUILD)/gcov-errors.txt
	GCOV_ERROR_FILE=$(abspath $(COVERAGE_BUILD))/gcov-errors.txt \
	  ctest --test-dir $(COVERAGE_BUILD) --output-on-failure -j $(JOBS)
	/usr/bin/python3 tests/coverage_report.py $(COVERAGE_BUILD)

check-fuzz-deps:
	$(call require_packages,$(FUZZ_DEPS))

# Each fuzz target runs FUZZ_SECONDS from its seeds in fuzz/corpus/, all at once.
fuzz: check-fuzz-deps
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAMORTIZE_FUZZ=ON \
	  -DAMORTIZE_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	ctest --test-dir $(FUZZ_BUILD) --output-on-failure -j $(JOBS)

# The long run, for hours (not run by CI): each target FUZZ_LONG_SECONDS, all
# at once, keeping what it finds in build-fuzz/fuzz/corpus/ and the crashes in
# build-fuzz/fuzz/artifacts/.
FUZZ_LONG_SECONDS ?= 14400
fuzz-long:
	$(MAKE) fuzz FUZZ_SECONDS=$(FUZZ_LONG_SECONDS)

# The benchmarks in-process, then the whole program against cat in one
# paired run (BENCH_RUNS of each), then amortize-batch against cat and
# against one amortize process per loan (the best of BATCH_BENCH_ROUNDS),
# then the Python module against amortize-batch and on Dask (the best of
# PYTHON_BENCH_ROUNDS), with the system interpreter and the build's module.
BENCH_RUNS ?= 300
BATCH_BENCH_ROUNDS ?= 3
PYTHON_BENCH_ROUNDS ?= 3
bench: build
	./$(BUILD)/bench/amortize_bench
	/usr/bin/python3 bench/whole_process.py $(BUILD)/amortize $(BENCH_RUNS)
	/usr/bin/python3 bench/batch_bench.py $(BUILD)/amortize $(BUILD)/batch/amortize-batch $(BATCH_BENCH_ROUNDS)
	PYTHONPATH=$(BUILD)/python /usr/bin/python3 bench/python_bench.py $(BUILD)/batch/amortize-batch \
	  $(PYTHON_BENCH_ROUNDS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(COVERAGE_BUILD)
