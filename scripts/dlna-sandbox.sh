#!/usr/bin/env bash
# Runs the app with casting switched on, in a private network namespace with a veth pair to a second
# one where a renderer plays "TestTV" (fake audio and video sinks, in real time). Nothing leaves
# the pair.
#   scripts/dlna-sandbox.sh [--renderer gmediarender|rygel] [CLOUDVELTO [ARGS...]]
#                                                    (default: gmediarender, build/release/bin/cloudvelto)
# The renderer: gmediarender, or Rygel with its playbin renderer (on a session bus of its own).
# It runs CLOUDVELTO ARGS... --server-address 10.231.0.1 --dlna cvdlna0 once the renderer answers a
# search: the embedded cloud service listens on the sandbox's own address, so the renderer fetches a
# cloud file from the address the service hands out, as a TV reaches the real service.
# Beside the app a plain SSDP/SOAP control point (scripts/upnp-watch.py) asks the renderer for its
# state and what it was given, asks each address it was given for its media type, and browses the
# app's media server while that serves a cast.
# In the app: open "云播" from the share screen's other ways, or "选择云播设备" from a file's share sheet,
# pick "TestTV" and work "遥控器".
set -eu
here=$(cd "$(dirname "$0")" && pwd)
if [ "${CV_DLNA_SANDBOX_INSIDE:-}" != "1" ]; then
  CV_DLNA_SANDBOX_INSIDE=1 exec "$here/netns-run.sh" "$0" "$@"
fi
if [ -n "${CV_DLNA_SKIP:-}" ]; then
  echo "dlna-sandbox: no private network namespace: $CV_DLNA_SKIP" >&2
  exit 1
fi
kind=gmediarender
if [ "${1:-}" = "--renderer" ]; then
  kind=${2:-}
  shift 2 || true
fi
case $kind in
  gmediarender) needs=(gmediarender) ;;
  rygel) needs=(rygel dbus-daemon) ;;
  *) echo "dlna-sandbox: --renderer takes gmediarender or rygel, not '$kind'" >&2; exit 2 ;;
esac
for tool in "${needs[@]}" python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "dlna-sandbox: $tool is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done
if [ "$kind" = rygel ] && ! ls /usr/lib/*/rygel-*/plugins/librygel-playbin.so >/dev/null 2>&1; then
  echo "dlna-sandbox: rygel-playbin is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
app=${1:-$here/../build/release/bin/cloudvelto}
[ $# -gt 0 ] && shift
# The renderer's log (what it was asked, fetched and played) is kept beside the app's home, as
# HOME-renderer.log, or in $CV_DLNA_RENDERER_LOG; its sinks play in real time, so a song of 20 s
# takes 20 s to end.
home=""
prev=""
for arg in "$@"; do
  [ "$prev" = "--home" ] && home=$arg
  prev=$arg
done
log=${CV_DLNA_RENDERER_LOG:-${home:+${home%/}-renderer.log}}
log=${log:-$(mktemp /tmp/dlna-renderer-XXXXXX.log)}
echo "dlna-sandbox: the renderer ($kind) logs to $log" >&2
: >"$log"
watch=${log%.log}-watch.log
: >"$watch"
state=$(mktemp -d /tmp/dlna-sandbox-XXXXXX)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null; rm -rf "$state"' EXIT
if [ "$kind" = gmediarender ]; then
  nsenter --net="$CV_DLNA_FAR_NETNS" gmediarender -I cvdlna1 -f TestTV -u 0b1c2d3e-0000-4000-8000-00000000cafe \
    --gstout-audiopipe "fakesink sync=true" --gstout-videopipe "fakesink sync=true" --logfile "$log" >>"$log" 2>&1 &
else
  # Only the playbin renderer, on the far interface, its sinks in real time; its own configuration
  # folder (its device identity) lives for this run. GStreamer's plugin registry stays the user's.
  cat >"$state/rygel.conf" <<CONF
[general]
ipv6=false
enable-transcoding=false
upnp-enabled=true
interface=cvdlna1
log-level=*:4
[Playbin]
enabled=true
title=TestTV
audio-sink=fakesink sync=true
video-sink=fakesink sync=true
CONF
  # Rygel needs a session bus: one of its own, in the far namespace (whose abstract sockets it uses).
  bus=$(nsenter --net="$CV_DLNA_FAR_NETNS" dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 \
        2>>"$log" | tr '\n' ' ')
  read -r bus_address bus_pid <<<"$bus"
  if [ -z "${bus_pid:-}" ]; then
    echo "dlna-sandbox: no session bus for rygel" >&2
    exit 1
  fi
  pids+=("$bus_pid")
  nsenter --net="$CV_DLNA_FAR_NETNS" env XDG_CONFIG_HOME="$state" DBUS_SESSION_BUS_ADDRESS="$bus_address" \
    rygel -c "$state/rygel.conf" -d MediaExport -d MPRIS -d External -d Tracker -d Tracker3 -d LMS -d GstLaunch \
    >>"$log" 2>&1 &
fi
renderer=$!
pids+=("$renderer")
address=$(ip -4 -o addr show dev "$CV_DLNA_INTERFACE" | sed -n 's/.* inet \([0-9.]*\)\/.*/\1/p' | head -n 1)
if [ -z "$address" ]; then
  echo "dlna-sandbox: $CV_DLNA_INTERFACE has no IPv4 address" >&2
  exit 1
fi
python3 "$here/upnp-watch.py" --bind "$address" --name TestTV --log "$watch" --ready "$state/ready" &
pids+=($!)
# The app starts once the renderer answers a search.
while [ ! -e "$state/ready" ]; do
  if ! kill -0 "$renderer" 2>/dev/null; then
    echo "dlna-sandbox: the renderer ($kind) ended before it answered; its log:" >&2
    tail -n 20 "$log" >&2
    exit 1
  fi
  sleep 0.1
done
# The interface goes last, so that the command may be a wrapper taking its own arguments first.
status=0
"$app" "$@" --server-address "$address" --dlna "$CV_DLNA_INTERFACE" || status=$?
# What the renderer was given and did (the duration it read from the media it fetched), and why it
# failed, in short (access tokens left out); then what the control point saw of each address and of
# the app's media server.
if [ "$kind" = gmediarender ]; then
  grep -E '\| transport\] (AVTransportURI|TransportState|CurrentTrackDuration):|^ERROR .*\| gstreamer\] source: Error' "$log" 2>/dev/null |
    sed -e 's/^[A-Z]* *\[[^]]*| \([a-z]*\)\] /renderer \1: /' -e 's/token=[^ &"]*/token=…/g' >&2 || true
  grep -E '^(address|media server)' "$watch" | sed -e 's/token=[^ &"]*/token=…/g' >&2 || true
else
  grep -v '^renderer found' "$watch" | sed -e 's/token=[^ &"]*/token=…/g' >&2 || true
fi
exit $status
