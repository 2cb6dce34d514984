#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the built clock as a whole process on a desktop of its own (Xvfb
# with openbox), beside `xclock -digital -update 1` as a yardstick, in one run:
#   - start: milliseconds from the start of the process until its window is
#     on the screen, the median of 5 starts (each clock start in a fresh
#     settings folder);
#   - RSS: resident memory (VmRSS) 20 s after the start, in kB;
#   - CPU: processor time used in the following 60 s of idling, in ms, from
#     the scheduler's own account of every thread (/proc/PID/task/*/schedstat,
#     nanoseconds), which is far finer than the 10-ms ticks of /proc/PID/stat.
#   - wake-ups: how often per second the process was put back on a
#     processor during those 60 s, all threads together (the run counts of
#     /proc/PID/task/*/schedstat); a count that does not depend on the
#     machine's noise;
#   - instructions per idle tick: the clock with default settings run under
#     valgrind's callgrind for 60 s of idling (after its start, which is not
#     counted; a whole minute holds exactly one change of the caption): every instruction of the process divided by the timer
#     messages it handled, and the tick's own share (the timer message's
#     handling, without the wait for the next one). Skipped without valgrind.
# The clock is measured with seconds shown and without, as the configuration
# file says; the three programs idle side by side, apart on the screen.
# Each figure is printed beside its goal.
#
#   scripts/bench_desktop.sh [BUILD_DIR]      (default: build)
#
# Builds nothing: it expects BUILD_DIR/bin/tickora and, from the tests,
# BUILD_DIR/bin/desktop_bench_probe (scripts/setup.sh builds both). Installs
# nothing. Takes about four minutes.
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
# Times the process's threads were put on a processor.
runs() { cat "/proc/$1"/task/*/schedstat | awk '{ total += $3 } END { printf "%d\n", total }'; }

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
declare -A rss before after runs_before runs_after
for pid in "${pids[@]}"; do
  rss[$pid]=$(rss_kb "$pid")
  before[$pid]=$(cpu_ns "$pid")
  runs_before[$pid]=$(runs "$pid")
done
sleep "$idle_seconds"
for pid in "${pids[@]}"; do
  after[$pid]=$(cpu_ns "$pid")
  runs_after[$pid]=$(runs "$pid")
done
cpu_ms() { echo $(( (after[$1] - before[$1]) / 1000000 )); }
wakeups() { awk -v n=$(( runs_after[$1] - runs_before[$1] )) -v s="$idle_seconds" 'BEGIN { printf "%.1f", n / s }'; }

row() { printf '%-36s %10s %10s %14s %10s\n' "$@"; }
ratio() {
  if [ "$2" = n/a ] || [ "$2" = 0 ]; then echo n/a; else awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; fi
}

rss_xclock=n/a
cpu_xclock=n/a
wakeups_xclock=n/a
if [ "$have_xclock" = 1 ]; then
  rss_xclock=${rss[$pid_xclock]}
  cpu_xclock=$(cpu_ms "$pid_xclock")
  wakeups_xclock=$(wakeups "$pid_xclock")
fi
for pid in "${running[@]}"; do stop "$pid"; done
running=()

# Instructions per idle tick, under callgrind: counting starts once the
# window is up and the start has settled, and stops 60 s later.
instructions=n/a
tick_instructions=n/a
timer_messages=n/a
if command -v valgrind >/dev/null && command -v callgrind_control >/dev/null; then
  echo "Counting instructions under callgrind (about a minute and a half)..." >&2
  TICKORA_HOME="$work/instructions"
  mkdir -p "$TICKORA_HOME"
  "$probe" configure "$TICKORA_HOME"
  valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$work/callgrind.out" \
    "$tickora" >"$work/callgrind.log" 2>&1 &
  counted_pid=$!
  running+=("$counted_pid")
  for _ in $(seq 1 240); do
    xdotool search --class '^Tickora$' >/dev/null 2>&1 && break
    sleep 0.5
  done
  sleep 5
  # A whole minute, so the count always holds one change of the caption.
  callgrind_control -i on "$counted_pid" >/dev/null
  sleep 60
  callgrind_control -i off "$counted_pid" >/dev/null
  stop "$counted_pid"
  wait "$counted_pid" 2>/dev/null || true
  running=()
  # The totals line holds every instruction counted; the calls of the
  # clock's timer handler say how many timer messages there were and what
  # their handling cost, inclusive of what it called.
  read -r instructions timer_messages tick_cost < <(awk '
    /^totals:/ { total = $2 }
    /^summary:/ { if (!total) total = $2 }
    /^c?fn=/ {
      id = $1; sub(/^c?fn=/, "", id); name = $0; sub(/^c?fn=\([0-9]+\) ?/, "", name)
      if (name != "") names[id] = name
      on_timer = ($0 ~ /^cfn=/ && names[id] ~ /tickora::onTimer\(/)
      next
    }
    /^calls=/ { if (on_timer) { split($1, c, "="); calls += c[2]; take_cost = 1 } next }
    take_cost { cost += $2; take_cost = 0; on_timer = 0 }
    END { printf "%d %d %d\n", total, calls, cost }' "$work/callgrind.out")
  if [ "${timer_messages:-0}" -gt 0 ]; then
    tick_instructions=$(( tick_cost / timer_messages ))
    instructions=$(( instructions / timer_messages ))
  else
    instructions=n/a
  fi
fi

echo
row program "start ms" "RSS kB" "CPU ms / ${idle_seconds} s" "wake-ups/s"
row "tickora, seconds shown" "$start_seconds" "${rss[$pid_seconds]}" "$(cpu_ms "$pid_seconds")" "$(wakeups "$pid_seconds")"
row "tickora, no seconds" "$start_minutes" "${rss[$pid_minutes]}" "$(cpu_ms "$pid_minutes")" "$(wakeups "$pid_minutes")"
row "xclock -digital -update 1" "$start_xclock" "$rss_xclock" "$cpu_xclock" "$wakeups_xclock"
row "ratio tickora (seconds) / xclock" "$(ratio "$start_seconds" "$start_xclock")" \
  "$(ratio "${rss[$pid_seconds]}" "$rss_xclock")" "$(ratio "$(cpu_ms "$pid_seconds")" "$cpu_xclock")"
row "ratio tickora (no seconds) / xclock" "$(ratio "$start_minutes" "$start_xclock")" \
  "$(ratio "${rss[$pid_minutes]}" "$rss_xclock")" "$(ratio "$(cpu_ms "$pid_minutes")" "$cpu_xclock")"
echo
echo "Goals (ratios to xclock in this run):"
printf '  %-52s %8s   goal at most %s\n' \
  "idle CPU, default settings (no seconds)" "$(ratio "$(cpu_ms "$pid_minutes")" "$cpu_xclock")x" "1.5x" \
  "idle CPU, seconds shown" "$(ratio "$(cpu_ms "$pid_seconds")" "$cpu_xclock")x" "2.5x" \
  "start to window (no seconds)" "$(ratio "$start_minutes" "$start_xclock")x" "1.5x" \
  "resident memory (no seconds)" "$(( rss[$pid_minutes] / 1024 )) MB" "30 MB" \
  "wake-ups a second (two timers of 200 and 500 ms)" "$(wakeups "$pid_minutes")" "6" \
  "instructions per idle tick (all the process does)" "$instructions" "1500" \
  "  of which the tick itself" "$tick_instructions" ""
echo "  (timer messages counted under callgrind: $timer_messages)"
per_wakeup() {
  awk -v ns=$(( after[$1] - before[$1] )) -v n=$(( runs_after[$1] - runs_before[$1] )) \
    'BEGIN { if (n > 0) printf "%.0f", ns / n / 1000; else print "n/a" }'
}
xclock_per_wakeup=n/a
[ "$have_xclock" = 1 ] && xclock_per_wakeup=$(per_wakeup "$pid_xclock")
echo "Processor time per wake-up, microseconds: tickora $(per_wakeup "$pid_minutes") (no seconds)," \
  "$(per_wakeup "$pid_seconds") (seconds shown); xclock $xclock_per_wakeup"
