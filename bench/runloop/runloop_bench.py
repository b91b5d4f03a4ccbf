#!/usr/bin/env python3
"""The run loop measured on the real program, beside a bare Qt 16 ms-timer app and the floor.

Each run starts its own Xvfb and window manager, then measures, for the game and for the bare
app, two windows of SECONDS_TO_MEASURE seconds (20 by default):

  title   nothing happens; the pointer rests outside the window
  riding  left and right presses at about six a second (random buttons, a little jitter)
          through the real input path (XTEST presses over the picture); rides end with a fall
          and the next press starts the next ride

and prints for each: the process's CPU in percent of one core (the scheduler's time on a
processor of every thread, /proc/PID/task/*/schedstat) and the game's share of it by thread
(main, audio, the toolkit's X reader), the X server's CPU, tick lateness p50/p99/max (the
game's tick log), context switches per second (all threads), heap allocations per tick (a
preload counter), the game/bare ratio of CPU, and the peak RSS; while riding also the input
latency p50/p90/max: from each XTEST press to the first frame the game presented after a tick
that saw it (the frame that shows the lean).
Before its presses the riding window reads the allocations of one second of a ride with no
input, whose every tick composes and presents a new frame: what a frame allocates, apart from
what the toolkit allocates per input event.
Beside each of the game's windows the machine's floor runs for the same time (machine_floor),
under the same load: on the title a one-shot 16 ms timer that only wakes, while riding the
same loop copying one frame of the game's size a tick; no code of a 16 ms loop gets below
these on that machine. The last two lines give the game/floor ratio of CPU, title and riding,
for every run and their median.
The game's top-ten table is filled with long rides first, so that no ride places and no
name dialog stops the riding window. RUNS (1 by default) repeats the whole measurement.
BENCH_DISPLAY (":170", say) is the display number its Xvfb takes; by default the first free
one from :150 to :199. A number that is taken ends the bench with a message.
"""
import argparse
import os
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

GAME_TITLE = "ミロンのロデオ"
BARE_TITLE = "bare timer app"
TOOLBAR_HEIGHT = 36  # the picture lies this far below the game's client origin
PRESSES_PER_SECOND = 6.0
QUIET_SECONDS = 1.0  # the ride without input, before the presses


def now_ms():
    # The game's ms clock is the steady clock, CLOCK_MONOTONIC on Linux, cut to 32 bits.
    return int(time.monotonic() * 1000) & 0xFFFFFFFF


def thread_ns(pid):
    """Time on a processor of each thread, in ns (the scheduler's own count, far finer than
    the clock ticks of /proc/PID/stat), by thread id, with the thread's name ("main" for the
    first)."""
    threads = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                ns = int(f.read().split()[0])
            with open(f"/proc/{pid}/task/{task}/comm") as f:
                name = "main" if task == str(pid) else f.read().strip()
        except (FileNotFoundError, ProcessLookupError):
            continue  # a thread that ended meanwhile
        threads[task] = (name, ns)
    return threads


def thread_cpu(before, after, wall):
    """Percent of one core per thread name; a thread born in the window counts from 0."""
    shares = {}
    for task, (name, ns) in after.items():
        was = before.get(task, (name, 0))[1]
        shares[name] = shares.get(name, 0.0) + (ns - was) / 1e9 / wall * 100
    return shares


def context_switches(pid):
    """Voluntary and involuntary switches of each thread, by thread id."""
    counts = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                counts[task] = sum(int(line.split()[1]) for line in f if line.startswith(
                    ("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")))
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended meanwhile
    return counts


def switches_between(before, after):
    """Switches in the window: a thread born in it counts from 0; one that ended in it is not
    seen after, and is left out rather than taken off the others' count."""
    return sum(n - before.get(task, 0) for task, n in after.items())


def allocations(counter_path):
    try:
        with open(counter_path, "rb") as f:
            return int.from_bytes(f.read(8), "little")
    except FileNotFoundError:
        return 0


def peak_rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def xdotool(*args, env):
    return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True).stdout


def percentile(sorted_values, p):
    if not sorted_values:
        return float("nan")
    return sorted_values[int((len(sorted_values) - 1) * p / 100)]


