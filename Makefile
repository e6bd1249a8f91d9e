# Set-up and everyday commands; see README.md.
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# Developers and CI build with warnings as errors; WERROR=OFF builds as a user's cmake does.
WERROR ?= ON

SERVE_DIR ?= $(BUILD_DIR)/serve
LISTEN ?= 127.0.0.1:8080

.PHONY: deps configure build test demo serve asan clean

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

# davuzd on a demo ledger of its own, with a random administrator token kept in SERVE_DIR/token.
serve: build
	@mkdir -p $(SERVE_DIR)
	@test -f $(SERVE_DIR)/ledger.db || $(BUILD_DIR)/apps/davuz init $(SERVE_DIR)/ledger.db --demo
	@test -s $(SERVE_DIR)/token || (umask 077; head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n' > $(SERVE_DIR)/token)
	@printf '{"users": [{"token_sha256": "%s", "user": "administrator", "lang": "en", "trusted": true}]}\n' \
	  "$$($(BUILD_DIR)/apps/davuzd/davuzd hash-token < $(SERVE_DIR)/token)" > $(SERVE_DIR)/users.json
	@echo "davuzd: the token is in $(SERVE_DIR)/token; the workbench is at http://$(LISTEN)/"
	$(BUILD_DIR)/apps/davuzd/davuzd --ledger $(SERVE_DIR)/ledger.db --users $(SERVE_DIR)/users.json --listen $(LISTEN)

asan: deps
	cmake -S . -B $(ASAN_DIR) -G Ninja -DDAVUZ_SANITIZE=ON -DDAVUZ_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -DDAVUZ_WERROR=$(WERROR) $(CMAKE_FLAGS)
	cmake --build $(ASAN_DIR) -j $(JOBS)
	ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR)
