# The two commands of the README, and a few more for developers.
#   make run    install what playing needs (scripts/install-deps.sh play), build (release)
#               the program and its content (capture too where there is no display), play
#   make test   install everything the suite needs, build, run the whole suite (normal and
#               sanitizer builds, the Windows suite, the web suite, then a short fuzz run of
#               the file readers)
#   make fuzz   the file readers' fuzz targets, FUZZ_TIME seconds each (default 60)
#   make video  the whole demo with its music as build/talvenhold.mp4 (installs ffmpeg)
#   make sheet  the contact sheet docs/contact-sheet.png
#   make bench  frame times per segment through GL 1.x and through the ES 2.0 layer, compared
#               (build/bench.json), then the microbenchmarks
#   make golden renew the golden frames (tests/golden/) after a deliberate change to the picture
#   make package    the Debian packages build/talvenhold_<version>_amd64.deb and talvenhold-tools_...
#   make release    build/release/: the packages, the Linux tarball, the MP4, the Windows zip,
#                   the web build's zip, SHA256SUMS
#   make web    build-web/talvenhold-web/: the show as a web page (index.html, page.js and,
#               gzipped, talvenhold.js, talvenhold.wasm, talvenhold.data), for any static host;
#               WEB_URL=https://... names the page's address for its link preview
#   make serve  serves that folder on http://127.0.0.1:8000/ (WEB_PORT) to open in a browser
#   make windows    build-windows/talvenhold-windows-x64.zip, cross-compiled with mingw-w64
#   make test-windows   the Windows suite under Wine on a private X server (part of make test)
#   make web-bench  the frame-time bench natively and in headless Chromium side by side
#   make web-test   the web build's suite: the portable tests compiled by emscripten and run
#                   under node, and the page's tests in headless Chromium, Firefox and WebKit
#                   (part of make test)
JOBS ?= 2
BUILD := build
ASAN_BUILD := build-asan
CTEST := ctest --output-on-failure -j $(JOBS)
export LSAN_OPTIONS := suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0
# Leak checking is off: the leak checker of this compiler's runtime walks
# every thread's dynamic TLS at exit and crashes ("Tracer caught signal 11")
# on an entry the GL and audio libraries leave behind in the main thread, in
# whichever test programs happen to load them so. Addresses and undefined
# behaviour are still checked in every test.
export ASAN_OPTIONS := detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS := print_stacktrace=1:halt_on_error=1

# Every build in $(BUILD) holds this lock: the suite's targets share that tree
# (the native build, and the content the Windows and web builds take from
# it), and `make -j` would otherwise run their builds in it at once.
IN_BUILD = mkdir -p $(BUILD) && flock $(BUILD)/.make-lock

WIN_BUILD := build-windows
WIN_TOOLCHAIN := cmake/mingw-w64-x86_64.cmake

WEB_BUILD := build-web
WEB_TOOLCHAIN := cmake/emscripten.cmake

FUZZ_BUILD ?= build-fuzz
FUZZ_TARGETS := 3ds lwo scene bitmap
FUZZ_TIME ?= 60
FUZZ_SMOKE_TIME ?= 20

# What playing needs: the program and its content (the content tool comes with it).
PLAY_TARGETS := talvenhold content

.PHONY: deps deps-play deps-windows deps-package deps-web shared-content web-configure web-test web-bench web web-zip serve configure configure-play build run test test-normal test-asan fuzz fuzz-smoke fuzz-build fuzz-run \
        video sheet bench golden package release windows windows-configure test-windows

# Package sets (scripts/install-deps.sh says what each holds): playing needs
# only the first; the suite, the Windows build and the packages need more.
deps:
	@bash scripts/install-deps.sh test
deps-play:
	@bash scripts/install-deps.sh play
deps-windows:
	@bash scripts/install-deps.sh windows
deps-package:
	@bash scripts/install-deps.sh package
deps-web:
	@bash scripts/install-deps.sh web