class Desktop:
    """An Xvfb of our own with openbox, so that activation and focus behave as on a desktop."""

    def __enter__(self):
        self.display = self.free_display(os.environ.get("BENCH_DISPLAY", ""))
        self.xvfb = subprocess.Popen(["Xvfb", self.display, "-screen", "0", "1280x1024x24",
                                      "-nolisten", "tcp"], stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        env = dict(os.environ, DISPLAY=self.display)
        for _ in range(100):
            if subprocess.run(["xdpyinfo"], env=env, capture_output=True).returncode == 0:
                break
            time.sleep(0.05)
        self.wm = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        time.sleep(0.5)
        return self

    @staticmethod
    def free_display(wanted):
        """The wanted display (":N" or "N"), or the first free one from :150 to :199."""
        def taken(n):
            return os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock")
        if wanted:
            number = wanted.lstrip(":")
            if not number.isdigit():
                sys.exit(f"BENCH_DISPLAY={wanted}: not a display number such as :170")
            if taken(number):
                sys.exit(f"BENCH_DISPLAY={wanted}: that display is taken")
            return f":{number}"
        for n in range(150, 200):
            if not taken(n):
                return f":{n}"
        sys.exit("no free X display number from :150 to :199 (BENCH_DISPLAY names another)")

    def __exit__(self, *exc):
        for p in (self.wm, self.xvfb):
            p.terminate()
            p.wait()


class Subject:
    """One measured program with its own home, allocation counter and (for the game) tick log."""

    def __init__(self, name, argv, title, args, desktop):
        self.name, self.title = name, title
        self.home = tempfile.mkdtemp(prefix=f"bench-{name}-")
        h = self.home
        self.env = dict(os.environ, DISPLAY=desktop.display, HOME=h,
                        XDG_CONFIG_HOME=f"{h}/config", XDG_RUNTIME_DIR=f"{h}/run",
                        TMPDIR=f"{h}/tmp", SDL_AUDIODRIVER="dummy")
        self.env.pop("QT_QPA_PLATFORM", None)
        for d in ("config", "run", "tmp"):
            os.makedirs(f"{h}/{d}", mode=0o700)
        self.tick_log = f"{h}/ticks.txt"
        self.counter = f"{h}/allocations"
        if name == "game":
            self.seed_records(args.record_helper)
            self.env["MG_TICK_LOG"] = self.tick_log
        run_env = dict(self.env, LD_PRELOAD=args.alloc_counter, MG_ALLOC_COUNTER=self.counter)
        self.process = subprocess.Popen(argv, env=run_env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.pid = self.process.pid
        self.window = self.find_window()

    def seed_records(self, helper):
        # Ten rides of 999 s: no ride of the benchmark places, so no dialog interrupts it.
        env = dict(self.env, QT_QPA_PLATFORM="offscreen")
        for _ in range(10):
            subprocess.run([helper, "ride", "999000", "bench"], env=env, check=True,
                           capture_output=True)

    def find_window(self):
        for _ in range(200):
            out = xdotool("search", "--all", "--onlyvisible", "--pid", str(self.pid), "--name",
                          f"^{self.title}$", env=self.env).split()
            if out:
                return out[0]
            time.sleep(0.05)
        sys.exit(f"{self.name}: no window")

    def picture_centre(self):
        info = subprocess.run(["xwininfo", "-id", self.window], env=self.env,
                              capture_output=True, text=True).stdout
        x = int(info.split("Absolute upper-left X:")[1].split()[0])
        y = int(info.split("Absolute upper-left Y:")[1].split()[0])
        top = TOOLBAR_HEIGHT if self.name == "game" else 0
        return x + 200, y + top + 150

    def end(self):
        if self.name == "game":
            # The Exit key ends the game in order, so that it writes its tick log. It goes to
            # the focused window: a key sent to a named window that closes on the press stays
            # held in the X server.
            for _ in range(20):
                xdotool("windowactivate", "--sync", self.window, env=self.env)
                xdotool("key", "Escape", env=self.env)
                try:
                    self.process.wait(timeout=1)
                    break
                except subprocess.TimeoutExpired:
                    pass
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait()

    def ticks(self):
        """The tick log: (due ms, lateness us) of every tick, and the steady clock in us of each
        present that followed a press."""
        entries, shown_at = [], []
        if os.path.exists(self.tick_log):
            with open(self.tick_log) as f:
                for line in f:
                    first, second = line.split()
                    if first == "shown":
                        shown_at.append(int(second))
                    else:
                        entries.append((int(first), int(second)))
        return entries, shown_at

    def cleanup(self):
        shutil.rmtree(self.home, ignore_errors=True)


def press_for(subject, seconds, clicker):
    """Left and right presses at about six a second over the picture, for `seconds`, through
    the clicker (XTEST); returns the steady clock in microseconds of each press."""
    start = time.monotonic()
    next_at = start
    pressed_at = []
    while True:
        next_at += 1.0 / PRESSES_PER_SECOND + random.uniform(-0.04, 0.04)
        if next_at - start >= seconds:
            break
        time.sleep(max(0.0, next_at - time.monotonic()))
        clicker.stdin.write(random.choice(("1\n", "3\n")))
        clicker.stdin.flush()
        pressed_at.append(int(clicker.stdout.readline()))
    time.sleep(max(0.0, start + seconds - time.monotonic()))
    return pressed_at


def input_latency(pressed_at, shown_at):
    """For each press, the time to the first frame presented after a tick that saw a press
    (the frame that shows the lean), in ms; presses that no such frame followed within 100 ms
    (none should) are left out."""
    latencies = []
    for press in pressed_at:
        later = [shown for shown in shown_at if shown >= press]
        if later and min(later) - press < 100000:
            latencies.append((min(later) - press) / 1000)
    return sorted(latencies)


def measure(subject, xvfb_pid, seconds, riding, floor, clicker):
    """One window: readings before and after, with presses in between when riding. `floor`,
    when given, is the machine_floor command run alongside for the same length, so that the
    game and the floor meet the same load; its figures come back under "floor"."""
    if riding:
        x, y = subject.picture_centre()
        xdotool("mousemove", str(x), str(y), env=subject.env)
        xdotool("click", "1", env=subject.env)  # a press while stopped starts a ride
        time.sleep(0.5)
        quiet = (now_ms(), allocations(subject.counter))
        time.sleep(QUIET_SECONDS)
        quiet += (now_ms(), allocations(subject.counter))
    else:
        xdotool("mousemove", "1270", "1015", env=subject.env)
        time.sleep(0.5)
    side = subprocess.Popen(floor, stdout=subprocess.PIPE, text=True) if floor else None
    before = (time.monotonic(), now_ms(), thread_ns(subject.pid), thread_ns(xvfb_pid),
              context_switches(subject.pid), allocations(subject.counter))
    pressed_at = press_for(subject, seconds, clicker) if riding else time.sleep(seconds) or []
    after = (time.monotonic(), now_ms(), thread_ns(subject.pid), thread_ns(xvfb_pid),
             context_switches(subject.pid), allocations(subject.counter))
    wall = after[0] - before[0]
    threads = thread_cpu(before[2], after[2], wall)
    extra = {"quiet": quiet} if riding else {}
    if side:
        extra["floor"] = dict(zip(("cpu", "p50", "p99", "max"),
                                  map(float, side.communicate()[0].split())))
    return {
        **extra,
        "wall": wall,
        "from_ms": before[1],
        "to_ms": after[1],
        "cpu": sum(threads.values()),
        "xcpu": sum(thread_cpu(before[3], after[3], wall).values()),
        "cswitch": switches_between(before[4], after[4]) / wall,
        "allocs": after[5] - before[5],
        "threads": threads,
        "presses": len(pressed_at),
        "pressed_at": pressed_at,
    }


def run_subject(name, argv, title, args, desktop, seconds):
    subject = Subject(name, argv, title, args, desktop)
    # Beside the game, the floor of each window: a loop that only wakes on the title, one that
    # copies a frame a tick while riding.
    floors = {w: [args.floor, str(seconds), mode] if name == "game" else None
              for w, mode in (("title", "idle"), ("riding", "copy"))}
    clicker = subprocess.Popen([args.clicker], env=subject.env, stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, text=True)
    try:
        xdotool("windowactivate", "--sync", subject.window, env=subject.env)
        time.sleep(4.0 if name == "game" else 1.0)  # the game's opening effect and intro
        windows = {w: measure(subject, desktop.xvfb.pid, seconds, w == "riding", floors[w], clicker)
                   for w in ("title", "riding")}
        windows["riding"]["rss"] = peak_rss_mb(subject.pid)
    finally:
        clicker.stdin.close()
        clicker.wait()
        subject.end()
    entries, shown_at = subject.ticks()
    subject.cleanup()
    for w in windows.values():
        span = (w["to_ms"] - w["from_ms"]) & 0xFFFFFFFF
        late = sorted(l for due, l in entries if ((due - w["from_ms"]) & 0xFFFFFFFF) < span)
        w["ticks"] = len(late) if name == "game" else w["wall"] * 1000 / 16
        w["p50"] = percentile(late, 50) / 1000
        w["p99"] = percentile(late, 99) / 1000
        w["max"] = percentile(late, 100) / 1000
        w["per_tick"] = w["allocs"] / w["ticks"] if w["ticks"] else float("nan")
    if "quiet" in windows["riding"]:
        from_ms, from_allocs, to_ms, to_allocs = windows["riding"]["quiet"]
        span = (to_ms - from_ms) & 0xFFFFFFFF
        ticks = sum(1 for due, _ in entries if ((due - from_ms) & 0xFFFFFFFF) < span)
        if name != "game":
            ticks = span / 16
        windows["riding"]["quiet_ticks"] = ticks
        windows["riding"]["quiet_per_tick"] = (to_allocs - from_allocs) / ticks if ticks else float("nan")
    windows["riding"]["latency"] = input_latency(windows["riding"]["pressed_at"], shown_at)
    return windows


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--game", required=True)
    parser.add_argument("--bare", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--clicker", required=True)
    parser.add_argument("--alloc-counter", required=True)
    parser.add_argument("--record-helper", required=True)
    args = parser.parse_args()
    seconds = float(os.environ.get("SECONDS_TO_MEASURE", "20"))
    runs = int(os.environ.get("RUNS", "1"))

    ratios = {"title": [], "riding": []}
    for run in range(1, runs + 1):
        with Desktop() as desktop:
            game = run_subject("game", [args.game], GAME_TITLE, args, desktop, seconds)
            bare = run_subject("bare", [args.bare], BARE_TITLE, args, desktop, seconds)
        load = open("/proc/loadavg").read().split()[:3]
        print(f"run {run} of {runs}, {seconds:.0f} s windows, load average {' '.join(load)}")
        for w in ("title", "riding"):
            g, b, f = game[w], bare[w], game[w]["floor"]
            ratio = g["cpu"] / b["cpu"] if b["cpu"] > 0 else float("nan")
            print(f"  {w:6} game: cpu {g['cpu']:5.2f} % of one core (X server {g['xcpu']:4.2f} %), "
                  f"tick lateness p50 {g['p50']:.3f} ms p99 {g['p99']:.3f} ms max {g['max']:.3f} ms, "
                  f"{g['cswitch']:6.1f} context switches/s, {g['per_tick']:5.2f} allocations/tick "
                  f"({g['ticks']:.0f} ticks, {g['presses']} presses)")
            shares = sorted(g["threads"].items(), key=lambda item: -item[1])
            print("         game threads: " + ", ".join(f"{name} {share:.2f} %"
                                                      for name, share in shares if share >= 0.005))
            if w == "riding":
                print(f"         game: a ride with no input: {g['quiet_per_tick']:.2f} allocations/tick "
                      f"({g['quiet_ticks']:.0f} ticks); peak RSS {g['rss']:.1f} MB; bare: {b['rss']:.1f} MB")
                lat = g["latency"]
                print(f"         game: input latency (XTEST press to the first frame presented after "
                      f"it) p50 {percentile(lat, 50):.1f} ms p90 {percentile(lat, 90):.1f} ms "
                      f"max {percentile(lat, 100):.1f} ms ({len(lat)} of {g['presses']} presses)")
            print(f"  {w:6} bare: cpu {b['cpu']:5.2f} % of one core (X server {b['xcpu']:4.2f} %), "
                  f"{b['cswitch']:6.1f} context switches/s, {b['per_tick']:5.2f} allocations/16 ms; "
                  f"game/bare cpu {ratio:.2f}")
            what = "only wakes" if w == "title" else "copies one 400 x 300 32-bit frame a tick"
            print(f"  {w:6} floor, beside the game (a 16 ms timer that {what}): cpu {f['cpu']:5.2f} % "
                  f"of one core, tick lateness p50 {f['p50']:.3f} ms p99 {f['p99']:.3f} ms "
                  f"max {f['max']:.3f} ms")
            ratios[w].append(g["cpu"] / f["cpu"] if f["cpu"] > 0 else float("nan"))
        sys.stdout.flush()
    for w in ("title", "riding"):
        runs_text = ", ".join(f"{r:.2f}" for r in ratios[w])
        print(f"{w} game/floor cpu: {runs_text} (median {statistics.median(ratios[w]):.2f})")


if __name__ == "__main__":
    signal.signal(signal.SIGINT, signal.default_int_handler)
    main()
