#!/usr/bin/env bash
# Validates the desktop entry and the AppStream metainfo the way the desktops read them.
# Exits 77 (a skip for CTest) when a validator is not installed.
# Needs Debian's desktop-file-utils and appstream; installs nothing and never goes online.
set -euo pipefail
data="$(cd "$(dirname "$0")/../data" && pwd)"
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

# The screenshot's web address is a placeholder; its file is the one in the repository.
for url in $(sed -n 's|.*<image[^>]*>\(.*\)</image>.*|\1|p' "$data/$id.metainfo.xml"); do
    file="$data/screenshots/${url##*/}"
    if [[ ! -s "$file" ]]; then
        echo "error: screenshot $url has no file $file" >&2
        failed=1
    fi
done

if [[ $failed -ne 0 ]]; then
    echo "desktop files: FAILED" >&2
    exit 1
fi
echo "desktop files: ok"
