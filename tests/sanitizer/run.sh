#!/usr/bin/env bash
# Every test, built with AddressSanitizer and UndefinedBehaviorSanitizer (the asan preset), leaks
# checked. Passes only with zero reports: any report ends its program with a failure, and the
# reports of programs the tests start in the background, whose status nobody reads, are caught
# from the report files and the tests' output.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build/asan
cmake --preset asan
cmake --build --preset asan

reports=$PWD/$build/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
# halt_on_error and -fno-sanitize-recover: the first report ends the program, so no test can
# pass over one. ASan and LSan reports go to files (a background program's stderr may be lost);
# UBSan always writes to stderr.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1:log_path=$reports/asan"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
rc=0
ctest --preset asan || rc=$?

found=0
for f in "$reports"/*; do
    [[ -e "$f" ]] || continue
    found=1
    echo "--- sanitizer report $(basename "$f")"
    cat "$f"
done
log=$build/Testing/Temporary/LastTest.log
if grep -nE 'runtime error:|ERROR: (Address|Leak)Sanitizer|UndefinedBehaviorSanitizer' "$log"; then
    found=1
fi
if ((found)); then
    echo "sanitizers: reports found (above)"
    exit 1
fi
((rc == 0)) || {
    echo "sanitizers: tests failed"
    exit "$rc"
}
echo "sanitizers: every test passed with no report"
