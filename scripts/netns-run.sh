#!/usr/bin/env bash
# Runs a command in a private network namespace with a veth pair to a second namespace:
#   here  cvdlna0 10.231.0.1/24     far  cvdlna1 10.231.0.2/24 (held by a child `sleep infinity`)
# The command gets CV_DLNA_INTERFACE=cvdlna0 and CV_DLNA_FAR_NETNS=/proc/<pid>/ns/net. Nothing leaves the
# pair. Where a step is refused, the command still runs, with CV_DLNA_SKIP holding the step and its error.
#   scripts/netns-run.sh COMMAND [ARGS...]
set -u

if [ "${CV_NETNS_INSIDE:-}" != "1" ]; then
  if [ "$(id -u)" -eq 0 ]; then
    cmd=(unshare --net)
  else
    cmd=(unshare --user --map-root-user --net)
  fi
  if err=$("${cmd[@]}" true 2>&1); then
    CV_NETNS_INSIDE=1 exec "${cmd[@]}" "$0" "$@"
  fi
  CV_DLNA_SKIP="${cmd[*]}: ${err:-refused}" exec "$@"
fi

skip() {
  export CV_DLNA_SKIP="$1: $2"
  [ -n "${far_pid:-}" ] && kill "$far_pid" 2>/dev/null
  exec "${args[@]}"
}

args=("$@")
if ! command -v ip >/dev/null 2>&1; then skip "ip" "not installed"; fi
step() {
  local out
  if ! out=$("$@" 2>&1); then skip "$*" "${out:-failed}"; fi
}
step ip link set lo up
unshare --net sleep infinity &
far_pid=$!
trap 'kill $far_pid 2>/dev/null' EXIT
# The child is in its own namespace once its link differs from ours; it fails if that never comes.
here_ns=$(readlink /proc/self/ns/net)
deadline=$((SECONDS + 60))
until far=$(readlink "/proc/$far_pid/ns/net" 2>/dev/null) && [ "$far" != "$here_ns" ]; do
  if ! kill -0 "$far_pid" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
    echo "netns-run: the far namespace's process did not enter a namespace of its own" >&2
    exit 1
  fi
  sleep 0.02
done
far_ns=/proc/$far_pid/ns/net
step ip link add cvdlna0 type veth peer name cvdlna1
step ip link set cvdlna1 netns "$far_pid"
step sysctl -qw net.ipv6.conf.cvdlna0.accept_dad=0
step ip addr add 10.231.0.1/24 dev cvdlna0
step ip link set cvdlna0 up
step ip route add 224.0.0.0/4 dev cvdlna0
step nsenter --net="$far_ns" sysctl -qw net.ipv6.conf.cvdlna1.accept_dad=0
step nsenter --net="$far_ns" ip link set lo up
step nsenter --net="$far_ns" ip addr add 10.231.0.2/24 dev cvdlna1
step nsenter --net="$far_ns" ip link set cvdlna1 up
step nsenter --net="$far_ns" ip route add 224.0.0.0/4 dev cvdlna1

export CV_DLNA_INTERFACE=cvdlna0 CV_DLNA_FAR_NETNS="$far_ns"
"${args[@]}"
rc=$?
kill "$far_pid" 2>/dev/null
exit $rc
