#!/usr/bin/env bash
# Builds libpng and libzip from Debian's sources, instrumented like the fuzz
# targets, into PREFIX (static libraries only), so the fuzzers see the
# branches of the decoders they drive. Used by fuzz/run.sh; the fuzz build
# only, never the program.
# Usage: bash fuzz/build_deps.sh PREFIX
set -euo pipefail
prefix=${1:?usage: build_deps.sh PREFIX}
mkdir -p "$prefix/src"
prefix=$(cd "$prefix" && pwd)
src=$prefix/src
cd "$src"

fetch() {
  apt-get source --download-only libpng1.6 libzip >/dev/null 2>&1
}
if ! ls libpng1.6_*.dsc libzip_*.dsc >/dev/null 2>&1; then
  if ! fetch; then
    # Debian's source packages are served beside the binary ones; the image
    # lists only the latter.
    list=/etc/apt/sources.list.d/nocturne-fuzz-src.sources
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' >"$list"
    apt-get update -o Dir::Etc::sourcelist="$list" -o Dir::Etc::sourceparts=- -o APT::Get::List-Cleanup=0 >/dev/null
    fetch
  fi
fi
rm -rf png zip
dpkg-source --no-check -x libpng1.6_*.dsc png >/dev/null
dpkg-source --no-check -x libzip_*.dsc zip >/dev/null

flags="-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined"
common=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_C_FLAGS="$flags"
        -DCMAKE_INSTALL_PREFIX="$prefix/prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON)
cmake -S png -B png/build "${common[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON >/dev/null
ninja -C png/build install >/dev/null
# Only zlib behind it, as the saver's archives need: no other compression or crypto.
cmake -S zip -B zip/build "${common[@]}" -DBUILD_SHARED_LIBS=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF \
  -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
  -DENABLE_OPENSSL=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF \
  -DENABLE_WINDOWS_CRYPTO=OFF >/dev/null
ninja -C zip/build install >/dev/null
touch "$prefix/.built"
