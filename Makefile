# Thin wrapper around CMake: `make run` renders an example picture, `make test` runs every test,
# `make install PREFIX=DIR` installs the program, its man page, the manual and the examples,
# `make python` builds the Python package's wheel into $(BUILD)/python/,
# `make docs` renders the manual's pictures and pages into docs/manual/html/, `make playground`
# builds the page in web/ (the engine in WebAssembly) and `make playground-serve` serves it.
BUILD        ?= build
BUILD_ASAN   ?= build-asan
BUILD_TSAN   ?= build-tsan
BUILD_BENCH  ?= build-bench
BUILD_FUZZ   ?= build-fuzz
BUILD_WASM   ?= build-wasm
PLAYGROUND_PORT ?= 8000
FUZZ_SECONDS ?= 60
# CI's fuzz run: the same inputs on every machine (a fixed seed, a fixed number of runs) within
# 60 seconds a target on a slow 2-core machine.
FUZZ_CI_RUNS_SCRIPT    ?= 25000
FUZZ_CI_RUNS_BMP       ?= 25000
FUZZ_CI_RUNS_STRUCTURE ?= 6000
FUZZ_CI_RUNS_DRIVER    ?= 12000
FUZZ_TARGETS = script bmp bmp_structure driver
# PNG and JPEG files built from fuzzed fields, markers and scans, through the decoders with the
# program's own budget.
PICTURE_FUZZ_TARGETS = png_structure jpeg_structure
FUZZ_CI_RUNS_PICTURE_STRUCTURE ?= 20000
BUILD_FUZZ_COVERAGE ?= build-fuzz-coverage
FUZZ_CI_RUNS_PICTURE   ?= 200000
EXAMPLE      ?= glow
PREFIX       ?= /usr/local
JOBS         ?= $(shell nproc 2>/dev/null || echo 2)
# A sanitized compile of a vector kernel takes more than 2 GiB: the sanitized builds run no more
# compiles at once than the memory available holds at 3 GiB each (and at least one).
SANITIZE_JOBS ?= $(shell awk -v jobs=$(JOBS) '/MemAvailable/ { n = int($$2 / 3145728); \
	if (n > jobs) n = jobs; if (n < 1) n = 1; print n }' /proc/meminfo 2>/dev/null || echo 1)

.PHONY: all packages configure program build run test python test-sanitize test-tsan bench \
	bench-instructions bench-compare bench-threads install gallery docs playground playground-serve web-modules \
	fuzz-build fuzz fuzz-corpus fuzz-ci fuzz-coverage format-check clean

all: build

packages:
	@tools/install_packages.sh build

configure: packages
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

# The program alone, without the tests.
program: configure
	cmake --build $(BUILD) -j $(JOBS) --target plovane plovane_shared

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Renders examples/$(EXAMPLE).txt in $(BUILD)/pictures/, beside a copy of the script. A conversion
# example (EXAMPLE=convert/tint) runs over a copy of the sample picture examples/convert/sample.bmp.
run: program
	@mkdir -p $(BUILD)/pictures
	@cp examples/$(EXAMPLE).txt $(BUILD)/pictures/
	$(if $(filter convert/%,$(EXAMPLE)),@cp examples/convert/sample.bmp $(BUILD)/pictures/)
	@cd $(BUILD)/pictures && ../plovane $(notdir $(EXAMPLE)).txt \
		$(if $(filter convert/%,$(EXAMPLE)),sample.bmp) < /dev/null
	@echo
	@echo "Picture written to $(BUILD)/pictures/$(notdir $(EXAMPLE)).bmp"

# The Python package: a wheel with the engine linked in (Debian's python3, pybind11 and setuptools;
# pip install $(BUILD)/python/plovane-*.whl).
PYTHON ?= /usr/bin/python3
python: configure
	@tools/install_packages.sh python
	cmake --build $(BUILD) -j $(JOBS) --target plovane_pic
	PLOVANE_PIC_LIBRARY=$(abspath $(BUILD))/libplovane_pic.a $(PYTHON) -m build --no-isolation \
		--wheel --outdir $(BUILD)/python python

test: build web-modules
	@tools/install_packages.sh docs web python
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

test-sanitize: packages
	@tools/install_packages.sh docs
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DPLOVANE_SANITIZE=ON
	cmake --build $(BUILD_ASAN) -j $(SANITIZE_JOBS)
	cd $(BUILD_ASAN) && ctest --output-on-failure --no-tests=error -j $(JOBS)
	$(BUILD_ASAN)/unit_tests --gtest_shuffle --gtest_brief=1
	$(BUILD_ASAN)/e2e_tests --gtest_shuffle --gtest_brief=1

