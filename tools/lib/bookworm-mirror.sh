# shellcheck shell=bash
# bookworm_mirror: prints the archive of this machine's own apt sources that carries bookworm,
# from the one-line or the deb822 form; nothing when there is none.
bookworm_mirror() {
    {
        cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
            awk '$1 == "deb" { sub(/\[[^]]*\]/, ""); if ($3 == "bookworm") print $2 }'
        cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
            awk -v RS= '/(^|\n)Suites:([^\n]* )?bookworm( |\n|$)/ && !/(^|\n)Enabled: *no/ {
                if (match($0, /(^|\n)URIs:[ \t]*[^ \t\n]+/)) {
                    u = substr($0, RSTART, RLENGTH); sub(/^\n?URIs:[ \t]*/, "", u); print u } }'
    } | head -n 1
}
