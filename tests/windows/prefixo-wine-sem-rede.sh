#!/bin/sh
# Runs a Windows test under Wine in a network namespace of its own (only loopback, so no name
# is looked up outside) beside an HTTPS peer with a self-signed certificate:
#   prefixo-wine-sem-rede.sh WINE-RUN PREFIX PROGRAM [ARGS...]
# WINE-RUN is cmake/wine-run.sh. Wine makes the sockets of its programs in the wineserver, so
# the prefix gets a server of its own inside the namespace (servidor-wine-proprio.sh).
# The peer listens on 127.0.0.1:$ORVANE_TLS_PORTA; its certificate is in $ORVANE_TLS_CERT.
set -eu
if [ -z "${ORVANE_REDE_PROPRIA:-}" ]; then
    exec env ORVANE_REDE_PROPRIA=1 unshare -n sh -c 'ip link set lo up && exec "$0" "$@"' "$0" "$@"
fi
wine_run="$1"
prefix="$2"
. "$(dirname "$0")/servidor-wine-proprio.sh"

tmp="$(mktemp -d)"
peer=""
cleanup() {
    [ -n "$peer" ] && kill "$peer" 2>/dev/null || true
    stop_wineserver
    rm -rf "$tmp"
}
trap cleanup EXIT
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 \
    -addext subjectAltName=IP:127.0.0.1 -keyout "$tmp/k.pem" -out "$tmp/c.pem" >/dev/null 2>&1
export ORVANE_TLS_PORTA=4433
export ORVANE_TLS_CERT="$tmp/c.pem"
# Answers every POST with the number of body bytes it read: {"bytes":N}.
python3 -c '
import http.server, ssl, sys
class Resposta(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        corpo = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        r = ("{\"bytes\":%d}" % len(corpo)).encode()
        self.send_response(200)
        self.send_header("Content-Length", str(len(r)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(r)
    def log_message(self, *args):
        pass
servidor = http.server.HTTPServer(("127.0.0.1", int(sys.argv[1])), Resposta)
contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
contexto.load_cert_chain(sys.argv[2], sys.argv[3])
servidor.socket = contexto.wrap_socket(servidor.socket, server_side=True)
print("ACCEPT", flush=True)
servidor.serve_forever()
' "$ORVANE_TLS_PORTA" "$tmp/c.pem" "$tmp/k.pem" >"$tmp/tls.log" 2>&1 </dev/null &
peer=$!
i=0
while ! grep -q ACCEPT "$tmp/tls.log" 2>/dev/null; do
    i=$((i + 1))
    if [ "$i" -gt 100 ]; then
        echo "prefixo-wine-sem-rede.sh: the HTTPS peer did not start" >&2
        cat "$tmp/tls.log" >&2
        exit 1
    fi
    sleep 0.1
done
shift 2
status=0
"$wine_run" "$prefix" "$@" || status=$?
exit "$status"
