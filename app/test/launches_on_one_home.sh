# Sourced by the host test drivers that launch the host again and again on one home, given `host`
# and `home`: the home and its scripts' folder start empty, and `launch NAME TEXT` writes TEXT (its
# \n escapes read as line ends) as the script NAME, says "launch NAME" and runs the host on it; a
# launch that fails sets `status` to 1.
. "$(dirname "$0")/this_machine_only.sh"
rm -rf "$home" "$home.scripts" && mkdir -p "$home" "$home.scripts" || exit 1
status=0
launch() {
    printf '%b' "$2" > "$home.scripts/$1.script"
    echo "launch $1"
    "$host" --home "$home" --script "$home.scripts/$1.script" --free-space 1000000000000 || status=1
}
