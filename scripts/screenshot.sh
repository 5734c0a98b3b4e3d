#!/usr/bin/env bash
# Takes the README's picture of the main window: a copy of build/bin on a
# private X server opens a sample page, runs the checker, and the window is
# captured once the problem list is filled. Needs a full build (./test.sh or
# scripts/build.sh), Xvfb, xdotool and ImageMagick.
#   scripts/screenshot.sh [output.png]   (default docs/main-window.png)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$top/docs/main-window.png}")
driver="$top/build/tests-bin/libpw_program_driver.so"
for f in "$top/build/bin/Pagewrite" "$driver"; do
  [ -e "$f" ] || { echo "$f is missing: build first (scripts/build.sh)." >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A copy of the build folder's program directory, so that the files the
# program writes beside itself stay out of build/bin.
cp -a "$top/build/bin" "$work/program"

# The sample page, in code page 1251 as the program's pages are.
iconv -f UTF-8 -t CP1251 >"$work/index.htm" <<'PAGE'
<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN" "http://www.w3.org/TR/html4/loose.dtd">
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=windows-1251">
<title>Кофейня «Утро»</title>
<style type="text/css">
body { margin: 0; font: 14px Verdana, Arial, sans-serif; color: #333333; }
#menu a { color: #8B4513; text-decoration: none; }
.price { font-weight: bold; }
</style>
<script type="text/javascript">
function greet() {
  var hour = new Date().getHours();
  document.getElementById("hello").innerHTML = hour < 12 ? "Доброе утро!" : "Добрый день!";
}
</script>
</head>
<body onload="greet()">
<!-- Шапка сайта -->
<div id="menu"><a href="index.htm">Главная</a> | <a href="menu.htm">Меню</a></div>
<h1 id="hello">Добро пожаловать</h1>
<img src="cup.jpg" width="120" height="90">
<table border="1" cellpadding="4">
<tr><td>Эспрессо</td><td class="price">90&nbsp;руб.</td></tr>
<tr><td>Капучино</td><td class="price">120&nbsp;руб.</td></tr>
</table>
<p>Мы открыты с 8:00 до 22:00 & ждём вас!</p>
</body>
</html>
PAGE

cat >"$work/script" <<'STEPS'
title Velmora Pagewright 2006 - index.htm
click TBXItem130
rows ListView1 3
STEPS

Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

QT_QPA_PLATFORM=xcb LD_PRELOAD="$driver" PW_DRIVE_SCRIPT="$work/script" PW_DRIVE_LOG="$work/drive.log" \
  "$work/program/Pagewrite" "$work/index.htm" 1 >"$work/program.log" 2>&1 &
app_pid=$!
for _ in $(seq 300); do
  grep -q "^done: rows" "$work/drive.log" 2>/dev/null && break
  if grep -q "^failed" "$work/drive.log" 2>/dev/null || ! kill -0 "$app_pid" 2>/dev/null; then
    echo "The program did not get to its filled problem list:" >&2
    cat "$work/drive.log" "$work/program.log" >&2 2>/dev/null || true
    exit 1
  fi
  sleep 0.1
done
grep -q "^done: rows" "$work/drive.log" || { echo "Timed out waiting for the problem list." >&2; exit 1; }
sleep 1   # the last repaint

window=$(xdotool search --onlyvisible --name "^Velmora Pagewright 2006 - index\.htm$" | head -n 1)
mkdir -p "$(dirname "$out")"
import -window "$window" -strip "png:$out"
echo "$out"
