# shellcheck shell=bash
# Set-up steps for run.sh, test.sh, .ci/run and install-deps.sh, sourced by them from the
# repository root: one line per step on the terminal, the step's own output in build/logs/, its
# last lines only when it fails, and at the end the time the set-up took.

setup_began=$SECONDS
setup_steps=0

# step NAME TITLE COMMAND...: prints TITLE, runs COMMAND into build/logs/NAME.log.
step() {
    local log="build/logs/$1.log" title=$2
    shift 2
    mkdir -p build/logs
    echo "$title"
    setup_steps=$((setup_steps + 1))
    if ! "$@" >"$log" 2>&1; then
        echo "Failed. The last lines of $log:" >&2
        tail -n 40 "$log" >&2
        exit 1
    fi
}

# build_steps NAME WHAT DIR TARGET [CMAKE OPTION...]: configures DIR once, then builds TARGET
# there when something changed ("Building WHAT...").
build_steps() {
    local name=$1 what=$2 dir=$3 target=$4
    shift 4
    if [ ! -f "$dir/build.ninja" ]; then
        step "configure-$name" "Configuring $what in $dir..." cmake -S . -B "$dir" -G Ninja "$@"
    fi
    local plan
    plan=$(cmake --build "$dir" --target "$target" -- -n 2>&1) || true
    if [[ $plan != *"ninja: no work to do"* ]]; then
        step "build-$name" "Building $what..." cmake --build "$dir" --target "$target"
    fi
}

# Prints the time the set-up took, when it did anything.
setup_done() {
    local taken=$((SECONDS - setup_began))
    if [ "$setup_steps" -gt 0 ]; then
        if [ "$taken" -ge 60 ]; then
            echo "Ready in $((taken / 60)) min $((taken % 60)) s."
        else
            echo "Ready in $taken s."
        fi
    fi
}
