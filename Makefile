# The two commands of the README: `make run` and `make test`.
JOBS ?= $(shell nproc)
BUILD := build
ASAN := build-asan

.PHONY: run test bench deps build build-asan fuzz fuzz-run monkey install clean
PREFIX ?= /usr/local

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)

configure-asan = cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF >/dev/null

build-asan: deps
	@$(configure-asan)
	@cmake --build $(ASAN) -j$(JOBS)

run: build
	./$(BUILD)/velmora

test: build build-asan
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j$(JOBS)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

bench: build
	@scripts/run-benchmarks $(BUILD)

fuzz: deps
	@cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVELMORA_FUZZ=ON -DVELMORA_BENCH=OFF >/dev/null
	@cmake --build build-fuzz -j$(JOBS)

# Fuzzing: every target for SECONDS seconds, FUZZ_JOBS at a time.
SECONDS ?= 60
FUZZ_JOBS ?= 1
fuzz-run: fuzz
	@scripts/fuzz-run build-fuzz $(SECONDS) $(FUZZ_JOBS)

# The monkey on the ASan/UBSan build: SEEDS random scripts of EVENTS events from
# FIRST_SEED, MONKEY_JOBS at a time.
SEEDS ?= 100
EVENTS ?= 1000
FIRST_SEED ?= 1
MONKEY_JOBS ?= 1
monkey: deps
	@$(configure-asan)
	@cmake --build $(ASAN) -j$(JOBS) --target velmora velmora-monkey
	./$(ASAN)/tools/monkey/velmora-monkey --exe $(ASAN)/velmora --seeds $(SEEDS) --events $(EVENTS) \
	  --first-seed $(FIRST_SEED) --jobs $(MONKEY_JOBS)

clean:
	rm -rf $(BUILD) $(ASAN) build-fuzz
