#!/usr/bin/env bash
# Runs the app with casting switched on, in a private network namespace with a veth pair to a second
# one where gmediarender plays "TestTV" (fake audio and video sinks). Nothing leaves the pair.
#   scripts/dlna-sandbox.sh [CLOUDVELTO [ARGS...]]     (default: build/release/bin/cloudvelto)
# It runs CLOUDVELTO ARGS... --dlna cvdlna0.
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
nsenter --net="$CV_DLNA_FAR_NETNS" gmediarender -I cvdlna1 -f TestTV -u 0b1c2d3e-0000-4000-8000-00000000cafe \
  --gstout-audiosink fakesink --gstout-videosink fakesink >/dev/null 2>&1 &
renderer=$!
trap 'kill $renderer 2>/dev/null' EXIT
# The interface goes last, so that the command may be a wrapper taking its own arguments first.
"$app" "$@" --dlna "$CV_DLNA_INTERFACE"
