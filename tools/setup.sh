# Shared set-up of run.sh and test.sh: Debian packages, configure, build.
# Sourced, not run.

TALIVERNE_PACKAGES=(
  build-essential cmake ninja-build pkg-config lld
  libsdl2-dev libsdl2-ttf-dev libfontconfig-dev
  libvorbis-dev libogg-dev libcurl4-openssl-dev
  libgtest-dev libbenchmark-dev
  fonts-ipafont-gothic fonts-liberation
)
TALIVERNE_TEST_PACKAGES=(xvfb x11-utils xauth imagemagick libgl1-mesa-dri python3 clang time)

ensure_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. As root, run:" >&2
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}

# How many jobs the build and the test run take at once: TALIVERNE_JOBS where it is set (a
# contributor on a shared machine), else every core.
taliverne_jobs() {
  local n=${TALIVERNE_JOBS:-}
  if [ -z "$n" ]; then
    nproc
  elif [[ $n =~ ^[1-9][0-9]*$ ]]; then
    echo "$n"
  else
    echo "TALIVERNE_JOBS must be a whole number of jobs from 1 up, not '$n'" >&2
    return 1
  fi
}

# configure_and_build BUILD_DIR [cmake options...]
# BUILD_TARGETS (space-separated) limits the build to those targets.
configure_and_build() {
  local dir=$1; shift
  local jobs; jobs=$(taliverne_jobs)
  local launcher=()
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja "${launcher[@]}" "$@"
  fi
  local targets=()
  [ -n "${BUILD_TARGETS:-}" ] && read -r -a targets <<<"$BUILD_TARGETS"
  cmake --build "$dir" -j "$jobs" ${targets[@]+--target "${targets[@]}"}
}
