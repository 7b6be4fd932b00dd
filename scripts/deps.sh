# Sourced by scripts/test and scripts/demo: installs the Debian packages the project needs
# when any is missing (apt-get; sudo when not root).
orvane_packages=(
    build-essential cmake ninja-build pkg-config git
    qt6-base-dev qt6-webengine-dev qt6-webchannel-dev libqt6webenginecore6-bin qt6-qpa-plugins qt6-translations-l10n
    libgl-dev libcurl4-openssl-dev libssl-dev libcpp-httplib-dev nlohmann-json3-dev
    libgtest-dev libgmock-dev libbenchmark-dev libx11-dev
    xvfb xauth x11-utils xdotool wmctrl openbox xdg-utils imagemagick ca-certificates openssl curl
    dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
    clang libclang-rt-14-dev iproute2 dpkg-dev python3 libglib2.0-bin gsettings-desktop-schemas
    g++-mingw-w64-x86-64-posix googletest wine wine64
)

orvane_install_deps() {
    local missing=()
    local p
    for p in "${orvane_packages[@]}"; do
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
