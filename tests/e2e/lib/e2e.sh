# shellcheck shell=bash
# Shared by the end-to-end scripts: run the driver on a script, compare what it printed.
# Source it; call e2e_done at the end.
set -u

: "${ZOLTA_DRIVER:?ZOLTA_DRIVER must name the zolta-drive program}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

E2E_TMP=$(mktemp -d)
trap 'rm -rf "$E2E_TMP"' EXIT
# The driver's own temporary folders land here, so a script can see that they are cleaned up.
export TMPDIR="$E2E_TMP/tmp"
mkdir -p "$TMPDIR"
# Qt wants a private runtime folder; the game keeps its instance lock there.
export XDG_RUNTIME_DIR="$E2E_TMP/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Where the lock goes when neither of those can hold it: never the tester's own cache.
export XDG_CACHE_HOME="$E2E_TMP/cache"

e2e_failures=0

fail() {
    echo "FAIL: $*" >&2
    e2e_failures=$((e2e_failures + 1))
}

# drive [OPTIONS...] < script: runs the driver; leaves its output in OUT, ERR and RC.
drive() {
    OUT=$("$ZOLTA_DRIVER" "$@" 2>"$E2E_TMP/stderr")
    RC=$?
    ERR=$(<"$E2E_TMP/stderr")
}

# expect_out NAME EXPECTED: the whole standard output of the last run.
expect_out() {
    if [[ "$OUT" != "$2" ]]; then
        fail "$1: unexpected output"
        diff <(printf '%s\n' "$2") <(printf '%s\n' "$OUT") | sed 's/^/    /' >&2
    fi
}

# expect_rc NAME CODE
expect_rc() {
    [[ "$RC" == "$2" ]] || fail "$1: exit status $RC, wanted $2 (stderr: $ERR)"
}

# expect_line NAME LINE: the output holds exactly this line.
expect_line() {
    grep -qxF -- "$2" <<<"$OUT" || fail "$1: no line '$2' in output"
}

e2e_done() {
    if ((e2e_failures)); then
        echo "$e2e_failures failure(s)" >&2
        exit 1
    fi
    echo "all passed"
}
