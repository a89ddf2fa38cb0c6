# The two commands of the README, and a few more for developers.
#   make run    install dependencies, build (release), generate the content, play the demo
#   make test   install dependencies, build, run the whole suite (normal and sanitizer builds)
JOBS ?= 2
BUILD := build
ASAN_BUILD := build-asan
CTEST := ctest --output-on-failure -j $(JOBS)
export LSAN_OPTIONS := suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0
export ASAN_OPTIONS := detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS := print_stacktrace=1:halt_on_error=1

.PHONY: deps build run test test-normal test-asan

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -x $(BUILD)/bin/talvenhold ]; then \
	  cd $(BUILD)/bin && ./talvenhold; \
	else \
	  echo "talvenhold: the demo program is not written yet; what exists is the library and its tests (make test)."; \
	fi

test: deps test-normal test-asan

test-normal: build
	cd $(BUILD) && $(CTEST)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DTALV_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && $(CTEST)
