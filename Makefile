# Set-up and everyday commands; see README.md.
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# Developers and CI build with warnings as errors; WERROR=OFF builds as a user's cmake does.
WERROR ?= ON

.PHONY: deps configure build test demo asan clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DDAVUZ_WERROR=$(WERROR) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

demo: build
	$(BUILD_DIR)/apps/davuz demo

asan: deps
	cmake -S . -B $(ASAN_DIR) -G Ninja -DDAVUZ_SANITIZE=ON -DDAVUZ_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -DDAVUZ_WERROR=$(WERROR)
	cmake --build $(ASAN_DIR) -j $(JOBS)
	ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR)
