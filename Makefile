# make run   installs what is missing, builds and starts Brindlet
# make test  installs what is missing, builds and runs every test
# make sanitize  builds with the address and undefined-behaviour sanitizers and runs every test
BUILD_DIR ?= build
SANITIZE_BUILD_DIR ?= build-sanitize
JOBS ?= $(shell nproc)

.PHONY: all deps build run test sanitize bench clean

all: build

deps:
	@scripts/install-deps

build: deps
	@scripts/build "$(BUILD_DIR)" "$(JOBS)"

run: build
	@scripts/run "$(BUILD_DIR)"

test: build
	@scripts/test "$(BUILD_DIR)" "$(JOBS)"

sanitize: deps
	@scripts/sanitize "$(SANITIZE_BUILD_DIR)" "$(JOBS)"

bench: build
	@scripts/bench "$(BUILD_DIR)"

clean:
	rm -rf "$(BUILD_DIR)"
