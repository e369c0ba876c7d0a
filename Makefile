# The two commands of a fresh machine:
#   make run    set up, build and run the program
#   make test   set up, build all three presets and run every test
# Everything else here serves those two.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_BUILD = cmake --build build/$(1) -j$(JOBS)

.PHONY: run test setup build native win32 win64 unit e2e asan tour

ifeq ($(OS),Windows_NT)
# On Windows the release build is the program.
run: win32
	build/win32/bin/DiskIntro.exe
else
run: setup win64
	@if [ -n "$$DISPLAY" ] && xdpyinfo >/dev/null 2>&1; then \
	  PATH="/usr/lib/wine:$$PATH" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
	    wine64 build/win64/bin/DiskIntro.exe; \
	else \
	  cmake --preset native >/dev/null && $(call CMAKE_BUILD,native) --target sound-pacer >/dev/null && \
	  bash tests/e2e/tour; \
	fi
endif

test: setup build unit e2e

setup:
	@bash scripts/setup

build: native win32 win64

native:
	cmake --preset native >/dev/null
	$(call CMAKE_BUILD,native)

win32:
	cmake --preset win32 >/dev/null
	$(call CMAKE_BUILD,win32)

win64:
	cmake --preset win64 >/dev/null
	$(call CMAKE_BUILD,win64)

unit: native
	cd build/native && ctest --output-on-failure -j$(JOBS)

e2e: win64
	bash tests/e2e/run

# The unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer
# (with the Windows builds brought up to date, since a test reads their headers).
asan: setup win32 win64
	cmake --preset native-asan >/dev/null
	$(call CMAKE_BUILD,native-asan)
	cd build/native-asan && ctest --output-on-failure -j$(JOBS)
