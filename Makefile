# One word for each thing a developer does; CMake does the real work.
JOBS ?= $(shell nproc)
RELEASE_DIR := build
TEST_DIR := build-test
BENCH_DIR := build-bench

.PHONY: all deps test-deps build run test bench fuzz screenshots translations install uninstall clean

all: build

deps:
	@scripts/install-deps run

test-deps:
	@scripts/install-deps test

build: deps
	@cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTUNEWELL_TESTS=OFF >/dev/null
	@cmake --build $(RELEASE_DIR) -j $(JOBS)

# The program itself says in one line when there is no display to show it on.
run: build
	@$(RELEASE_DIR)/tunewell

# Sanitizers on, every test layer, a short fuzz run; fails on any failure.
test: test-deps
	@cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_COMPILER=clang++ \
	  -DTUNEWELL_SANITIZE=ON -DTUNEWELL_TESTS=ON -DTUNEWELL_FUZZ=ON >/dev/null
	@cmake --build $(TEST_DIR) -j $(JOBS)
	@cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600

bench: test-deps
	@cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTUNEWELL_TESTS=ON -DTUNEWELL_BENCH=ON >/dev/null
	@cmake --build $(BENCH_DIR) -j $(JOBS)
	@for b in $(BENCH_DIR)/bench/bench_*; do \
	  if [ -f "$$b" ] && [ -x "$$b" ]; then \
	    QT_QPA_PLATFORM=offscreen "$$b" --benchmark_repetitions=9 --benchmark_report_aggregates_only=true || exit 1; \
	  fi; done

fuzz: test-deps
	@cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_COMPILER=clang++ \
	  -DTUNEWELL_SANITIZE=ON -DTUNEWELL_TESTS=ON -DTUNEWELL_FUZZ=ON >/dev/null
	@cmake --build $(TEST_DIR) -j $(JOBS)
	@# Each target reads its seeds from fuzz/corpus/<target> and its words from
	@# fuzz/<target>.dict (when there are any), takes inputs up to the length
	@# its build wrote to <target>.max_len, and keeps what it finds (with the
	@# generated seeds) in the build tree; a crash stops make.
	@for f in $(TEST_DIR)/fuzz/fuzz_*; do \
	  [ -f "$$f" ] && [ -x "$$f" ] || continue; n=$$(basename "$$f"); \
	  mkdir -p "$(TEST_DIR)/fuzz/corpus/$$n"; \
	  seeds=; [ -d "fuzz/corpus/$$n" ] && seeds="fuzz/corpus/$$n"; \
	  dict=; [ -f "fuzz/$$n.dict" ] && dict="-dict=fuzz/$$n.dict"; \
	  max_len=$$(cat "$(TEST_DIR)/fuzz/$$n.max_len") || exit 1; \
	  "$$f" -max_total_time=60 -max_len=$$max_len $$dict "$(TEST_DIR)/fuzz/corpus/$$n" $$seeds || exit 1; \
	done

screenshots: test-deps build
	@scripts/screenshots $(RELEASE_DIR)/tunewell docs

# Brings translations/*.ts up to date with src/ and lists what is left to translate.
translations:
	@scripts/update-translations

# Installs what `make build` built, and builds nothing: run as root (sudo make
# install), a build would leave files in build/ that the user's own next
# build cannot write. The lists of what was put in place stay in build/,
# owned by whoever owns build/, for `make uninstall`.
install:
	@[ -f $(RELEASE_DIR)/cmake_install.cmake ] && [ -x $(RELEASE_DIR)/tunewell ] || { echo "Nothing to install: there is no build in $(RELEASE_DIR)/. Run 'make build' as yourself first, then 'sudo make install'." >&2; exit 1; }
	@cmake --install $(RELEASE_DIR)
	@chown --reference=$(RELEASE_DIR) $(RELEASE_DIR)/install_manifest.txt $(RELEASE_DIR)/install_folders.txt

# Removes what the last `make install` put in place (build/install_manifest.txt)
# and the folders it made, once empty; runs the script directly, so nothing is
# built or written in build/.
uninstall:
	@[ -f $(RELEASE_DIR)/install_manifest.txt ] || { echo "Nothing to uninstall: $(RELEASE_DIR)/install_manifest.txt is missing (make install writes it)." >&2; exit 1; }
	@cmake -DMANIFEST=$(RELEASE_DIR)/install_manifest.txt -DFOLDERS=$(RELEASE_DIR)/install_folders.txt \
	  -DDOCDIR=$$(sed -n 's/^CMAKE_INSTALL_DOCDIR:PATH=//p' $(RELEASE_DIR)/CMakeCache.txt) -P cmake/uninstall.cmake

clean:
	rm -rf $(RELEASE_DIR) $(TEST_DIR) $(BENCH_DIR)
