#!/usr/bin/env bash
# Runs the app with casting switched on, in a private network namespace with a veth pair to a second
# one where gmediarender plays "TestTV" (fake audio and video sinks, in real time). Nothing leaves
# the pair.
#   scripts/dlna-sandbox.sh [CLOUDVELTO [ARGS...]]     (default: build/release/bin/cloudvelto)
# It runs CLOUDVELTO ARGS... --server-address 10.231.0.1 --dlna cvdlna0: the embedded cloud service
# listens on the sandbox's own address, so the renderer fetches a cloud file from the address the
# service hands out, as a TV reaches the real service.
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
if ! command -v gmediarender >/dev/null 2>&1; then
  echo "dlna-sandbox: no renderer: gmediarender is not installed" >&2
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
echo "dlna-sandbox: the renderer logs to $log" >&2
: >"$log"
nsenter --net="$CV_DLNA_FAR_NETNS" gmediarender -I cvdlna1 -f TestTV -u 0b1c2d3e-0000-4000-8000-00000000cafe \
  --gstout-audiopipe "fakesink sync=true" --gstout-videopipe "fakesink sync=true" --logfile "$log" >>"$log" 2>&1 &
renderer=$!
trap 'kill $renderer 2>/dev/null' EXIT
address=$(ip -4 -o addr show dev "$CV_DLNA_INTERFACE" | sed -n 's/.* inet \([0-9.]*\)\/.*/\1/p' | head -n 1)
if [ -z "$address" ]; then
  echo "dlna-sandbox: $CV_DLNA_INTERFACE has no IPv4 address" >&2
  exit 1
fi
# The interface goes last, so that the command may be a wrapper taking its own arguments first.
status=0
"$app" "$@" --server-address "$address" --dlna "$CV_DLNA_INTERFACE" || status=$?
# What the renderer was given and did (the duration it read from the media it fetched), and why it
# failed, in short (access tokens left out).
grep -E '\| transport\] (AVTransportURI|TransportState|CurrentTrackDuration):|^ERROR .*\| gstreamer\] source: Error' "$log" 2>/dev/null |
  sed -e 's/^[A-Z]* *\[[^]]*| \([a-z]*\)\] /renderer \1: /' -e 's/token=[^ &"]*/token=…/g' >&2 || true
exit $status
