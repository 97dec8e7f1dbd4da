# shellcheck shell=bash
# Talking to a driver started as a coprocess named DRV (`coproc DRV { exec zolta-drive ...; }`).
# The caller defines fail() (it should not return) and sets DRV_ERR to the file that holds the
# driver's standard error.

drv_sync=0

# drv_send LINE...: runs the lines and collects what they print into LINES (an array).
drv_send() {
    local l
    for l in "$@"; do printf '%s\n' "$l" >&"${DRV[1]}"; done
    drv_sync=$((drv_sync + 1))
    printf 'echo sync %d\n' "$drv_sync" >&"${DRV[1]}"
    LINES=()
    while read -r -t 60 l <&"${DRV[0]}"; do
        [[ "$l" == "sync $drv_sync" ]] && return 0
        LINES+=("$l")
    done
    fail "the driver did not answer '$*': $(cat "$DRV_ERR")"
    return 1
}

# drv_state: the shared state into S[Name]=value.
# shellcheck disable=SC2034 # S is read by the caller
declare -A S
drv_state() {
    drv_send state
    S=()
    local l
    for l in "${LINES[@]}"; do
        if [[ "$l" == *=* ]]; then S["${l%%=*}"]="${l#*=}"; fi
    done
}
