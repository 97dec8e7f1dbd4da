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

# drv_await_solver: lets events run until the solve step's search has ended and H's step, if
# any, is played (the driver's `solver` says Searching=0); fails after about 5 s.
drv_await_solver() {
    local i
    for ((i = 0; i < 250; i++)); do
        drv_send solver || return 1
        [[ "${LINES[0]}" == Searching=0 ]] && return 0
        drv_send "wait 20" || return 1
    done
    fail "the solver still searches: ${LINES[*]}"
    return 1
}

# drv_save_board FOLDER PICTURE TYPE N HOMES...: writes FOLDER/zolta.pzl, the saved puzzle of a
# board of PICTURE with these homes.
drv_save_board() {
    local dir=$1 picture=$2 type=$3 n=$4
    shift 4
    local count=$((n * n)) blank=0 right=0 p=0 h
    for h in "$@"; do
        ((h == count - 1)) && blank=$p
        ((h == p)) && right=$((right + 1))
        p=$((p + 1))
    done
    le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }
    {
        printf 'ZOLTA01.01%s' "$type"
        le16 "$n"
        le16 "$count"
        le16 "$blank"
        le16 "$right"
        printf '\xff\xff\xff\x00'
        le16 "${#picture}"
        printf '%s' "$picture"
        printf '\x00%.0s' {1..30}
        for h in "$@" "$count"; do printf '\x00\x00\x00\x00' && le16 "$h"; done
        for _ in {1..11}; do printf '\x00\x00\x00\x00\xff\xff'; done
    } >"$dir/zolta.pzl"
}
