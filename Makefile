# Velquor, on Debian 12: `make run` builds and runs the viewer, `make test`
# builds it and runs every test (under a private Xvfb when there is no display),
# `make sanitize` does the same in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer, `make bench` builds it and prints the frame
# benchmark's tables (bench/frame.sh), `make references` builds it and rewrites
# the rendering test's reference images (tests/gl/references/) from this build.
# Each first installs the Debian packages below that are missing, with apt-get,
# when run as root or with sudo at hand.

PACKAGES := make cmake g++ python3 \
	libgtest-dev libbenchmark-dev \
	libx11-dev libgl1 libgl1-mesa-dri libglx-mesa0 \
	libglfw3 libglfw3-dev libfreeimage3 libfreeimage-dev khronos-api \
	xvfb xauth x11-utils mesa-utils x11-apps imagemagick xdotool

BUILD := build
SANITIZE_BUILD := build-sanitize
# Parallel compile jobs; set another number on the command line (make test JOBS=2).
JOBS := $(shell nproc 2>/dev/null || echo 4)

.PHONY: all deps build run test sanitize bench references clean

all: build

deps:
	@missing=; \
	for package in $(PACKAGES); do \
		dpkg-query -W -f='$${Status}' "$$package" 2>/dev/null | grep -q 'install ok installed' \
			|| missing="$$missing $$package"; \
	done; \
	if [ -n "$$missing" ]; then \
		if [ "$$(id -u)" = 0 ]; then sudo=; \
		elif command -v sudo >/dev/null; then sudo=sudo; \
		else echo "Missing Debian packages:$$missing (install them as root)" >&2; exit 1; fi; \
		echo "Installing:$$missing"; \
		$$sudo env DEBIAN_FRONTEND=noninteractive apt-get update && \
		$$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/bin/velquor

test: build
	cd $(BUILD) && ../tests/with-display.sh ctest --output-on-failure

sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DVELQUOR_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	tests/sanitizer/run.sh $(SANITIZE_BUILD)

bench: build
	bench/frame.sh $(BUILD)

references: build
	cd $(BUILD) && VELQUOR_UPDATE_REFERENCES=1 ../tests/with-display.sh \
		tests/gl_tests --gtest_filter='ReferenceImages.*'

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
