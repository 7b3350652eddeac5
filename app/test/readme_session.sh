#!/bin/sh
# Runs the README's sample session as written: the shell lines before it are run (all but the one
# that starts the app, whose place the host built here takes, in a home of its own) and its
# commands are typed at the prompt.
# Usage: readme_session.sh HOST README HOME
host=$1 readme=$2 home=$3
here=$(dirname "$0")

# The indented block after the line that starts with $1.
block() {
    awk -v start="$1" 'index($0, start) == 1 { found = 1; next }
        found && /^    / { sub(/^    /, ""); print; seen = 1; next }
        found && seen { exit }' "$readme"
}

shell=$(block "A file to hand over")
commands=$(block "A session at the app's prompt")
[ -n "$shell" ] && [ -n "$commands" ] || { echo "no sample session in $readme" >&2; exit 1; }
printf '%s\n' "$shell" | grep -v '^\./run\.sh' | sh -e || exit 1
printf '%s\n' "$commands" | sed 's/ *#.*$//' > "$home.script"
exec sh "$here/run_host.sh" "$host" "$home" "$home.script"
