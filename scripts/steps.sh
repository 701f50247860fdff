# shellcheck shell=bash
# Set-up steps for run.sh, test.sh, .ci/run and install-deps.sh, sourced by them from the
# repository root: one line per step on the terminal ending with the time it took, the step's
# own output in build/logs/, its last lines only when it fails, and at the end the time the
# whole set-up took.

setup_began=$SECONDS
setup_steps=0

# "12 s" or "3 min 4 s".
duration() {
    if [ "$1" -ge 60 ]; then
        echo "$(($1 / 60)) min $(($1 % 60)) s"
    else
        echo "$1 s"
    fi
}

# The end of a step's line: its time, or its log's last lines when it failed.
step_end() {
    local status=$1 log=$2 began=$3
    if [ "$status" -ne 0 ]; then
        echo
        echo "Failed. The last lines of $log:" >&2
        tail -n 40 "$log" >&2
        exit 1
    fi
    echo " $(duration $((SECONDS - began)))"
}

# step NAME TITLE COMMAND...: prints TITLE, runs COMMAND into build/logs/NAME.log, then prints
# the time it took on the same line.
step() {
    local log="build/logs/$1.log" title=$2 began=$SECONDS status=0
    shift 2
    mkdir -p build/logs
    printf '%s' "$title"
    setup_steps=$((setup_steps + 1))
    "$@" >"$log" 2>&1 || status=$?
    step_end "$status" "$log" "$began"
}

# Whether a build's log shows work: any step of ninja's but the check of the watched folders.
build_working() {
    grep -q -v -E '^\[0/[0-9]+\] Re-checking globbed directories|^ninja: ' "$1"
}

# build_steps [--web] NAME WHAT DIR TARGET [CMAKE OPTION...]: configures DIR once, then builds
# TARGET there, showing "Building WHAT..." only once the build has something to do. (A dry run
# cannot tell: the folders CMake watches for new files make it always plan CMake's re-run.)
# --web configures the web app through emcmake (Emscripten).
build_steps() {
    local configure=(cmake)
    if [ "$1" = "--web" ]; then
        configure=(env "NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs" emcmake cmake)
        shift
    fi
    local name=$1 what=$2 dir=$3 target=$4
    shift 4
    if [ ! -f "$dir/build.ninja" ]; then
        step "configure-$name" "Configuring $what in $dir..." "${configure[@]}" -S . -B "$dir" -G Ninja "$@"
    fi
    local log="build/logs/build-$name.log" began=$SECONDS shown=0 status=0
    mkdir -p build/logs
    cmake --build "$dir" --target "$target" >"$log" 2>&1 &
    local pid=$!
    while kill -0 "$pid" 2>/dev/null; do
        if [ $shown -eq 0 ] && build_working "$log"; then
            printf '%s' "Building $what..."
            setup_steps=$((setup_steps + 1))
            shown=1
        fi
        sleep 0.2
    done
    wait "$pid" || status=$?
    if [ $shown -eq 0 ] && { [ $status -ne 0 ] || build_working "$log"; }; then
        printf '%s' "Building $what..."
        setup_steps=$((setup_steps + 1))
        shown=1
    fi
    if [ $shown -eq 1 ]; then
        step_end "$status" "$log" "$began"
    fi
}

# Prints the time the set-up took, when it did anything.
setup_done() {
    if [ "$setup_steps" -gt 0 ]; then
        echo "Ready in $(duration $((SECONDS - setup_began)))."
    fi
}
