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
# Whether the process runs (a process ended but not yet reaped does not).
running() {
  local stat
  stat=$(sed -n 's/^.*) \(.\).*/\1/p' "/proc/$1/stat" 2>/dev/null) || true
  [ -n "$stat" ] && [ "$stat" != Z ]
}
# Ends the renderer running now, killing it when it takes more than 5 s.
end_renderer() {
  local pid
  pid=$(cat "$state/renderer.pid" 2>/dev/null) || true
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 100); do
    running "$pid" || return 0
    sleep 0.05   # waits-check: allow (the grace before the kill below, which follows either way)
  done
  kill -KILL "$pid" 2>/dev/null || true
}
# The renderer running now is named in $state/renderer.pid (a restart replaces it): it ends once
# nothing can start another.
trap 'set +e; kill "${pids[@]}" 2>/dev/null; wait "${pids[@]}" 2>/dev/null; end_renderer; rm -rf "$state"' EXIT
if [ "$kind" = rygel ]; then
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
fi
# Starts the renderer in the far namespace: its process id in $renderer and $state/renderer.pid.
start_renderer() {
  if [ "$kind" = gmediarender ]; then
    nsenter --net="$CV_DLNA_FAR_NETNS" gmediarender -I cvdlna1 -f TestTV -u 0b1c2d3e-0000-4000-8000-00000000cafe \
      --gstout-audiopipe "fakesink sync=true" --gstout-videopipe "fakesink sync=true" --logfile "$log" >>"$log" 2>&1 &
  else
    nsenter --net="$CV_DLNA_FAR_NETNS" env XDG_CONFIG_HOME="$state" DBUS_SESSION_BUS_ADDRESS="$bus_address" \
      rygel -c "$state/rygel.conf" -d MediaExport -d MPRIS -d External -d Tracker -d Tracker3 -d LMS -d GstLaunch \
      >>"$log" 2>&1 &
  fi
  renderer=$!
  # Not a job of this shell: one killed on request is not reported on the app's output.
  disown "$renderer"
  echo "$renderer" >"$state/renderer.pid"
}
start_renderer
address=$(ip -4 -o addr show dev "$CV_DLNA_INTERFACE" | sed -n 's/.* inet \([0-9.]*\)\/.*/\1/p' | head -n 1)
if [ -z "$address" ]; then
  echo "dlna-sandbox: $CV_DLNA_INTERFACE has no IPv4 address" >&2
  exit 1
fi
python3 "$here/upnp-watch.py" --bind "$address" --name TestTV --log "$watch" --ready "$state/ready" &
pids+=($!)
# The app starts once the renderer answers a search.
while [ ! -e "$state/ready" ]; do
  if ! running "$renderer"; then
    echo "dlna-sandbox: the renderer ($kind) ended before it answered; its log:" >&2
    tail -n 20 "$log" >&2
    exit 1
  fi
  sleep 0.1