# The one build folder, with the suite (configure) or without it
# (configure-play: the program, its content and the tools, none of the test
# libraries). Switching between the two builds nothing again.
configure: deps
	$(IN_BUILD) cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DTALV_TESTS=ON

configure-play: deps-play
	$(IN_BUILD) cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DTALV_TESTS=OFF

build: configure
	$(IN_BUILD) cmake --build $(BUILD) -j $(JOBS)

# With no X11 or Wayland session there is nothing to play on: the demo is
# rendered to a video file instead (unless SDL_VIDEODRIVER names a driver to
# play on, e.g. offscreen for a headless run of the program itself).
run: configure-play
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ] && [ -z "$$SDL_VIDEODRIVER" ]; then \
	  echo "talvenhold: no display here (no X11 or Wayland session); rendering $(BUILD)/talvenhold.mp4 instead."; \
	  $(MAKE) --no-print-directory video; \
	else \
	  ($(IN_BUILD) cmake --build $(BUILD) -j $(JOBS) --target $(PLAY_TARGETS)) && cd $(BUILD)/bin && ./talvenhold; \
	fi

video: configure-play
	@bash scripts/install-deps.sh ffmpeg
	$(IN_BUILD) cmake --build $(BUILD) -j $(JOBS) --target capture content
	$(BUILD)/bin/capture --video $(BUILD)/talvenhold.mp4

sheet: build
	@mkdir -p docs
	$(BUILD)/bin/capture --sheet docs/contact-sheet.png

package: deps-package configure-play
	$(IN_BUILD) cmake --build $(BUILD) -j $(JOBS)
	$(IN_BUILD) sh -c 'cd $(BUILD) && cpack'

release: package video windows web-zip
	@bash scripts/release.sh $(BUILD)

golden: build
	cd $(BUILD) && TALV_GOLDEN_UPDATE=1 bin/talv_capture_tests --gtest_filter='GoldenFrames.TheShowLooks*'

