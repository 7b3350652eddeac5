#!/bin/sh
# The device keeps what its owner answered across launches of the app: access to the address book
# (granted, then denied: the contacts screen counts the device's people after a relaunch) and to
# the camera (denied: the scanner asks for the permission), from an empty home.
# Usage: device_answers.sh HOST HOME
host=$1 home=$2
. "$(dirname "$0")/launches_on_one_home.sh"
launch grant "addressbook grant\naddressbook add 张三 13800000000\ncamera access denied\nquit\n"
launch granted "addressbook\ntap 同意并继续\nwait 60 shown 登录\nlogin demo velto-demo-2026\ntap 开启自动备份 #2\ntap 进入云盘\nwait 60 idle\nphoneassistant\nwait 60 idle\ntap 通讯录备份\nwait 60 shown 本机联系人\nshow\naddressbook deny\nquit\n"
launch denied "addressbook\ncamera on\nwait 60 signedin\nwait 60 idle\ntap 用户\nwait 60 shown 扫一扫\ntap 扫一扫\nwait 60 idle\nshow\nquit\n"
echo "answers file: $(stat -c %a "$home/.device/answers")"
[ -f "$home/cloudvelto.log" ] && cat "$home/cloudvelto.log" >&2
exit $status
