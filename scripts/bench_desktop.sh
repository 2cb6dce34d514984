#!/usr/bin/env bash
# Measures the built clock as a whole process on a desktop of its own (Xvfb
# with openbox), beside `xclock -digital -update 1` as a yardstick, in one run:
#   - start: milliseconds from the start of the process until its window is
#     on the screen, the median of 5 starts (each clock start in a fresh
#     settings folder);
#   - RSS: resident memory (VmRSS) 20 s after the start, in kB;
#   - CPU: processor time used in the following 60 s of idling, in ms, from
#     the scheduler's own account of every thread (/proc/PID/task/*/schedstat,
#     nanoseconds), which is far finer than the 10-ms ticks of /proc/PID/stat.
# The clock is measured with seconds shown and without, as the configuration
# file says; the three programs idle side by side, apart on the screen.
#
#   scripts/bench_desktop.sh [BUILD_DIR]      (default: build)
#
# Builds nothing: it expects BUILD_DIR/bin/tickora and, from the tests,
# BUILD_DIR/bin/desktop_bench_probe (scripts/setup.sh builds both). Installs
# nothing. Takes about a minute and a half.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
tickora=$build/bin/tickora
probe=$build/bin/desktop_bench_probe
starts=5
settle_seconds=20
idle_seconds=60

for file in "$tickora" "$probe"; do
  if [ ! -x "$file" ]; then
    echo "bench_desktop: $file is missing; build first (scripts/setup.sh)" >&2
    exit 1
  fi
done
for program in Xvfb openbox xprop; do
  if ! command -v "$program" >/dev/null; then
    echo "bench_desktop: $program is not installed (scripts/setup.sh installs it)" >&2
    exit 1
  fi
done
have_xclock=1
if ! command -v xclock >/dev/null; then
  have_xclock=0
  echo "bench_desktop: xclock is not installed (package x11-apps, installed by scripts/setup.sh);" \
       "measuring the clock alone" >&2
fi

work=$(mktemp -d)
server_pid=
manager_pid=
running=()

# Ends a program that is not our child (the probe hands it on): SIGTERM,
# then SIGKILL after 5 s. A zombie left for a parent that does not reap
# counts as gone.
stop() {
  local pid=$1
  kill -TERM "$pid" 2>/dev/null || return 0
  for _ in $(seq 1 100); do
    local state
    state=$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null) || return 0
    [ "$state" = Z ] && return 0
    sleep 0.05
  done
  kill -KILL "$pid" 2>/dev/null || true
}

