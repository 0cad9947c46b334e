# Sourced by the entry-point scripts: installs the missing Debian packages and configures a build folder.
set -euo pipefail

TESS_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

tess_install_packages() {
    local missing=()
    local pkg
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done <"$TESS_ROOT/scripts/packages.txt"
    if ((${#missing[@]} > 0)); then
        echo "Installing: ${missing[*]}"
        local sudo=""
        if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# tess_configure <build-dir> <cmake args...>
tess_configure() {
    local dir="$1"
    shift
    local launcher=()
    # A compiler cache, where the machine has one, makes rebuilds in several checkouts cheap; CI does without.
    # The sloppiness lets files compiled with the precompiled header hit: the header's definitions and time macros
    # are in the hashed header file itself, and a freshly built header is always newer than the compile.
    if command -v ccache >/dev/null 2>&1; then
        local sloppiness="pch_defines,time_macros,include_file_mtime,include_file_ctime"
        launcher=("-DCMAKE_CXX_COMPILER_LAUNCHER=env;CCACHE_BASEDIR=$TESS_ROOT;CCACHE_NOHASHDIR=1;CCACHE_SLOPPINESS=$sloppiness;ccache")
    fi
    cmake -S "$TESS_ROOT" -B "$dir" -G Ninja "${launcher[@]}" "$@"
}

# TESS_JOBS caps the build and test parallelism on a machine that several builds share.
tess_jobs() {
    if [[ -n "${TESS_JOBS:-}" ]]; then
        echo "$TESS_JOBS"
    else
        # One job a core, but no more than one per 2 GiB of memory: sanitised test sources need that much.
        local cores memory
        cores="$(nproc 2>/dev/null || echo 4)"
        memory="$(awk '/^MemTotal:/ {print int($2 / 2097152)}' /proc/meminfo 2>/dev/null || echo "$cores")"
        if ((memory < 1)); then memory=1; fi
        echo $((cores < memory ? cores : memory))
    fi
}
