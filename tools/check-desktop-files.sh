#!/usr/bin/env bash
# Validates the desktop entry and the AppStream metainfo the way the desktops read them, as the
# build made them from their templates with every language (the folder given, by default
# build/ci/data). Exits 77 (a skip for CTest) when a validator is not installed.
# Needs Debian's desktop-file-utils and appstream; installs nothing and never goes online.
set -euo pipefail
data="${1:-$(dirname "$0")/../build/ci/data}"
id=org.pebblewick.Zolta

for tool in desktop-file-validate:desktop-file-utils appstreamcli:appstream; do
    if ! command -v "${tool%%:*}" >/dev/null; then
        echo "skipped: ${tool%%:*} is not installed (apt-get install ${tool#*:})"
        exit 77
    fi
done

failed=0
desktop-file-validate "$data/$id.desktop" || failed=1
appstreamcli validate --no-net --no-color "$data/$id.metainfo.xml" || failed=1

# Software centres fetch every address in the metainfo: none may be a stand-in.
if grep -nE 'https?://[^<"]*\.(example|invalid|test|localhost)([/<":]|$)' "$data/$id.metainfo.xml"; then
    echo "error: a placeholder address in the metainfo" >&2
    failed=1
fi

if [[ $failed -ne 0 ]]; then
    echo "desktop files: FAILED" >&2
    exit 1
fi
echo "desktop files: ok"
