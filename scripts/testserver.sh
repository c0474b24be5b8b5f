#!/usr/bin/env bash
# Runs a private MariaDB server that a test may stop, restart, freeze and thaw while the
# program works, apart from the shared test server: a data folder, a unix socket and a
# loopback port of its own under DIR.
#   testserver.sh start DIR NAME PORT   make an empty data folder and start server NAME
#   testserver.sh stop DIR NAME         stop it (shut down cleanly); its data stays
#   testserver.sh restart DIR NAME      start it again on its data and port
#   testserver.sh pause DIR NAME        freeze it (SIGSTOP): connections stay open, nothing
#                                       answers
#   testserver.sh resume DIR NAME       let a frozen server run on (SIGCONT)
#   testserver.sh stopall DIR           stop every server started in DIR
# root may log in without a password over the socket and from 127.0.0.1.
set -euo pipefail
# shellcheck source=mariadb-common.sh
source "$(dirname "$0")/mariadb-common.sh"

usage() {
  echo "usage: $0 start DIR NAME PORT | stop|restart|pause|resume DIR NAME | stopall DIR" >&2
  exit 2
}

# launch DIR NAME: runs mariadbd on DIR/NAME-data with the port kept in DIR/NAME.port and
# waits until root may log in over TCP.
launch() {
  # Every commit is flushed: a stopped and restarted server keeps what it confirmed.
  launch_private_server "$1/$2" "$(cat "$1/$2.port")" --innodb-flush-log-at-trx-commit=1
}

start() {
  local dir=$1 name=$2 port=$3 base="$1/$2"
  local PIDFILE="$base.pid"
  if running; then echo "testserver: $name is already running" >&2; exit 1; fi
  mkdir -p "$dir"
  echo "$port" >"$base.port"
  install_private_data "$base"
  launch "$dir" "$name"
}

# stop_one PIDFILE: thaws the server if frozen, asks it to shut down and waits for it.
stop_one() {
  local PIDFILE=$1 pid
  if running; then
    pid=$(cat "$PIDFILE")
    kill -CONT "$pid" 2>/dev/null || true
    kill "$pid"
    for _ in $(seq 1 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  fi
  rm -f "$PIDFILE"
}

restart() {
  local dir=$1 name=$2 PIDFILE="$1/$2.pid"
  if running; then echo "testserver: $name is already running" >&2; exit 1; fi
  [[ -d "$dir/$name-data" && -f "$dir/$name.port" ]] || {
    echo "testserver: $name was never started in $dir" >&2; exit 1; }
  launch "$dir" "$name"
}

signal() {
  local sig=$1 dir=$2 name=$3 PIDFILE="$2/$3.pid"
  if ! running; then echo "testserver: $name is not running" >&2; exit 1; fi
  kill "-$sig" "$(cat "$PIDFILE")"
}

case "${1:-}" in
  start) [[ $# -eq 4 ]] || usage; start "$2" "$3" "$4" ;;
  stop) [[ $# -eq 3 ]] || usage; stop_one "$2/$3.pid" ;;
  restart) [[ $# -eq 3 ]] || usage; restart "$2" "$3" ;;
  pause) [[ $# -eq 3 ]] || usage; signal STOP "$2" "$3" ;;
  resume) [[ $# -eq 3 ]] || usage; signal CONT "$2" "$3" ;;
  stopall)
    [[ $# -eq 2 ]] || usage
    for f in "$2"/*.pid; do [[ -f "$f" ]] && stop_one "$f"; done
    ;;
  *) usage ;;
esac
