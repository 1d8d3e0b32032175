#!/bin/bash
# Paired runs of bench_mailroom: for every case, quaynet.so and the Maildir
# peer run one right after the other (in turns, which goes first), and the
# median of the per-pair ratios is printed.  The disk's latency drifts over
# minutes, so a ratio of two runs made moments apart says more than a
# ratio of two medians made minutes apart.
#
#   bench/dispatcher/paired_runs.sh BUILD_DIR [ROUNDS [QUAYNET_SO]]
set -euo pipefail
build=$1
rounds=${2:-8}
lib=${3:-}
bench=$build/bench/dispatcher/bench_mailroom
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for r in $(seq 1 "$rounds"); do
  for s in 1 4 16; do for b in 1024 102400; do for g in 0 1000; do
    order="0 1"; [ $((r % 2)) = 1 ] && order="1 0"
    for k in $order; do
      QUAYNET_SO=$lib "$bench" --benchmark_filter="kind:$k/senders:$s/bytes:$b/backlog:$g/" \
        --benchmark_repetitions=1 --benchmark_out="$work/one.json" --benchmark_out_format=json >/dev/null 2>&1
      python3 -c "import json,sys; d=json.load(open(sys.argv[1])); print($r,$s,$b,$g,$k,[x['msgs/s'] for x in d['benchmarks'] if x.get('run_type')=='iteration'][0])" "$work/one.json" >>"$work/runs.txt"
    done
  done; done; done
done
python3 - "$work/runs.txt" <<'PY'
import collections, statistics, sys
pairs = collections.defaultdict(dict)
for line in open(sys.argv[1]):
    r, s, b, g, k, v = line.split()
    pairs[(int(s), int(b), int(g))].setdefault(r, {})[k] = float(v)
print("senders  bytes backlog | quaynet maildir msgs/s (medians) | quaynet/maildir per pair: median [lowest..highest]")
for case in sorted(pairs):
    both = [(p["0"], p["1"]) for p in pairs[case].values() if "0" in p and "1" in p]
    ratios = sorted(q / m for q, m in both)
    print(f"{case[0]:7d} {case[1]:6d} {case[2]:7d} | {statistics.median(q for q, _ in both):7.0f} "
          f"{statistics.median(m for _, m in both):7.0f} | {statistics.median(ratios):.2f} "
          f"[{ratios[0]:.2f}..{ratios[-1]:.2f}] n={len(ratios)}")
PY