done
# The app's script ends the renderer and starts it again by the host's `renderer stop` and `renderer
# start`: the request ("stop" or "start") is the file "request" in $CV_DLNA_RENDERER_CONTROL, the
# answer the file "answer" beside it. Stop kills the renderer, as a TV that loses its power ends:
# no bye-bye; start answers once the renderer answers a search.
control=$state/control
mkdir "$control"
answer_request() {
  local pid
  pid=$(cat "$state/renderer.pid" 2>/dev/null) || true
  case $1 in
    stop)
      if [ -z "$pid" ] || ! running "$pid"; then
        answer="not running"
        return
      fi
      kill -KILL "$pid" 2>/dev/null || true
      while running "$pid"; do sleep 0.05; done
      : >"$state/renderer.pid"
      answer=stopped ;;
    start)
      if [ -n "$pid" ] && running "$pid"; then
        answer="already running"
        return
      fi
      rm -f "$state/back"
      start_renderer
      python3 "$here/upnp-watch.py" --bind "$address" --name TestTV --log "$watch" --ready "$state/back" --once &
      finder=$!
      while [ ! -e "$state/back" ]; do
        if ! running "$renderer"; then
          kill "$finder" 2>/dev/null || true
          finder=
          answer="ended before it answered a search; its log: $log"
          return
        fi
        sleep 0.1
      done
      wait "$finder" || true
      finder=
      answer=started ;;
    *) answer="no such request: $1 (stop or start)" ;;
  esac
}
serve_requests() {
  local request
  finder=
  # A renderer started here ends before this shell, which reaps it.
  trap 'kill $finder 2>/dev/null || true; end_renderer; exit 0' TERM
  while :; do
    if [ -e "$control/request" ]; then
      request=$(cat "$control/request" 2>/dev/null) || true
      rm -f "$control/request"
      answer_request "$request"
      printf '%s\n' "$answer" >"$control/answer.part"
      mv "$control/answer.part" "$control/answer"
    fi
    sleep 0.1
  done
}
serve_requests &
pids+=($!)
export CV_DLNA_RENDERER_CONTROL=$control
# What the renderer last received before it ended (its last transport or rendering-control
# variable set by a request; for rygel the control point's last line), access tokens left out.
last_received() {
  if [ "$kind" = gmediarender ]; then
    grep -E '\| (transport|control)\] [A-Za-z]+:' "$log" 2>/dev/null | grep -v '\] LastChange:' | tail -n 1 |
      sed -e 's/^[A-Z]* *\[[^]]*| \([a-z]*\)\] /\1 /' -e 's/token=[^ &"]*/token=…/g' | cut -c1-200
  else
    tail -n 1 "$watch" 2>/dev/null | sed -e 's/token=[^ &"]*/token=…/g' | cut -c1-200
  fi
}
# Whether the renderer is gone though nobody stopped it (`renderer stop` empties its pid file).
renderer_ended() {
  local pid
  pid=$(cat "$state/renderer.pid" 2>/dev/null) || true
  [ -n "$pid" ] && ! running "$pid"
}
# The interface goes last, so that the command may be a wrapper taking its own arguments first.
status=0
if [ -t 0 ]; then
  # A person at the prompt: the app's output as it comes.
  "$app" "$@" --server-address "$address" --dlna "$CV_DLNA_INTERFACE" || status=$?
  if renderer_ended; then
    echo "dlna-sandbox: the renderer ($kind) ended on its own, after it received: $(last_received)" >&2
  fi
else
  "$app" "$@" --server-address "$address" --dlna "$CV_DLNA_INTERFACE" >"$state/first.out" 2>&1 || status=$?
  # A renderer that ended on its own failed in itself, as gmediarender does now and then when an
  # action meets its pipeline's change of state: the run is made once more with a new renderer. The
  # same request ending it again is the app's doing and fails; another ending says nothing of the app.
  if renderer_ended; then
    first=$(last_received)
    echo "dlna-sandbox: the renderer ($kind) ended during the first run, after it received: ${first:-nothing}; run again" >&2
    # The first run's output and logs are kept beside the renderer's log (the watcher appends on).
    mv "$state/first.out" "${log%.log}-first-run.out"
    cp "$log" "${log%.log}-first-run.log"
    cp "$watch" "${watch%.log}-first-run.log"
    : >"$log"
    : >"$watch"
    echo "dlna-sandbox: the first run's output is in ${log%.log}-first-run.out" >&2
    rm -f "$state/back"
    start_renderer
    status=0
    if ! timeout 60 python3 "$here/upnp-watch.py" --bind "$address" --name TestTV --log "$watch" --ready "$state/back" --once; then
      echo "dlna-sandbox: ERROR: the new renderer ($kind) answered no search within 60 s" >&2
      status=1
    fi
    [ "$status" -ne 0 ] || "$app" "$@" --server-address "$address" --dlna "$CV_DLNA_INTERFACE" || status=$?
    if renderer_ended; then
      again=$(last_received)
      if [ "$again" = "$first" ]; then
        echo "dlna-sandbox: ERROR: the renderer ($kind) ended twice after the same request: ${again:-nothing}" >&2
        status=1
      else
        echo "dlna-sandbox: the renderer ($kind) ended on its own during the run again, after it received: ${again:-nothing}; the end of its log:" >&2
        tail -n 5 "$log" | cut -c1-200 >&2
      fi
    fi
  else
    cat "$state/first.out"
  fi
fi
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
