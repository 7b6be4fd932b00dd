# Sourced by scripts/demo, scripts/test and scripts/bench: installs the Debian packages they
# need when any is missing (apt-get; sudo when not root).
#   orvane_install_deps        what building and running the client and the demo service need
#   orvane_install_deps test   that plus what the test tiers and the benchmarks add

# The client, the demo service and scripts/demo (its virtual display and screenshot).
orvane_packages_demo=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-private-dev qt6-webengine-dev qt6-webchannel-dev libqt6webenginecore6-bin qt6-qpa-plugins qt6-translations-l10n
    libgl-dev libcurl4-openssl-dev libssl-dev libcpp-httplib-dev nlohmann-json3-dev libx11-dev
    xdg-utils
    xvfb x11-utils openbox xdotool imagemagick curl jq
)

# The test tiers and the benchmarks: ccache for every compile of scripts/test
# (scripts/ccache.sh), GoogleTest and Google Benchmark, the window and accessibility tools of
# the gui and e2e tests (Xft: a title's width in the window manager's font), clang for the
# fuzz tier, ip for the tests in network namespaces of their own, gsettings for the proxy of a
# GNOME desktop, mingw-w64 and Wine for the Windows tier (locales: the Unix locale whose Wine
# has UTF-8 as its system code page, tests/windows/pagina-utf8.sh), dpkg-dev for the libcurl
# source it builds (scripts/curl-win), debootstrap and the archive keys for the Debian 13 root
# of the Debian 13 tier (scripts/debian13). Every name exists on Debian 12 and on Debian 13.
orvane_packages_test=(
    git ccache
    libgtest-dev libgmock-dev libbenchmark-dev libxft-dev
    xauth wmctrl x11-xserver-utils ca-certificates openssl python3
    dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
    clang libclang-rt-dev
    iproute2 libglib2.0-bin gsettings-desktop-schemas
    g++-mingw-w64-x86-64-posix googletest wine wine64 locales dpkg-dev
    debootstrap debian-archive-keyring util-linux
)

orvane_install_deps() {
    local wanted=("${orvane_packages_demo[@]}")
    if [ "${1:-}" = "test" ]; then
        wanted+=("${orvane_packages_test[@]}")
    fi
    local missing=()
    local p
    for p in "${wanted[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}
