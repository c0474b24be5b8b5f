#!/usr/bin/env bash
# Runs private MariaDB servers for the TLS tests, apart from the shared test server:
# each server has a data folder, a unix socket and a loopback port of its own under DIR.
#   testtls.sh certs DIR                  make throwaway CAs and server certificates
#   testtls.sh start DIR NAME PORT [CERT] start server NAME, plain or with DIR/CERT.pem,
#                                         DIR/CERT.key and DIR/ca.pem
#   testtls.sh stop DIR                   stop every server started in DIR
# Certificates made by "certs" (all for two days):
#   ca.pem        the test CA;  other-ca.pem  a second CA nobody trusts
#   good          signed by ca.pem, for localhost and 127.0.0.1
#   wronghost     signed by ca.pem, for db.example.invalid only
#   untrusted     signed by other-ca.pem, for localhost and 127.0.0.1
# root may log in without a password over the socket and from 127.0.0.1.
set -euo pipefail
# shellcheck source=mariadb-common.sh
source "$(dirname "$0")/mariadb-common.sh"

usage() {
  echo "usage: $0 certs DIR | start DIR NAME PORT [CERT] | stop DIR" >&2
  exit 2
}

# make_ca NAME SUBJECT: a self-signed CA certificate NAME.pem with key NAME.key.
make_ca() {
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
    -keyout "$1.key" -out "$1.pem" -subj "/CN=$2" >/dev/null 2>&1
}

# make_cert NAME CA CN SAN: a server certificate NAME.pem signed by CA.pem.
make_cert() {
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
    -keyout "$1.key" -out "$1.csr" -subj "/CN=$3" >/dev/null 2>&1
  printf 'subjectAltName=%s\nextendedKeyUsage=serverAuth\n' "$4" >"$1.ext"
  openssl x509 -req -in "$1.csr" -CA "$2.pem" -CAkey "$2.key" -CAcreateserial -days 2 \
    -extfile "$1.ext" -out "$1.pem" >/dev/null 2>&1
  rm -f "$1.csr" "$1.ext"
}

certs() {
  local dir=$1
  mkdir -p "$dir"
  cd "$dir"
  make_ca ca "Orvel TLS test CA"
  make_ca other-ca "Unknown TLS test CA"
  make_cert good ca localhost "DNS:localhost,IP:127.0.0.1"
  make_cert wronghost ca db.example.invalid "DNS:db.example.invalid"
  make_cert untrusted other-ca localhost "DNS:localhost,IP:127.0.0.1"
}

start() {
  local dir=$1 name=$2 port=$3 cert=${4:-}
  local base="$dir/$name" tls_opt=()
  local PIDFILE="$base.pid"
  if running; then echo "testtls: $name is already running" >&2; exit 1; fi
  if [[ -n "$cert" ]]; then
    tls_opt=(--ssl-cert="$dir/$cert.pem" --ssl-key="$dir/$cert.key" --ssl-ca="$dir/ca.pem")
  fi
  install_private_data "$base"
  launch_private_server "$base" "$port" --innodb-flush-log-at-trx-commit=2 "${tls_opt[@]}"
}

stop() {
  local dir=$1 PIDFILE pid
  for PIDFILE in "$dir"/*.pid; do
    [[ -f "$PIDFILE" ]] || continue
    if running; then
      pid=$(cat "$PIDFILE")
      kill "$pid"
      for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    fi
    rm -f "$PIDFILE"
  done
}

case "${1:-}" in
  certs) [[ $# -eq 2 ]] || usage; certs "$2" ;;
  start) [[ $# -eq 4 || $# -eq 5 ]] || usage; start "$2" "$3" "$4" "${5:-}" ;;
  stop) [[ $# -eq 2 ]] || usage; stop "$2" ;;
  *) usage ;;
esac
