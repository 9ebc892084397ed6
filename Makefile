# Two set-up commands: `make run` and `make test`. Every target installs what is missing first.
SHELL := /bin/bash
BUILD_DIR ?= build
CMAKE_FLAGS ?=
FRONTEND := frontend

# Debian packages the project needs (checked before installing).
DEB_PACKAGES := build-essential cmake pkg-config nlohmann-json3-dev libbrotli-dev libgtest-dev \
  libwebkit2gtk-4.1-dev libpoppler-glib-dev webkit2gtk-driver xvfb xauth x11-utils imagemagick chromium chromium-driver curl wrk poppler-utils python3-cryptography \
  dpkg-dev lintian desktop-file-utils appstream librsvg2-bin zbar-tools libssl-dev openssl python3 strace \
  libsecret-1-dev gnome-keyring dbus dbus-daemon

.PHONY: all deps deps-system deps-node frontend build run test test-host test-front test-e2e test-paquet package bench fuzz clean \
  windows test-windows

all: build

deps: deps-system deps-node

deps-system:
	@./scripts/installer-paquets.sh $(DEB_PACKAGES)

deps-node: $(FRONTEND)/node_modules/.package-lock.json
	@ln -sfn ../$(FRONTEND)/node_modules tests/node_modules

$(FRONTEND)/node_modules/.package-lock.json: $(FRONTEND)/package-lock.json
	cd $(FRONTEND) && npm ci --no-audit --no-fund --ignore-scripts
	@touch $@

frontend: deps
	cd $(FRONTEND) && npm run build

# The test build (automation on) also trusts throwaway update-signing keys made on this machine and
# kept in $(BUILD_DIR), never committed; `make package` builds the front end without them.
build: export VITE_OKAVIX_CLES_MAJ_ESSAI = $(shell node scripts/cles-maj-essai.mjs $(BUILD_DIR))
# ... and lets the end-to-end harness read the owner's rows through the page's data key.
build: export VITE_OKAVIX_LECTURE_ESSAI = 1
build: frontend
	cmake -S . -B $(BUILD_DIR) -DOKAVIX_AUTOMATION=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j$$(nproc)

run: build
	./$(BUILD_DIR)/okavix

test: build
	$(MAKE) --no-print-directory test-host test-front test-e2e test-paquet test-windows

test-host:
	cd $(BUILD_DIR) && ctest --output-on-failure -j$$(nproc)

test-front:
	cd $(FRONTEND) && npx vitest run

test-e2e:
	cd $(FRONTEND) && npx vitest run --config ../tests/e2e/vitest.config.ts

# The Windows program cross-built with MinGW-w64: the host core, okavix.exe over WebView2 and its
# setup program; the tests run under Wine in prefixes of their own. The Brotli decoder is built from Debian's source package
# (scripts/source-brotli.sh: apt-get source with apt settings of its own, dpkg-source); the asset
# packer runs on this machine (g++, libbrotli-dev).
WINDOWS_DIR ?= build-windows
WINDOWS_PACKAGES := cmake googletest nlohmann-json3-dev python3 g++-mingw-w64-x86-64-posix wine64 wine \
  g++ libbrotli-dev dpkg-dev nsis icoutils python3-pefile python3-cryptography openssl
# The window's WebView2 SDK comes from NuGet through the machine's dotnet client
# (scripts/sdk-webview2.sh, digest checked); the setup program is made with NSIS.
windows:
	@./scripts/installer-paquets.sh $(WINDOWS_PACKAGES)
	@command -v dotnet >/dev/null 2>&1 || { echo "make windows: le client dotnet (NuGet) est nécessaire pour le SDK WebView2" >&2; exit 1; }
	cmake -S . -B $(WINDOWS_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release
	cmake --build $(WINDOWS_DIR) -j$$(nproc)

test-windows: windows
	./scripts/tester-windows.sh $(WINDOWS_DIR)

# The Debian package of a release build (automation off), left in $(PAQUET_DIR)/. GCC 12 reports a
# false -Wrestrict in std::string's operator+ at -O3, hence that one warning kept as a warning.
PAQUET_DIR ?= build-paquet
package: frontend
	cmake -S . -B $(PAQUET_DIR) -DCMAKE_BUILD_TYPE=Release -DOKAVIX_AUTOMATION=OFF -DOKAVIX_TESTS=OFF \
	  -DCMAKE_CXX_FLAGS=-Wno-error=restrict
	cmake --build $(PAQUET_DIR) -j$$(nproc) --target okavix
	./scripts/construire-paquet.sh $(PAQUET_DIR)

# Installs the package on this machine, upgrades it and removes it (needs root or sudo; uses build/okavix too).
test-paquet: package
	cd $(FRONTEND) && OKAVIX_PAQUET_DIR=../$(PAQUET_DIR) npx vitest run --config ../tests/paquet/vitest.config.ts

bench: build
	@./scripts/bench.sh

# Fuzzing of the collaboration server with libFuzzer (clang from Debian): the request reader with the
# router and API, then the JSON body reader, each for FUZZ_SECONDS. No front-end build needed.
FUZZ_DIR ?= $(BUILD_DIR)/fuzz
FUZZ_SECONDS ?= 600
FUZZ_CIBLES := requete corps
fuzz:
	@command -v clang++ >/dev/null 2>&1 || ./scripts/installer-paquets.sh clang
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++ -DOKAVIX_FUZZ=ON -DOKAVIX_WITH_WINDOW=OFF -DOKAVIX_TESTS=OFF
	cmake --build $(FUZZ_DIR) -j$$(nproc) --target $(addprefix okavix-fuzz-,$(FUZZ_CIBLES))
	mkdir -p $(FUZZ_DIR)/trouvailles
	set -e; for c in $(FUZZ_CIBLES); do \
	  mkdir -p $(FUZZ_DIR)/corpus-$$c; \
	  ./$(FUZZ_DIR)/okavix-fuzz-$$c -max_total_time=$(FUZZ_SECONDS) -max_len=80000 -timeout=10 \
	    -artifact_prefix=$(FUZZ_DIR)/trouvailles/$$c- $(FUZZ_DIR)/corpus-$$c tests/fuzz/graines-$$c; \
	done

clean:
	rm -rf $(BUILD_DIR) dist
