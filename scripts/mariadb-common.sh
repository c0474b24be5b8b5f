# Shared by the scripts that run private MariaDB server processes (testdb.sh, demodb.sh,
# testtls.sh, testserver.sh).
# Source it; it defines functions only.

# Prints the path of the first of the named programs that is installed (the server
# binaries live in sbin, which is not always on PATH); exits when none is.
find_bin() {
  for n in "$@"; do
    if command -v "$n" >/dev/null 2>&1; then command -v "$n"; return; fi
    for d in /usr/sbin /usr/bin /usr/libexec; do
      if [[ -x "$d/$n" ]]; then echo "$d/$n"; return; fi
    done
  done
  echo "$(basename "$0"): none of $* found (run scripts/install-deps.sh)" >&2
  exit 1
}

# Whether the server whose pid file is $PIDFILE is running.
running() {
  [[ -f "$PIDFILE" ]] && kill -0 "$(cat "$PIDFILE")" 2>/dev/null
}

# launch_private_server BASE PORT [MARIADBD OPTIONS...]: runs mariadbd on the data folder
# BASE-data with the socket BASE.sock, pid file BASE.pid, log BASE-error.log and temporary
# files in BASE-tmp (servers started side by side share nothing in /tmp), listening
# on loopback PORT, and waits until root may log in over TCP as well. Exits with the
# server's log when it does not start.
launch_private_server() {
  local base=$1 port=$2 mysqld user_opt=()
  shift 2
  local socket="$base.sock" PIDFILE="$base.pid"
  mysqld=$(find_bin mariadbd mysqld)
  if [[ $(id -u) -eq 0 ]]; then user_opt=(--user=root); fi
  rm -f "$socket"
  mkdir -p "$base-tmp"
  "$mysqld" --no-defaults --tmpdir="$base-tmp" --datadir="$base-data" --socket="$socket" --port="$port" \
    --bind-address=127.0.0.1 --pid-file="$PIDFILE" --log-error="$base-error.log" \
    --skip-name-resolve --innodb-buffer-pool-size=32M --innodb-log-file-size=16M \
    --character-set-server=latin1 "$@" "${user_opt[@]}" >/dev/null 2>&1 &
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
  echo "$(basename "$0"): server $(basename "$base") did not start; its log:" >&2
  cat "$base-error.log" >&2 || true
  exit 1
}

# install_private_data BASE: makes an empty data folder BASE-data with the system tables,
# its temporary files in BASE-tmp. Exits with the installer's log when it fails.
install_private_data() {
  local base=$1 install_db user_opt=()
  install_db=$(find_bin mariadb-install-db mysql_install_db)
  if [[ $(id -u) -eq 0 ]]; then user_opt=(--user=root); fi
  rm -rf "$base-data"
  mkdir -p "$base-data" "$base-tmp"
  TMPDIR="$base-tmp" "$install_db" --no-defaults --datadir="$base-data" \
    --auth-root-authentication-method=normal --skip-test-db "${user_opt[@]}" \
    >"$base-install.log" 2>&1 || { cat "$base-install.log" >&2; exit 1; }
}
