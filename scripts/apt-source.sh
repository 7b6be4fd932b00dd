# Sourced by scripts/curl-win and scripts/qt-win: fetches a Debian source package (with
# Debian's patches applied) through a private apt configuration.
#   orvane_apt_source NAME APT_DIR SRC_DIR [VERSION]
# APT_DIR holds the configuration, lists and cache; SRC_DIR receives the unpacked source.
# Without VERSION the newest version the sources list is taken; a mirror that does not hold
# its files yet (a point release just out) gives the next older one the sources still list.
# Its deb-src entries are derived from the machine's own apt sources (the entries of this
# Debian release), so no mirror is named here and the system's apt configuration is left as
# it is. Unpacking needs dpkg-source from dpkg-dev.
orvane_apt_source() {
    local name="$1" apt_dir="$2" src_dir="$3" version="${4:-}"
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    local codename
    codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
    if [ -z "$codename" ]; then
        echo "apt-source: no VERSION_CODENAME in /etc/os-release" >&2
        return 1
    fi
    # One-line entries ("deb [options] URI suite components") become deb-src lines; deb822
    # stanzas (Types/URIs/Suites/Components/Signed-By) are copied with Types: deb-src. Only
    # entries of this release's suites (e.g. bookworm, bookworm-updates, bookworm-security)
    # are kept.
    local list_files=() sources_files=() f
    [ -f /etc/apt/sources.list ] && list_files+=(/etc/apt/sources.list)
    for f in /etc/apt/sources.list.d/*.list; do [ -f "$f" ] && list_files+=("$f"); done
    for f in /etc/apt/sources.list.d/*.sources; do [ -f "$f" ] && sources_files+=("$f"); done
    : >"$apt_dir/sources.list.d/derived.list"
    if [ ${#list_files[@]} -gt 0 ]; then
        awk -v rel="$codename" '
            $1 == "deb" {
                i = 2
                if ($2 ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
                suite = $(i + 1)
                if (suite == rel || index(suite, rel "-") == 1) { $1 = "deb-src"; print }
            }' "${list_files[@]}" >>"$apt_dir/sources.list.d/derived.list"
    fi
    : >"$apt_dir/sources.list.d/derived.sources"
    for f in "${sources_files[@]}"; do
        awk -v rel="$codename" '
            function flush() {
                if (types ~ /(^| )deb( |$)/ && enabled != "no") {
                    n = split(suites, s, " "); kept = ""
                    for (k = 1; k <= n; k++)
                        if (s[k] == rel || index(s[k], rel "-") == 1) kept = kept " " s[k]
                    if (kept != "" && uris != "") {
                        print "Types: deb-src"; print "URIs: " uris; print "Suites:" kept
                        print "Components: " comps
                        if (signed != "") print "Signed-By: " signed
                        print ""
                    }
                }
                types = uris = suites = comps = signed = enabled = ""
            }
            /^[ \t]*#/ { next }
            /^[ \t]*$/ { flush(); next }
            {
                key = tolower($1); sub(/:$/, "", key); val = $0; sub(/^[^:]*:[ \t]*/, "", val)
                if (key == "types") types = val
                else if (key == "uris") uris = val
                else if (key == "suites") suites = val
                else if (key == "components") comps = val
                else if (key == "signed-by") signed = val
                else if (key == "enabled") enabled = tolower(val)
            }
            END { flush() }' "$f" >>"$apt_dir/sources.list.d/derived.sources"
    done
    if [ ! -s "$apt_dir/sources.list.d/derived.list" ] &&
        [ ! -s "$apt_dir/sources.list.d/derived.sources" ]; then
        echo "apt-source: no apt source of $codename found to derive a deb-src entry from" >&2
        return 1
    fi
    [ -s "$apt_dir/sources.list.d/derived.list" ] || rm -f "$apt_dir/sources.list.d/derived.list"
    [ -s "$apt_dir/sources.list.d/derived.sources" ] || rm -f "$apt_dir/sources.list.d/derived.sources"

    local apt_opts=(
        -o "Dir::Etc::SourceList=/dev/null"
        -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
        -o "Dir::State::Lists=$apt_dir/lists"
        -o "Dir::Cache=$apt_dir/cache"
        -o "APT::Sandbox::User=$(id -un)"
        -o "Debug::NoLocking=1"
    )
    apt-get -q "${apt_opts[@]}" update
    rm -rf "$src_dir" && mkdir -p "$src_dir"
    local versions v
    if [ -n "$version" ]; then
        versions="$version"
    else
        versions="$(apt-cache "${apt_opts[@]}" showsrc "$name" |
            awk '$1 == "Version:" { print $2 }' | sort -u | sort -r -V)"
    fi
    for v in $versions; do
        if (cd "$src_dir" && apt-get -q "${apt_opts[@]}" source "$name=$v"); then
            return 0
        fi
        echo "apt-source: the source of $name $v could not be fetched" >&2
        rm -rf "${src_dir:?}"/*
    done
    echo "apt-source: no source of $name could be fetched (versions listed: ${versions:-none})" >&2
    return 1
}
