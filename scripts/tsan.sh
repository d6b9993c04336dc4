#!/usr/bin/env bash
# Builds the threaded parts of the program with ThreadSanitizer (build/tsan)
# and runs their tests; any race report fails the run.
#
# oneTBB runs the develop pipeline's rows; a oneTBB that ThreadSanitizer
# cannot see through would report every hand-over between its threads. So the
# installed version's Debian source is built once with ThreadSanitizer too
# (build/tsan-deps) and used in its place.
#
# Usage: scripts/tsan.sh [ctest arguments ...]   e.g. scripts/tsan.sh -R doc_jobs_
# LF_TSAN_JOBS sets the build and test jobs (default: all processors).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=${LF_TSAN_JOBS:-$(nproc)}

deps="$root/build/tsan-deps"
tbb_version=$(dpkg-query -W -f='${Version}' libtbb-dev)
tbb_prefix="$deps/onetbb-$tbb_version"
if [[ ! -f "$tbb_prefix/done" ]]; then
  echo "tsan: building oneTBB $tbb_version with ThreadSanitizer"
  rm -rf "$deps"
  # A private apt state with the source entries of the machine's own archive.
  apt="$deps/apt"
  mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial" "$deps/source"
  for file in /etc/apt/sources.list.d/*.sources; do
    if [[ -f $file ]]; then sed 's/^Types:.*/Types: deb-src/' "$file" >"$apt/parts/$(basename "$file")"; fi
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    if [[ -f $file ]]; then sed -n 's/^deb \(.*\)/deb-src \1/p' "$file" >"$apt/parts/$(basename "$file")"; fi
  done
  apt_options=(-qq -o APT::Sandbox::User=root -o Dir::Etc::SourceParts="$apt/parts" -o Dir::Etc::SourceList=/dev/null
    -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache")
  apt-get "${apt_options[@]}" update
  (cd "$deps/source" && apt-get "${apt_options[@]}" source --download-only "onetbb=$tbb_version" &&
    dpkg-source --no-check -x ./*.dsc tree >/dev/null)
  cmake -S "$deps/source/tree" -B "$deps/onetbb-build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_INSTALL_PREFIX="$tbb_prefix" -DTBB_SANITIZE=thread -DTBB_TEST=OFF -DTBB_EXAMPLES=OFF \
    -DTBB_STRICT=OFF -DTBBMALLOC_BUILD=OFF -DTBB4PY_BUILD=OFF >/dev/null
  cmake --build "$deps/onetbb-build" -j "$jobs" >/dev/null
  cmake --install "$deps/onetbb-build" >/dev/null
  touch "$tbb_prefix/done"
fi

# The test programs of everything that runs threads of its own; where only
# part of a program is about threads, the part (a ctest name prefix).
suites=(
  doc_jobs_tests                     # the job queue
  canvas_tests canvas_view_tests     # the render pool, tile scheduling and drawing
  photo_app_develop_tests            # the pipeline's rows on oneTBB
  photo_app_previews_tests           # thumbnail jobs and preview renders
  photo_app_transfer_tests           # import and export jobs
  shell_ml_tests                     # model downloads
  shell_ai_tests                     # the AI Connect listener and bridge
  shell_ai_session_tests             # the AI Connect session
  shell_core_tests                   # the single-instance claim, the serial queue, the log
  shell_app_tests.InstanceServerTest # the single-instance server
)
targets=() pattern=""
for suite in "${suites[@]}"; do
  [[ " ${targets[*]} " == *" ${suite%%.*} "* ]] || targets+=("${suite%%.*}")
  pattern+="${pattern:+|}${suite//./\\.}"
done

build="$root/build/tsan"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLF_BUILD_TESTS=ON -DLF_TSAN=ON \
  -DTBB_DIR="$tbb_prefix/lib/cmake/TBB" >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
cd "$build"
# Tests run several times slower under ThreadSanitizer; a race report makes
# the test's process exit with 66, so the test fails.
ctest --output-on-failure -j "$jobs" --timeout 900 -R "^(${pattern})\\." "$@"
