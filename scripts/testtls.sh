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
  local base="$dir/$name" install_db mysqld user_opt=() tls_opt=()
  local socket="$base.sock" PIDFILE="$base.pid"
  if running; then echo "testtls: $name is already running" >&2; exit 1; fi
  install_db=$(find_bin mariadb-install-db mysql_install_db)
  mysqld=$(find_bin mariadbd mysqld)
  if [[ $(id -u) -eq 0 ]]; then user_opt=(--user=root); fi
  if [[ -n "$cert" ]]; then
    tls_opt=(--ssl-cert="$dir/$cert.pem" --ssl-key="$dir/$cert.key" --ssl-ca="$dir/ca.pem")
  fi
  rm -rf "$base-data"
  mkdir -p "$base-data"
  "$install_db" --no-defaults --datadir="$base-data" --auth-root-authentication-method=normal \
    --skip-test-db "${user_opt[@]}" >"$base-install.log" 2>&1 || {
    cat "$base-install.log" >&2; exit 1; }
  "$mysqld" --no-defaults --datadir="$base-data" --socket="$socket" --port="$port" \
    --bind-address=127.0.0.1 --pid-file="$PIDFILE" --log-error="$base-error.log" \
    --skip-name-resolve --innodb-buffer-pool-size=32M --innodb-log-file-size=16M \
    --innodb-flush-log-at-trx-commit=2 --character-set-server=latin1 \
    "${tls_opt[@]}" "${user_opt[@]}" >/dev/null 2>&1 &
  for _ in $(seq 1 300); do
    if [[ -S "$socket" ]] && running &&
      mariadb --no-defaults -S "$socket" -uroot -e \
        "CREATE USER IF NOT EXISTS 'root'@'127.0.0.1';
         GRANT ALL PRIVILEGES ON *.* TO 'root'@'127.0.0.1' WITH GRANT OPTION" >/dev/null 2>&1
    then
      return
    fi
    sleep 0.1
  done
  echo "testtls: server $name did not start; its log:" >&2
  cat "$base-error.log" >&2 || true
  exit 1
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