# The row pipeline (the strip ring with its late workers and refused threads), renders side by
# side, the engine and the PNG compressor under ThreadSanitizer, on small pictures: from
# unit_tests and, whole runs at several thread counts, from e2e_tests; and renders that nest,
# interleave as coroutines and move between threads (reentrant_renders).
TSAN_UNIT_TESTS = Library.RendersSideBySide*:Embedding.Cancel*:RowLoop*:RowRing*:Convert*:OutputStage*:StripDiffusion.Lanes*:PixelEngine*:PngDeflate*:PngRowDeflater*
TSAN_E2E_TESTS = RowThreads.Generated*:RowThreads.RunsThatStopEarly*:RowThreads.ACount*:ExamplesAsPng*
test-tsan: packages
	cmake -S . -B $(BUILD_TSAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOVANE_TSAN=ON
	cmake --build $(BUILD_TSAN) -j $(SANITIZE_JOBS)
	TSAN_OPTIONS=halt_on_error=1 $(BUILD_TSAN)/unit_tests --gtest_filter='$(TSAN_UNIT_TESTS)' \
		--gtest_brief=1
	TSAN_OPTIONS=halt_on_error=1 $(BUILD_TSAN)/e2e_tests --gtest_filter='$(TSAN_E2E_TESTS)' \
		--gtest_brief=1
	TSAN_OPTIONS=halt_on_error=1 $(BUILD_TSAN)/reentrant_renders

bench:
	cmake -S . -B $(BUILD_BENCH) -DCMAKE_BUILD_TYPE=Release -DPLOVANE_BENCH=ON
	cmake --build $(BUILD_BENCH) -j $(JOBS) --target plovane_bench
	$(BUILD_BENCH)/plovane_bench

install: program
	cmake --install $(BUILD) --prefix $(PREFIX)

# Renders every example, checks it against its digest and writes the thumbnails of docs/gallery/.
gallery: program
	@tools/install_packages.sh gallery
	tools/gallery.sh $(BUILD)/plovane

# The libFuzzer targets, built by clang with ASan and UBSan; a finding stops the run and fails:
# script (a script through the compiler and a small picture), bmp (a picture file through the
# whole program), bmp_structure (pictures built from choices, converted by the library) and
# driver (the whole program on a script and a picture in every form of a run). New inputs go to
# $(BUILD_FUZZ)/corpus-*, the seeds in fuzz/corpus stay as committed (make fuzz-corpus writes
# them again), and picture (PNG and JPEG through the decoders, seeded by the fixtures of
# tests/fixtures/pictures); png_structure and jpeg_structure build their files from the fuzzed
# bytes (seeds in fuzz/corpus too).
fuzz-build:
	@tools/install_packages.sh ci
	CXX=clang++ cmake -S . -B $(BUILD_FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOVANE_FUZZ=ON
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target $(FUZZ_TARGETS:%=%_fuzzer) picture_fuzzer \
		$(PICTURE_FUZZ_TARGETS:%=%_fuzzer) make_corpus

FUZZ_FLAGS = -max_len=4096 -timeout=10 -rss_limit_mb=2560 -print_final_stats=1

fuzz: fuzz-build
	@for target in $(FUZZ_TARGETS) $(PICTURE_FUZZ_TARGETS); do \
		mkdir -p $(BUILD_FUZZ)/corpus-$$target && \
		$(BUILD_FUZZ)/$${target}_fuzzer $(FUZZ_FLAGS) -max_total_time=$(FUZZ_SECONDS) \
			$(BUILD_FUZZ)/corpus-$$target fuzz/corpus/$$target || exit 1; \
	done
	@mkdir -p $(BUILD_FUZZ)/corpus-picture
	$(BUILD_FUZZ)/picture_fuzzer $(FUZZ_FLAGS) -max_total_time=$(FUZZ_SECONDS) \
		$(BUILD_FUZZ)/corpus-picture tests/fixtures/pictures

fuzz-corpus: fuzz-build
	rm -rf $(FUZZ_TARGETS:%=fuzz/corpus/%)
	$(BUILD_FUZZ)/make_corpus fuzz/corpus

# CI's fuzz run: the same inputs on every machine (a fixed seed, a fixed number of runs) within
# 60 seconds a target on a slow 2-core machine.
fuzz-ci: fuzz-build
	@rm -rf $(FUZZ_TARGETS:%=$(BUILD_FUZZ)/ci-%) $(BUILD_FUZZ)/ci-picture
	@mkdir -p $(FUZZ_TARGETS:%=$(BUILD_FUZZ)/ci-%) $(BUILD_FUZZ)/ci-picture
	$(BUILD_FUZZ)/script_fuzzer $(FUZZ_FLAGS) -seed=1 -runs=$(FUZZ_CI_RUNS_SCRIPT) -max_total_time=60 \
		$(BUILD_FUZZ)/ci-script fuzz/corpus/script
	$(BUILD_FUZZ)/bmp_fuzzer $(FUZZ_FLAGS) -seed=1 -runs=$(FUZZ_CI_RUNS_BMP) -max_total_time=60 \
		$(BUILD_FUZZ)/ci-bmp fuzz/corpus/bmp
	$(BUILD_FUZZ)/bmp_structure_fuzzer $(FUZZ_FLAGS) -seed=1 -runs=$(FUZZ_CI_RUNS_STRUCTURE) \
		-max_total_time=60 $(BUILD_FUZZ)/ci-bmp_structure fuzz/corpus/bmp_structure
	$(BUILD_FUZZ)/driver_fuzzer $(FUZZ_FLAGS) -seed=1 -runs=$(FUZZ_CI_RUNS_DRIVER) -max_total_time=60 \
		$(BUILD_FUZZ)/ci-driver fuzz/corpus/driver
	$(BUILD_FUZZ)/picture_fuzzer $(FUZZ_FLAGS) -seed=1 -runs=$(FUZZ_CI_RUNS_PICTURE) -max_total_time=60 \
		$(BUILD_FUZZ)/ci-picture tests/fixtures/pictures
	@for target in $(PICTURE_FUZZ_TARGETS); do \
		rm -rf $(BUILD_FUZZ)/ci-$$target && mkdir -p $(BUILD_FUZZ)/ci-$$target && \
		$(BUILD_FUZZ)/$${target}_fuzzer $(FUZZ_FLAGS) -seed=1 -runs=$(FUZZ_CI_RUNS_PICTURE_STRUCTURE) \
			-max_total_time=60 $(BUILD_FUZZ)/ci-$$target fuzz/corpus/$$target || exit 1; \
	done

# The line coverage of each file of src/ from replaying the corpora (the committed seeds and what
# make fuzz added in $(BUILD_FUZZ)/corpus-*) through every target once: clang's coverage mapping
# and llvm-cov, without sanitizers.
fuzz-coverage:
	@tools/install_packages.sh ci
	CXX=clang++ cmake -S . -B $(BUILD_FUZZ_COVERAGE) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DPLOVANE_FUZZ=ON -DPLOVANE_FUZZ_COVERAGE=ON
	cmake --build $(BUILD_FUZZ_COVERAGE) -j $(JOBS) --target $(FUZZ_TARGETS:%=%_fuzzer) \
		picture_fuzzer $(PICTURE_FUZZ_TARGETS:%=%_fuzzer)
	tools/fuzz_coverage.sh $(BUILD_FUZZ_COVERAGE) $(BUILD_FUZZ) $(FUZZ_TARGETS) picture \
		$(PICTURE_FUZZ_TARGETS)

# The manual: the program renders every script of docs/manual/scripts/, ImageMagick turns the
# pictures into PNG and pandoc the pages into HTML. PLAYGROUND=URL is the address of the playground
# page that every example opens in (by default web/index.html of this tree, relative to the HTML).
docs: program
	@tools/install_packages.sh docs
	python3 tools/manual.py build --binary $(BUILD)/plovane $(if $(PLAYGROUND),--playground $(PLAYGROUND))

# The playground: the library compiled to WebAssembly by emscripten, the page's editor bundled by
# esbuild and the menu's scripts, all written into web/ (committed, so that a checkout serves as it
# is).
playground: web-modules
	@tools/install_packages.sh web
	JOBS=$(JOBS) tools/build_playground.sh web $(BUILD_WASM)

# web/ on http://127.0.0.1:$(PLAYGROUND_PORT)/ (a worker cannot start from a file:// page);
# PLAYGROUND_ISOLATED=1 sends the headers under which the page renders on several threads.
playground-serve:
	python3 tools/playground_serve.py --port $(PLAYGROUND_PORT) $(if $(PLAYGROUND_ISOLATED),--isolated) web

# The page's npm packages (the editor, esbuild, playwright-core), as the lock file names them.
web-modules:
	@[ -d web/node_modules ] || (cd web && npm ci --no-audit --no-fund)

# Instructions per pixel of whole runs on bench/scenes/ (Valgrind); BENCH_LARGE=1 adds the
# 2560 x 1600 scene.
bench-instructions: program
	@tools/install_packages.sh bench
	@bench/instructions.sh $(BUILD)/plovane

# Whole-process times of plovane and ImageMagick on the three-glow scene, as a Markdown table.
bench-compare: program
	@bench/compare.sh $(BUILD)/plovane $(BASELINE)

bench-threads: program
	@bench/threads.sh $(BUILD)/plovane

# Every C++ file of the repository as the checked-in .clang-format style writes it.
format-check:
	@tools/install_packages.sh ci
	clang-format --dry-run -Werror $$(git ls-files '*.cpp' '*.h' '*.inc')

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_TSAN) $(BUILD_BENCH) $(BUILD_FUZZ) $(BUILD_FUZZ_COVERAGE) \
		$(BUILD_WASM)
