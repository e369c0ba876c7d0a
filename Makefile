# The two commands of a fresh machine:
#   make run    set up, build and run the program
#   make test   set up, build every preset and run every test
# Everything else here serves those two; `make help` lists the targets.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
VERSION := $(shell sed -n 's/^project.DiskIntro VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
DIST_NAME := DiskIntro-$(VERSION)

# $(call build,PRESET[,TARGETS]): configure PRESET and build it (only TARGETS when given).
build_preset = cmake --preset $(1) >/dev/null && cmake --build build/$(1) -j$(JOBS) $(if $(2),--target $(2))

# The native tool that paces and records the program's sound in the headless tour.
PACER := sound-pacer

# One step at a time, in the order written: each build already uses $(JOBS) cores.
.NOTPARALLEL:
# The builds' own makes run below this one: keep their logs free of directory lines.
MAKEFLAGS += --no-print-directory
.PHONY: help run run-windows test setup build native win32 win64 fuzz-build unit asan tsan fuzz e2e dist clean \
	web serve-web web-test

help: ## list the targets
	@awk -F':.*## ' '/^[a-z0-9-]+:.*## / { printf "  make %-11s %s\n", $$1, $$2 }' $(firstword $(MAKEFILE_LIST))

ifeq ($(OS),Windows_NT)
# On Windows the release build is the program.
run:
	$(call build_preset,win32,DiskIntro)
	build/win32/bin/DiskIntro.exe
else
run: ## install what running needs (scripts/setup run), build the native program, run it on the current display; without a display a scripted tour into out/ (on Windows: the win32 program)
	@bash scripts/setup run
	$(call build_preset,native-tools,diskintro)
	@if [ -n "$$DISPLAY" ] && xdpyinfo >/dev/null 2>&1; then \
	  build/native-tools/bin/diskintro; \
	else \
	  $(call build_preset,native-tools,$(PACER)) >/dev/null && \
	  E2E_NATIVE=1 E2E_NATIVE_EXE="$(CURDIR)/build/native-tools/bin/diskintro" \
	    E2E_TOOLS="$(CURDIR)/build/native-tools/bin" bash tests/e2e/tour; \
	fi

run-windows: ## the same with the win64 program under wine64 (scripts/setup run-windows)
	@bash scripts/setup run-windows
	$(call build_preset,win64,DiskIntro prefix_check)
	@if [ -n "$$DISPLAY" ] && xdpyinfo >/dev/null 2>&1; then \
	  PATH="/usr/lib/wine:$$PATH" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
	    wine64 build/win64/bin/DiskIntro.exe; \
	else \
	  $(call build_preset,native-tools,$(PACER)) >/dev/null && \
	  E2E_TOOLS="$(CURDIR)/build/native-tools/bin" bash tests/e2e/tour; \
	fi
endif

# Builds first, so that a compile error in any preset shows before the long runs; then
# the quick unit tests, the sanitizer builds and their runs, the fuzzers, the Wine cases.
test: setup native win64 win32 fuzz-build web unit asan tsan fuzz web-test e2e ## set up, build every preset, run every test: unit, ASan/UBSan, TSan, fuzzers, browser, end to end

setup: ## install every package that the builds and tests need (scripts/setup)
	@bash scripts/setup

build: setup native win32 win64 fuzz-build ## build every preset: native, win32, win64, fuzz, native-asan
	$(call build_preset,native-asan)

native: ## build the native preset: core, unit tests, tools, benchmarks
	$(call build_preset,native)

win32: ## build the win32 preset (PE32 program and its Wine test programs)
	$(call build_preset,win32)

win64: ## build the win64 preset (PE32+ program and its Wine test programs)
	$(call build_preset,win64)

fuzz-build: ## build the libFuzzer targets (fuzz preset, clang) into build/fuzz/bin
	$(call build_preset,fuzz)

# The PE header tests read the win32 and win64 executables when they are built (make test
# builds them first) and skip when they are not.
unit: native ## run the unit tests (ctest --preset native)
	ctest --preset native -j$(JOBS)

asan: setup ## build the native-asan preset and run the unit tests under ASan and UBSan
	$(call build_preset,native-asan)
	ctest --preset native-asan -j$(JOBS)

tsan: setup ## build the native-tsan preset (clang) and run the tests that start threads under ThreadSanitizer
	cmake --preset native-tsan >/dev/null && cmake --build --preset native-tsan -j$(JOBS)
	ctest --preset native-tsan -j$(JOBS)

fuzz: setup ## run every fuzz target for FUZZ_SECONDS (default 60) each (scripts/fuzz)
	JOBS=$(JOBS) bash scripts/fuzz $(FUZZ_SECONDS)

e2e: win64 native ## run the end-to-end cases: under wine64, and the native program's (tests/e2e/run)
	bash tests/e2e/run

# Debian's Emscripten runs its optimizer with a node that does not look in /usr/share/nodejs.
web: export NODE_PATH := /usr/share/nodejs
web: setup ## build the browser version (web preset, Emscripten): build/web/index.html, player.html and their scripts, diskintro.wasm
	$(call build_preset,web)
	@printf 'build/web: %s bytes gzipped\n' \
	  $$(cat build/web/*.html build/web/*.js build/web/*.wasm | gzip -9 | wc -c)

WEB_PORT ?= 8000
serve-web: web ## serve build/web on 127.0.0.1 (python3 -m http.server, WEB_PORT=8000)
	@echo "Watch in your browser: http://127.0.0.1:$(WEB_PORT)/"
	cd build/web && python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

web-test: web ## run the browser cases: build/web in headless Chromium and Firefox ESR (tests/web/run.mjs)
	$(call build_preset,native-tools,frames sndh)
	node tests/web/run.mjs

# The release's time: the last commit's, for every file time and the PE timestamps, so
# that any clone of the same commit gives the same zip, byte for byte.
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null || echo 0)
export SOURCE_DATE_EPOCH

# The library's own version, from the header that publishes it.
SNDH_VERSION := $(shell sed -n 's/^\#define SNDH_VERSION_[A-Z]* \([0-9]*\)$$/\1/p' replay/include/sndh/sndh.h | paste -sd.)
SNDH_DIST_NAME := sndh-$(SNDH_VERSION)-windows

# $(call dist_zip,FOLDER): zips build/dist/FOLDER as dist/FOLDER.zip, the same bytes from
# any clone: fixed modes, the release's time on every entry, names sorted; prints its SHA-256.
dist_zip = find build/dist/$(1) -type d -exec chmod 755 {} + && \
	find build/dist/$(1) -type f -exec chmod 644 {} + && \
	find build/dist/$(1) -exec touch -h -d @$(SOURCE_DATE_EPOCH) {} + && \
	rm -f dist/$(1).zip && \
	(cd build/dist && find $(1) | LC_ALL=C sort | TZ=UTC zip -q -X -D -@ ../../dist/$(1).zip) && \
	(cd dist && sha256sum $(1).zip)

# The sndh zip's README is the README's sndh section, from its heading up to the next.
dist: setup ## build dist/DiskIntro-<version>.zip (both packed executables, README.md, LICENSE) and dist/sndh-<version>-windows.zip (sndh.exe and libsndh for both machines, the README's sndh section), print their SHA-256
	$(call build_preset,win32,DiskIntro_packed sndh)
	$(call build_preset,win64,DiskIntro_packed sndh)
	rm -rf build/dist && mkdir -p build/dist/$(DIST_NAME) dist
	cp build/win32/bin/DiskIntro-packed.exe build/dist/$(DIST_NAME)/DiskIntro-win32.exe
	cp build/win64/bin/DiskIntro-packed.exe build/dist/$(DIST_NAME)/DiskIntro-win64.exe
	cp README.md LICENSE build/dist/$(DIST_NAME)/
	@$(call dist_zip,$(DIST_NAME))
	mkdir -p build/dist/$(SNDH_DIST_NAME)/include/sndh
	for machine in win32 win64; do \
	  mkdir -p build/dist/$(SNDH_DIST_NAME)/$$machine && \
	  cp build/$$machine/bin/sndh.exe build/$$machine/bin/libsndh.dll \
	    build/$$machine/bin/libsndh.dll.a build/dist/$(SNDH_DIST_NAME)/$$machine/ || exit 1; \
	done
	cp replay/include/sndh/sndh.h build/dist/$(SNDH_DIST_NAME)/include/sndh/
	cp LICENSE build/dist/$(SNDH_DIST_NAME)/
	sed -n '/^## For chip-music fans/,/^## /{/^## [^F]/!p}' README.md >build/dist/$(SNDH_DIST_NAME)/README.md
	@$(call dist_zip,$(SNDH_DIST_NAME))

clean: ## remove build/, out/ and dist/
	rm -rf build out dist
