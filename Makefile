# make run   installs what is missing, builds and starts Brindlet
# make test  installs what is missing, builds and runs every test
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps build run test bench clean

all: build

deps:
	@scripts/install-deps

build: deps
	@scripts/build "$(BUILD_DIR)" "$(JOBS)"

run: build
	@scripts/run "$(BUILD_DIR)"

test: build
	@scripts/test "$(BUILD_DIR)" "$(JOBS)"

bench: build
	@scripts/bench "$(BUILD_DIR)"

clean:
	rm -rf "$(BUILD_DIR)"