cleanup() {
  for pid in "${running[@]}"; do stop "$pid"; done
  [ -n "$manager_pid" ] && kill "$manager_pid" 2>/dev/null
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A private X server: Xvfb picks a free display and writes its number.
exec {display_fd}>"$work/display"
Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
server_pid=$!
exec {display_fd}>&-
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
[ -s "$work/display" ] || { echo "bench_desktop: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
openbox --sm-disable >/dev/null 2>&1 &
manager_pid=$!
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
sleep 0.3  # openbox may drop a map request in its first moments
screen_width=$(xprop -root _NET_DESKTOP_GEOMETRY 2>/dev/null | sed -n 's/.*= \([0-9]*\),.*/\1/p')
screen_width=${screen_width:-1024}

export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$work
export TICKORA_HOME

# Starts a program through the probe and sets $launched_pid and $launched_ms.
launch() {
  local class=$1
  shift
  local output
  if ! output=$("$probe" launch "$class" "$work/program.log" "$@"); then
    echo "bench_desktop: $1 did not show a window:" >&2
    cat "$work/program.log" >&2
    exit 1
  fi
  read -r launched_pid launched_ms <<<"$output"
}

median() { printf '%s\n' "$@" | sort -n | awk '{ value[NR] = $1 } END { print value[int((NR + 1) / 2)] }'; }

# The median start time over $starts starts; $1 = "seconds" or "minutes"
# for the clock, "xclock" for the yardstick.
start_time() {
  local variant=$1
  local times=()
  for run in $(seq 1 "$starts"); do
    if [ "$variant" = xclock ]; then
      launch XClock xclock -digital -update 1
    else
      TICKORA_HOME="$work/start-$variant-$run"
      mkdir -p "$TICKORA_HOME"
      if [ "$variant" = seconds ]; then
        "$probe" configure "$TICKORA_HOME" --show-seconds
      fi
      launch Tickora "$tickora"
    fi
    stop "$launched_pid"
    times+=("$launched_ms")
  done
  median "${times[@]}"
}

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

# Nanoseconds on the processor, all threads of the process together.
cpu_ns() { cat "/proc/$1"/task/*/schedstat | awk '{ total += $1 } END { printf "%d\n", total }'; }

echo "Measuring start times ($starts starts each)..." >&2
start_seconds=$(start_time seconds)
start_minutes=$(start_time minutes)
start_xclock=n/a
[ "$have_xclock" = 1 ] && start_xclock=$(start_time xclock)

echo "Idling side by side for $((settle_seconds + idle_seconds)) s..." >&2
TICKORA_HOME="$work/idle-seconds"
mkdir -p "$TICKORA_HOME"
"$probe" configure "$TICKORA_HOME" --show-seconds
launch Tickora "$tickora"
pid_seconds=$launched_pid
running+=("$pid_seconds")
TICKORA_HOME="$work/idle-minutes"
mkdir -p "$TICKORA_HOME"
"$probe" configure "$TICKORA_HOME" --place $((screen_width / 2)) 200
launch Tickora "$tickora"
pid_minutes=$launched_pid
running+=("$pid_minutes")
pids=("$pid_seconds" "$pid_minutes")
if [ "$have_xclock" = 1 ]; then
  launch XClock xclock -digital -update 1 -geometry +40+400
  pid_xclock=$launched_pid
  running+=("$pid_xclock")
  pids+=("$pid_xclock")
fi

sleep "$settle_seconds"
declare -A rss before after
for pid in "${pids[@]}"; do
  rss[$pid]=$(rss_kb "$pid")
  before[$pid]=$(cpu_ns "$pid")
done
sleep "$idle_seconds"
for pid in "${pids[@]}"; do after[$pid]=$(cpu_ns "$pid"); done
cpu_ms() { echo $(( (after[$1] - before[$1]) / 1000000 )); }

row() { printf '%-36s %10s %10s %14s\n' "$@"; }
ratio() {
  if [ "$2" = n/a ] || [ "$2" = 0 ]; then echo n/a; else awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; fi
}

rss_xclock=n/a
cpu_xclock=n/a
if [ "$have_xclock" = 1 ]; then
  rss_xclock=${rss[$pid_xclock]}
  cpu_xclock=$(cpu_ms "$pid_xclock")
fi
echo
row program "start ms" "RSS kB" "CPU ms / ${idle_seconds} s"
row "tickora, seconds shown" "$start_seconds" "${rss[$pid_seconds]}" "$(cpu_ms "$pid_seconds")"
row "tickora, no seconds" "$start_minutes" "${rss[$pid_minutes]}" "$(cpu_ms "$pid_minutes")"
row "xclock -digital -update 1" "$start_xclock" "$rss_xclock" "$cpu_xclock"
row "ratio tickora (seconds) / xclock" "$(ratio "$start_seconds" "$start_xclock")" \
  "$(ratio "${rss[$pid_seconds]}" "$rss_xclock")" "$(ratio "$(cpu_ms "$pid_seconds")" "$cpu_xclock")"
row "ratio tickora (no seconds) / xclock" "$(ratio "$start_minutes" "$start_xclock")" \
  "$(ratio "${rss[$pid_minutes]}" "$rss_xclock")" "$(ratio "$(cpu_ms "$pid_minutes")" "$cpu_xclock")"
