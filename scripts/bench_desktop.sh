#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the built clock as a whole process on a desktop of its own (Xvfb
# with openbox), beside `xclock -digital -update 1` as a yardstick, in one run:
#   - start: milliseconds from the start of the process until its window is
#     on the screen, the median of 5 starts (each clock start in a fresh
#     settings folder);
#   - RSS: resident memory (VmRSS) 10 s after the start, in kB;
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
# The clock is measured in each of its modes (default settings, seconds
# shown, the Timers dialog open, a stopwatch shown, Delay mode hidden, Auto
# mode under a screen saver's window), one at a time beside xclock; with
# seconds shown the caption's changes are timed against the whole seconds.
# Each figure is printed beside its goal.
#
#   scripts/bench_desktop.sh [BUILD_DIR]      (default: build)
#
# Builds nothing: it expects BUILD_DIR/bin/tickora and, from the tests,
# BUILD_DIR/bin/desktop_bench_probe (scripts/setup.sh builds both). Installs
# nothing. Takes about ten minutes.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
tickora=$build/bin/tickora
probe=$build/bin/desktop_bench_probe
starts=5
settle_seconds=10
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

# One clock at a time idles beside xclock (a clock whose caption changes
# would otherwise wake the others: every window's title change reaches the
# desktop's connection of each). Each mode settles, then is measured for
# $idle_seconds s, xclock over the same span.
if [ "$have_xclock" = 1 ]; then
  launch XClock xclock -digital -update 1 -geometry +40+400
  pid_xclock=$launched_pid
  running+=("$pid_xclock")
fi
declare -A mode_rss mode_cpu mode_wakeups mode_xclock_cpu mode_xclock_wakeups
modes=("default settings" "seconds shown" "Timers dialog open" "a stopwatch shown" "Delay mode, hidden"
       "Auto mode, a saver's window up")

# Opens the clock's system menu with a click on its left end and types the
# letter; a click the new clock was not ready for is tried again.
menu_letter() {
  local clock
  sleep 2
  clock=$(xdotool search --onlyvisible --class '^Tickora$' | head -n1)
  for _ in 1 2 3; do
    xdotool mousemove --window "$clock" 3 3 click 1
    sleep 1
    xdotool key "$1"
    for _ in $(seq 1 30); do
      if xdotool search --name '^Timers$' >/dev/null 2>&1; then
        sleep 1  # the dialog takes the keyboard once it is shown
        return 0
      fi
      sleep 0.1
    done
    xdotool key Escape
  done
  echo "bench_desktop: the Timers dialog did not open" >&2
}

measure_mode() {
  local mode=$1
  local pids=("$2")
  [ "$have_xclock" = 1 ] && pids+=("$pid_xclock")
  sleep "$settle_seconds"
  declare -A before_ns before_runs
  for pid in "${pids[@]}"; do
    before_ns[$pid]=$(cpu_ns "$pid")
    before_runs[$pid]=$(runs "$pid")
  done
  mode_rss[$mode]=$(rss_kb "$2")
  sleep "$idle_seconds"
  mode_cpu[$mode]=$(( ($(cpu_ns "$2") - before_ns[$2]) / 1000000 ))
  mode_wakeups[$mode]=$(awk -v n=$(( $(runs "$2") - before_runs[$2] )) -v s="$idle_seconds" 'BEGIN { printf "%.2f", n / s }')
  if [ "$have_xclock" = 1 ]; then
    mode_xclock_cpu[$mode]=$(( ($(cpu_ns "$pid_xclock") - before_ns[$pid_xclock]) / 1000000 ))
    mode_xclock_wakeups[$mode]=$(awk -v n=$(( $(runs "$pid_xclock") - before_runs[$pid_xclock] )) \
      -v s="$idle_seconds" 'BEGIN { printf "%.2f", n / s }')
  else
    mode_xclock_cpu[$mode]=n/a
    mode_xclock_wakeups[$mode]=n/a
  fi
}

seconds_timing="n/a"
for mode in "${modes[@]}"; do
  echo "Idling: $mode ($((settle_seconds + idle_seconds)) s)..." >&2
  TICKORA_HOME="$work/idle-${mode// /-}"
  mkdir -p "$TICKORA_HOME"
  case $mode in
    "seconds shown") "$probe" configure "$TICKORA_HOME" --show-seconds ;;
    "Delay mode, hidden") "$probe" configure "$TICKORA_HOME" --delay 5 ;;
    *) "$probe" configure "$TICKORA_HOME" ;;
  esac
  launch Tickora "$tickora"
  clock_pid=$launched_pid
  running+=("$clock_pid")
  saver_pid=
  case $mode in
    "Timers dialog open") menu_letter t ;;
    "a stopwatch shown") menu_letter t; xdotool key alt+s; sleep 0.5; xdotool key Escape ;;
    "Auto mode, a saver's window up")
      "$probe" window Saver &
      saver_pid=$!
      ;;
  esac
  if [ "$mode" = "seconds shown" ]; then
    # The caption's changes against the computer's whole seconds, 30 s.
    seconds_timing=$("$probe" seconds Tickora 30)
  fi
  measure_mode "$mode" "$clock_pid"
  [ -n "$saver_pid" ] && kill "$saver_pid" 2>/dev/null
  stop "$clock_pid"
  running=("${running[@]/$clock_pid}")
done
[ "$have_xclock" = 1 ] && stop "$pid_xclock"
running=()

ratio() {
  if [ "$2" = n/a ] || [ "$2" = 0 ]; then echo n/a; else awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; fi
}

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
printf '%-34s %10s %16s %14s %12s\n' mode "wake-ups/s" "CPU ms / ${idle_seconds} s" "xclock CPU ms" "ratio"
for mode in "${modes[@]}"; do
  printf '%-34s %10s %16s %14s %12s\n' "$mode" "${mode_wakeups[$mode]}" "${mode_cpu[$mode]}" \
    "${mode_xclock_cpu[$mode]}" "$(ratio "${mode_cpu[$mode]}" "${mode_xclock_cpu[$mode]}")x"
done
read -r second_changes second_latest second_median second_skipped second_repeated <<<"$seconds_timing"
echo
echo "Goals (ratios to xclock in this run; xclock woke ${mode_xclock_wakeups["default settings"]} times a second):"
printf '  %-60s %14s   goal %s\n' \
  "wake-ups a second, idle, default settings (whole process)" "${mode_wakeups["default settings"]}" "at most 0.1" \
  "processor time per idle minute, default settings" \
    "$(ratio "${mode_cpu["default settings"]}" "${mode_xclock_cpu["default settings"]}")x" "at most 0.5x" \
  "processor time per idle minute, seconds shown" \
    "$(ratio "${mode_cpu["seconds shown"]}" "${mode_xclock_cpu["seconds shown"]}")x" "at most 1.0x" \
  "caption change after the whole second, latest (median), ms" "${second_latest:-n/a} (${second_median:-n/a})" \
    "within 20" \
  "  seconds seen in 30 s, skipped, repeated" "${second_changes:-n/a}, ${second_skipped:-n/a}, ${second_repeated:-n/a}" \
    "30, 0, 0" \
  "start to window (no seconds)" "$(ratio "$start_minutes" "$start_xclock")x" "at most 1.5x" \
  "resident memory (default settings)" "$(( ${mode_rss["default settings"]} / 1024 )) MB" "at most 30 MB"
echo "  (start ms: tickora $start_minutes, with seconds $start_seconds, xclock $start_xclock)"
echo "  instructions of the whole process per timer message, one idle minute: $instructions" \
  "(the tick's own: $tick_instructions; timer messages: $timer_messages)"
