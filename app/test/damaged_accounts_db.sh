#!/bin/sh
# The account service's limits store damaged in four ways before a launch (bytes that are no
# database, a cut file, a table of other columns, a folder): each time it is set aside, the app
# starts and the password sign-in, which the store counts, goes through; the log says it was set aside.
# Usage: damaged_accounts_db.sh HOST HOME
host=$1 home=$2
db="$home/emulator/accounts.db"
status=0
for damage in bytes cut columns folder; do
    rm -rf "$home" && mkdir -p "$home/emulator" || exit 1
    sh "$(dirname "$0")/first_run_done.sh" "$home" || exit 1
    case $damage in
    bytes) head -c 8192 /dev/urandom > "$db" ;;
    cut) sqlite3 "$home/whole.db" "CREATE TABLE limits (kind TEXT NOT NULL, key TEXT NOT NULL, a INTEGER NOT NULL,
              b INTEGER NOT NULL DEFAULT 0, c INTEGER NOT NULL DEFAULT 0, d INTEGER NOT NULL DEFAULT 0);
          WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
          INSERT INTO limits SELECT 'password', 'account:made-up-' || i || '@127.0.0.9', 1, 0, 0, 900 FROM n" &&
         head -c $(($(wc -c < "$home/whole.db") / 2 + 100)) "$home/whole.db" > "$db" ;;
    columns) sqlite3 "$db" "CREATE TABLE limits (who TEXT, until TEXT)" ;;
    folder) mkdir -p "$db/inside" ;;
    esac
    echo "launch with $damage"
    printf 'login demo velto-demo-2026\nquit\n' > "$home/launch.script"
    "$host" --home "$home" --script "$home/launch.script" 2>"$home/stderr.txt" || status=1
    # The emulator says it in the app's log.
    grep -o "was set aside as [^ ]*accounts.db.damaged" "$home/cloudvelto.log" | sed 's|aside as .*/|aside as |'
    [ -e "$db.damaged" ] && [ -f "$db" ] && echo "$damage: set aside, a new store in its place"
done
exit $status
