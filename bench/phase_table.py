#!/usr/bin/env python3
"""Prints the start-up phase breakdown from the lines that the phase build of
qingwu.exe and handmade.exe append to QINGWU_PHASE_FILE (bench/phase_times.h):
medians per phase, the first run of each program (the unmeasured warm-up)
left out. A share ("+name") is part of the phase it follows."""
import statistics
import sys


def main():
    runs = {}  # program -> list of {name: ms}
    order = []  # (name, is_share) in the order first seen
    with open(sys.argv[1], encoding="ascii") as lines:
        for line in lines:
            fields = line.strip().split(";")
            if len(fields) < 2:
                continue
            program, times = fields[0], {}
            for field in fields[1:]:
                name, _, value = field.rpartition("=")
                times[name] = float(value)
                if name not in [n for n, _ in order]:
                    # shares of a phase come before its mark; keep them under it
                    order.append((name, name.startswith("+")))
            runs.setdefault(program, []).append(times)
    # Put each run of shares after the phase that ends them.
    rows, pending = [], []
    for name, share in order:
        if share:
            pending.append(name)
        else:
            rows.append(name)
            rows.extend(pending)
            pending = []
    rows.extend(pending)

    programs = ["qingwu", "handmade"]
    medians = {}
    for program in programs:
        measured = runs.get(program, [])[1:]
        if not measured:
            sys.exit(f"phase_table: no measured runs of {program}")
        medians[program] = {
            name: statistics.median(run.get(name, 0.0) for run in measured) for name in rows}
        medians[program]["total"] = statistics.median(
            sum(v for n, v in run.items() if not n.startswith("+")) for run in measured)
    count = min(len(runs[p]) - 1 for p in programs)
    print(f"| phase ({count} runs each) | qingwu | handmade | difference |")
    print("|---|---|---|---|")
    for name in rows + ["total"]:
        q, h = medians["qingwu"][name], medians["handmade"][name]
        label = "  ↳ " + name[1:] if name.startswith("+") else name
        print(f"| {label} | {q:.1f} ms | {h:.1f} ms | {q - h:+.1f} ms |")


if __name__ == "__main__":
    main()
