#!/usr/bin/env python3
"""Adds up the test cases that the test programs ran (their GoogleTest JSON
reports) and prints one closing line, "N passed, N failed"; names each failed
case. Exits non-zero when a case failed or no report was written. A second
line counts the cases that ran an AVX-512 kernel build, through the emulated
build (dsp_avx512_emulated_tests) or the real one: the kernel tests mark
them in their reports ("avx512": "emulated" or "native")."""
import json
import pathlib
import sys

folder = pathlib.Path(sys.argv[1])
passed = failed = skipped = 0
avx512 = {"emulated": 0, "native": 0}
failures = []
reports = sorted(folder.glob("*.json")) if folder.is_dir() else []
for report in reports:
    data = json.loads(report.read_text())
    for suite in data.get("testsuites", []):
        for case in suite.get("testsuite", []):
            if case.get("status") != "RUN" or case.get("result") == "SUPPRESSED":
                continue
            if case.get("avx512") in avx512 and case.get("result") != "SKIPPED":
                avx512[case["avx512"]] += 1
            if case.get("failures"):
                failed += 1
                failures.append(f"{report.stem}: {suite['name']}.{case['name']}")
            elif case.get("result") == "SKIPPED":
                skipped += 1
            else:
                passed += 1
for name in failures:
    print(f"FAILED {name}")
print(f"{passed} passed, {failed} failed" + (f", {skipped} skipped" if skipped else "")
      + f" (test cases of {len(reports)} programs)")
print(f"AVX-512 cases: {avx512['emulated']} run emulated, {avx512['native']} run native")
sys.exit(1 if failed or not reports else 0)
