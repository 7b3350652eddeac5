#!/bin/sh
# The device keeps what its owner answered to the app's wish to notify across launches, from an
# empty phone home: asked at the first sign-in's registration and denied; kept at the next launch,
# whose registration asks nothing and still gets its token, and where a push is not shown, while
# active or in the background; then allowed in the device's settings and kept at the launch after,
# where a push is shown again.
# Usage: notifications_answer.sh HOST HOME
host=$1 home=$2
. "$(dirname "$0")/launches_on_one_home.sh"
push='push {"aps":{"alert":"新的分享"},"id":"m1"}'
launch asked "notifications permission
wait 60 shown 立即体验
tap 立即体验
wait 60 shown 同意并继续
tap 同意并继续
wait 60 shown 登录
login demo velto-demo-2026
wait 60 signedin
tap 开启自动备份 #2
tap 进入云盘
wait 60 idle
notifications permission
notifications deny
quit\n"
launch denied "wait 60 signedin
wait 60 idle
notifications permission
token 0a1b2c3d
$push
background
$push
foreground
notifications grant
quit\n"
launch allowed "wait 60 signedin
wait 60 idle
notifications permission
$push
quit\n"
echo "answers: $(grep notifications "$home/.device/answers")"
[ -f "$home/cloudvelto.log" ] && cat "$home/cloudvelto.log" >&2
exit $status
