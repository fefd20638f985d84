#!/usr/bin/env bash
# Times whole headless processes: a quick race and a start that only exits. Runs them on one
# pinned core and prints, for each, the median and fastest wall time, CPU time and peak memory.
#   bench/process_race.sh [RUNS] [CORE] [EXE...]   (defaults: 21 runs on core 2, build/default)
# Given several builds, it runs them in turn, run after run: on a shared machine whose speed
# drifts, builds are compared by running side by side, never by figures taken at other times.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-21}
core=${2:-2}
shift $(($# < 2 ? $# : 2))
if (($# == 0)); then set -- "${TRACKPAWS_EXE:-build/default/trackpaws}"; fi
exec taskset -c "$core" python3 - "$runs" "$@" <<'PY'
import os, statistics, subprocess, sys, time
import tempfile
runs, exes = int(sys.argv[1]), sys.argv[2:]
empty_script = tempfile.NamedTemporaryFile(suffix=".txt")  # a script of no commands
def commands(exe):
    return {
        "whole headless quick race": [exe, "--headless", "--autoplay", "--mode", "QuickRace",
                                      "--level", "1", "--preferences", ":memory:"],
        "start and exit headless": [exe, "--headless", "--script", empty_script.name,
                                    "--preferences", ":memory:"],
    }
runs_of = [(exe, name, argv) for exe in exes for name, argv in commands(exe).items()]
times = {(exe, name): [] for exe, name, _ in runs_of}
cpu = {key: [] for key in times}  # on a busy machine the CPU time is the steadier figure
peaks = {key: [] for key in times}
null = os.open(os.devnull, os.O_WRONLY)

def run(argv):
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=[(os.POSIX_SPAWN_DUP2, null, 1)])
    _, status, usage = os.wait4(pid, 0)
    if status != 0:
        sys.exit(f"{' '.join(argv)}: exit status {status}")
    return usage

for _ in range(runs):
    for exe, name, argv in runs_of:
        start = time.perf_counter()
        usage = run(argv)
        times[(exe, name)].append(time.perf_counter() - start)
        cpu[(exe, name)].append(usage.ru_utime + usage.ru_stime)
    for exe, name, argv in runs_of:
        # A process spawned from this one inherits its peak memory, so time(1) reads the game's.
        peak_kib = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE, text=True, check=True).stderr.split()[-1]
        peaks[(exe, name)].append(int(peak_kib) / 1024)
for exe, name, _ in runs_of:
    key = (exe, name)
    shown = f"{exe}: {name}" if len(exes) > 1 else name
    print(f"{shown}: median {statistics.median(times[key]) * 1e3:.2f} ms "
          f"(fastest {min(times[key]) * 1e3:.2f}; CPU median {statistics.median(cpu[key]) * 1e3:.2f}, "
          f"fastest {min(cpu[key]) * 1e3:.2f}), "
          f"peak memory {statistics.median(peaks[key]):.1f} MiB ({runs} runs)")
PY
