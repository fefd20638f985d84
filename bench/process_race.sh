#!/usr/bin/env bash
# Times whole headless processes: a quick race and a start that only exits. Runs them
# interleaved on one pinned core and prints the median wall time, CPU time and peak memory of each.
#   bench/process_race.sh [RUNS] [CORE]   (defaults: 21 runs on core 2)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-21}
core=${2:-2}
exe=${TRACKPAWS_EXE:-build/default/trackpaws}
exec taskset -c "$core" python3 - "$runs" "$exe" <<'PY'
import os, statistics, subprocess, sys, time
import tempfile
runs, exe = int(sys.argv[1]), sys.argv[2]
empty_script = tempfile.NamedTemporaryFile(suffix=".txt")  # a script of no commands
commands = {
    "whole headless quick race": [exe, "--headless", "--autoplay", "--mode", "QuickRace",
                                  "--level", "1", "--preferences", ":memory:"],
    "start and exit headless": [exe, "--headless", "--script", empty_script.name,
                                "--preferences", ":memory:"],
}
times = {name: [] for name in commands}
peaks = {name: [] for name in commands}
cpu = {name: [] for name in commands}  # on a busy machine the CPU time is the steadier figure
null = os.open(os.devnull, os.O_WRONLY)

def run(argv):
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=[(os.POSIX_SPAWN_DUP2, null, 1)])
    _, status, usage = os.wait4(pid, 0)
    if status != 0:
        sys.exit(f"{' '.join(argv)}: exit status {status}")
    return usage

for _ in range(runs):
    for name, argv in commands.items():
        start = time.perf_counter()
        usage = run(argv)
        times[name].append(time.perf_counter() - start)
        cpu[name].append(usage.ru_utime + usage.ru_stime)
    for name, argv in commands.items():
        # A process spawned from this one inherits its peak memory, so time(1) reads the game's.
        peak_kib = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE, text=True, check=True).stderr.split()[-1]
        peaks[name].append(int(peak_kib) / 1024)
for name in commands:
    print(f"{name}: median {statistics.median(times[name]) * 1e3:.2f} ms "
          f"(CPU {statistics.median(cpu[name]) * 1e3:.2f} ms), "
          f"peak memory {statistics.median(peaks[name]):.1f} MiB ({runs} runs)")
PY
