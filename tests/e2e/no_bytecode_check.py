#!/usr/bin/env python3
"""The end-to-end scripts write no byte code beside themselves, whatever the environment.

The scripts import one another, and Python caches an imported module's byte code in a
__pycache__ folder beside it, in the checkout, unless told not to. Each script (copied with
its neighbours into a folder of this check's own) is started as CTest starts it, with
PYTHONDONTWRITEBYTECODE and PYTHONPYCACHEPREFIX unset, and asked only for its usage (so it
imports its neighbours and ends); nothing new may appear in the folder.

Exit codes: 0 passed, 1 failed.
"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    scripts = sorted(os.path.basename(p) for p in glob.glob(os.path.join(source, "run_*.py")))
    if not scripts:
        print(f"no scripts in {source}")
        return 1
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONDONTWRITEBYTECODE", "PYTHONPYCACHEPREFIX")}
    folder = tempfile.mkdtemp(prefix="lorm-bytecode-")
    failed = []
    try:
        # The scripts with the modules they import.
        for path in glob.glob(os.path.join(source, "*.py")):
            shutil.copy(path, folder)
        before = set(os.listdir(folder))
        for name in scripts:
            run = subprocess.run([sys.executable, os.path.join(folder, name), "--help"], cwd=folder, env=env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
            new = sorted(set(os.listdir(folder)) - before)
            if run.returncode != 0:
                failed.append(f"{name} --help ended with {run.returncode}: {run.stderr.decode(errors='replace')}")
            if new:
                failed.append(f"{name} wrote {', '.join(new)} beside itself")
                for entry in new:
                    shutil.rmtree(os.path.join(folder, entry), ignore_errors=True)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    for line in failed:
        print(line)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
