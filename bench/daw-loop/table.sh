#!/usr/bin/env bash
# The loop table: loops shorter than, equal to and longer than the pattern and one off the grid,
# for each format, rate and period (bench/daw-loop/measure.sh measures one).
#   usage: bench/daw-loop/table.sh [FORMATS...]   (default: vst3 lv2)
here=$(cd "$(dirname "$0")" && pwd)
formats=("$@"); [ ${#formats[@]} -gt 0 ] || formats=(vst3 lv2)
for format in "${formats[@]}"; do
    for setting in "48000 1024" "44100 1024" "48000 256"; do
        for loop in "0 1.5 18" "0 2 18" "0 3 21" "0.3 1.9 18"; do
            # shellcheck disable=SC2086
            "$here/measure.sh" "$format" $setting $loop 2>&1 | tail -n 1
        done
    done
done