bench: build
	$(BUILD)/bin/capture --bench --gl both --json $(BUILD)/bench.json
	@set -e; for b in $(BUILD)/bin/*_bench; do \
	  [ -x "$$b" ] || continue; echo "== $$(basename $$b)"; "$$b"; \
	done

test: deps test-normal test-asan test-windows web-test fuzz-smoke

test-normal: build
	cd $(BUILD) && $(CTEST)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DTALV_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && $(CTEST)

# The content of the Linux build that the Windows and web builds take as it
# is (the content tool is Linux-only): built once per make run, in the lock.
shared-content:
	@$(IN_BUILD) sh -c '[ -f $(BUILD)/CMakeCache.txt ] || \
	  cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DTALV_TESTS=OFF'
	$(IN_BUILD) cmake --build $(BUILD) -j $(JOBS) --target content

# The Windows build, cross-compiled here; its content is the Linux build's
# (the content tool is Linux-only), the same files byte for byte.
windows-configure: deps-windows shared-content
	cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(WIN_TOOLCHAIN) -DCMAKE_BUILD_TYPE=Release \
	  -DTALV_CONTENT_FROM=$(CURDIR)/$(BUILD)/bin

windows: windows-configure
	cmake --build $(WIN_BUILD) -j $(JOBS) --target windows_zip
	@echo "windows: $(WIN_BUILD)/talvenhold-windows-x64.zip"

# The Windows suite runs under Wine (ctest's emulator, scripts/wine-run.sh,
# with a Wine prefix inside the build folder) on an X server of its own for
# GL and a sound server of its own whose output is a null sink.
test-windows: deps windows-configure
	cmake --build $(WIN_BUILD) -j $(JOBS)
	cd $(WIN_BUILD) && ../scripts/with-null-sound.sh \
	  xvfb-run -a -s "-screen 0 1024x768x24" $(CTEST)

# The web build, compiled here by emscripten; its content is the Linux
# build's, as the Windows build's is. Its suite: the portable tests under
# node, the page's tests in headless Chromium and, headed on private X
# servers, in Firefox and WebKit. capture (of the Linux build too) makes the
# page's still at build time.
web-configure: deps-web shared-content
	$(IN_BUILD) cmake --build $(BUILD) -j $(JOBS) --target capture
	cmake -S . -B $(WEB_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(WEB_TOOLCHAIN) -DCMAKE_BUILD_TYPE=Release \
	  -DTALV_CONTENT_FROM=$(CURDIR)/$(BUILD)/bin -DTALV_WEB_URL="$(WEB_URL)"

# The show as a web page: the program compiled by emscripten, its page and
# its content packed beside it.
web: web-configure
	cmake --build $(WEB_BUILD) -j $(JOBS) --target talvenhold web_page
	@echo "web: $(WEB_BUILD)/talvenhold-web/ (make serve to open it here)"

web-zip: web
	cmake --build $(WEB_BUILD) -j $(JOBS) --target web_zip

# A page may not load its module from a file:// address: it is served, by
# scripts/web/serve.js (a plain static server on the loopback address).
WEB_PORT ?= 8000
serve: web
	node scripts/web/serve.js $(WEB_BUILD)/talvenhold-web $(WEB_PORT)

web-test: web-configure
	cmake --build $(WEB_BUILD) -j $(JOBS)
	cd $(WEB_BUILD) && $(CTEST)

# The frame-time bench natively (capture --bench, es2 and gl1) and in headless
# Chromium (the same bench on its own test page), the show's presented frames
# per second paced by the browser, its first frame after Start and the page's
# sizes, in one run of some minutes (scripts/web/bench.js); the figures also in
# build/web-bench.json. Not part of make bench: it needs the web build.
web-bench: web-configure
	$(IN_BUILD) cmake --build $(BUILD) -j $(JOBS) --target capture content
	cmake --build $(WEB_BUILD) -j $(JOBS) --target talvenhold web_page talv_web_bench
	node scripts/web/bench.js --capture $(BUILD)/bin/capture --bench-site $(WEB_BUILD)/bench-web \
	  --show-site $(WEB_BUILD)/talvenhold-web --content $(BUILD)/bin --json $(BUILD)/web-bench.json

# libFuzzer (clang, ASan, UBSan) on the 3DS reader, the LWOB reader and the
# scene loader. Seeds come from the tests' fixture writers; new inputs collect
# in $(FUZZ_BUILD)/corpus, findings in $(FUZZ_BUILD)/artifacts, each target's
# chatter in $(FUZZ_BUILD)/fuzz_<target>.log.
fuzz-build: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DTALV_FUZZ=ON -DTALV_TESTS=OFF \
	  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1"
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS)) fuzz_seeds

fuzz: fuzz-build
	@$(MAKE) --no-print-directory fuzz-run RUN_TIME=$(FUZZ_TIME)

fuzz-smoke: fuzz-build
	@$(MAKE) --no-print-directory fuzz-run RUN_TIME=$(FUZZ_SMOKE_TIME)

fuzz-run:
	@$(FUZZ_BUILD)/bin/fuzz_seeds $(FUZZ_BUILD)/seeds
	@set -e; for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t $(FUZZ_BUILD)/artifacts; \
	  echo "fuzz_$$t: $(RUN_TIME) s"; \
	  if ! $(FUZZ_BUILD)/bin/fuzz_$$t $(FUZZ_BUILD)/corpus/$$t $(FUZZ_BUILD)/seeds/$$t \
	      -max_total_time=$(RUN_TIME) -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
	      -artifact_prefix=$(FUZZ_BUILD)/artifacts/fuzz_$$t- >$(FUZZ_BUILD)/fuzz_$$t.log 2>&1; then \
	    tail -n 60 $(FUZZ_BUILD)/fuzz_$$t.log; echo "fuzz_$$t: FAILED (input in $(FUZZ_BUILD)/artifacts)"; exit 1; \
	  fi; \
	  grep -E '^#[0-9]+[[:space:]]+DONE' $(FUZZ_BUILD)/fuzz_$$t.log || true; \
	done
