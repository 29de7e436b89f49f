#!/bin/bash
# How much processor the game takes while it waits: on the title screen, in play (a replay of
# a regression demo at normal speed) and paused, windowed on a virtual X server and headless,
# each for a fixed stretch, beside two references run in the same way: a program spinning on
# its clock (how loaded the machine is: alone on a quiet core it shows 100%) and a minimal
# paced SDL program (the floor). Each game case runs twice: as built, and with
# ZORBLETS_SPIN_WAITS=1, waiting by spinning as the game did before it slept.
# The figure is the child's processor time over wall time, from /proc/PID/stat, in percent of
# one core; beside it its main thread's wake-ups a second (voluntary context switches, from
# /proc/PID/status: the sound device's own thread is not counted). Frame-start lateness comes from the game's ZORBLETS_FRAME_LOG: how long after the
# tick count reached each frame's deadline the wait ended.
#   bench/idle_bench.sh BUILD_DIR [SECONDS]
# Needs Xvfb; IDLE_BENCH_DISPLAY (default :97) is the display it starts.
set -u
build=$(cd "${1:?usage: idle_bench.sh BUILD_DIR [SECONDS]}" && pwd)
seconds=${2:-10}
warmup=5
display=${IDLE_BENCH_DISPLAY:-:97}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
game=$build/zorblets
work=$(mktemp -d)
hz=$(getconf CLK_TCK)

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1

# The paused game lasts well past the stretch measured.
"$build/bench/idle_paused_demo" "$build/data" "$work/paused.zdemo" $((warmup + seconds + 30)) || exit 1

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
wakeups() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }

# measure NAME MODE CMD...: one row; MODE is windowed or headless.
measure() {
    local name=$1 mode=$2
    shift 2
    local log=$work/frames.log
    rm -f "$log"
    if [ "$mode" = windowed ]; then
        env DISPLAY="$display" SDL_AUDIODRIVER=dummy ZORBLETS_FRAME_LOG="$log" "$@" >/dev/null 2>&1 &
    else
        env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ZORBLETS_FRAME_LOG="$log" "$@" >/dev/null 2>&1 &
    fi
    local pid=$!
    sleep "$warmup"
    local t0 w0 t1 w1 v0 v1
    t0=$(cpu_ticks $pid)
    v0=$(wakeups $pid)
    w0=$(date +%s.%N)
    sleep "$seconds"
    t1=$(cpu_ticks $pid)
    v1=$(wakeups $pid)
    w1=$(date +%s.%N)
    kill -TERM $pid 2>/dev/null
    wait $pid 2>/dev/null
    local cpu wakes
    cpu=$(awk -v a="$t0" -v b="$t1" -v s="$w0" -v e="$w1" -v hz="$hz" 'BEGIN { printf "%5.1f", (b - a) / hz / (e - s) * 100 }')
    wakes=$(awk -v a="$v0" -v b="$v1" -v s="$w0" -v e="$w1" 'BEGIN { printf "%6.0f", (b - a) / (e - s) }')
    local jitter="-"
    if [ -s "$log" ]; then
        jitter=$(sort -n "$log" | awk '{ v[NR] = $1; if ($1 < 1000) ok++ }
            END { printf "%6d %7d %7d %7d %8.2f%% of %d", v[int(NR * 0.5) + 1], v[int(NR * 0.99) + 1],
                  v[int(NR * 0.999) + 1], v[NR], ok * 100 / NR, NR }')
    fi
    printf "%-34s %-9s %6s%% %8s   %s\n" "$name" "$mode" "$cpu" "$wakes" "$jitter"
}

echo "Processor time / wall time over ${seconds} s after ${warmup} s, in % of one core; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Frame-start lateness in microseconds: p50, p99, p99.9, max, within 1 ms, frames"
printf "%-34s %-9s %7s %8s   %s\n" what how cpu wakes/s "lateness (us)"
for mode in windowed headless; do
    flag=--windowed
    [ "$mode" = headless ] && flag=--headless
    measure "spinning reference" "$mode" "$build/bench/idle_spin"
    measure "paced SDL reference" "$mode" "$build/bench/idle_paced" 2
    for waits in sleeping spinning; do
        spin=()
        [ "$waits" = spinning ] && spin=(ZORBLETS_SPIN_WAITS=1)
        measure "game title ($waits waits)" "$mode" env "${spin[@]}" "$game" $flag
        measure "game play ($waits waits)" "$mode" env "${spin[@]}" "$game" $flag --playdemo "$source_dir/tests/demos/trainee.zdemo"
        measure "game paused ($waits waits)" "$mode" env "${spin[@]}" "$game" $flag --playdemo "$work/paused.zdemo"
    done
done
