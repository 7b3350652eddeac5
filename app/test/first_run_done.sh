#!/bin/sh
# Marks the first-run guide and service terms of a fresh home as gone through, so that a script
# starts at the launch sign-in; nothing when CV_FIRST_RUN=1 (the script walks them itself). With
# `guide`, a phone's photo backup guide of the first sign-in is marked as gone through as well.
# Usage: first_run_done.sh HOME [guide]
home=$1
[ "${CV_FIRST_RUN:-0}" = 1 ] && exit 0
guide=
[ "$2" = guide ] && guide='	<key>PhotoAutoBackViewController</key>
	<string>1</string>'
mkdir -p "$home/Library/Preferences" || exit 1
cat > "$home/Library/Preferences/com.cloudvelto.client.plist" <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>helpAppVer</key>
	<string>1.0.0</string>
	<key>ADVISORYVERSION</key>
	<string>1.0.0</string>
$guide
</dict>
</plist>
PLIST
