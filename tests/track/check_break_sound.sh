#!/bin/sh
# Records level 1-1 headless and checks that the player's car breaking a crate
# is heard: the game logs when a prop breaks in a recording; in the tenth of a
# second after it the mix gains a crack above 6 kHz (10 dB or more over the
# 0.3 s before, where only the engine plays) and a louder peak. Without the
# breaking sound the car's own hit reaches about +5 dB up there.
# usage: check_break_sound.sh CRUMPLE WAV_STATS DIR
set -u
game=$1 stats=$2 dir=$3
rm -rf "$dir" && mkdir -p "$dir" || exit 1
# 13 s: past the crates, short of the finish (exit code 1: not completed).
"$game" --headless --seed 1 --level 1-1 --autopilot --seconds 13 --record-audio "$dir/run.wav" --data-dir "$dir/data" \
    >"$dir/run.log" 2>&1
rc=$?
[ $rc -le 1 ] || { echo "level run failed ($rc)"; tail -5 "$dir/run.log"; exit 1; }
"$stats" "$dir/run.wav" 0.05 >"$dir/run.txt" || exit 1
t=$(sed -n "s/.*broken by the player's car at \([0-9.]*\) s of the recording.*/\1/p" "$dir/run.log" | head -1)
[ -n "$t" ] || { echo "the player's car broke nothing on 1-1"; exit 1; }
awk -v t="$t" '
    BEGIN { hb = -200; ha = -200 }
    NR > 2 && $1 >= t - 0.35 && $1 < t - 0.05 { if ($3 > pb) pb = $3; if ($7 > hb) hb = $7 }
    NR > 2 && $1 >= t - 0.05 && $1 < t + 0.1 { if ($3 > pa) pa = $3; if ($7 > ha) ha = $7; seen = 1 }
    END {
        if (!seen) { print "nothing recorded at the break at " t " s"; exit 1 }
        if (ha < hb + 10) { print "no crack at " t " s: above 6 kHz " hb " dBFS before, " ha " after"; exit 1 }
        if (pa < 1.4 * pb) { print "no louder peak at " t " s: " pb " before, " pa " after"; exit 1 }
        print "ok: the crate breaking at " t " s: peak " pb " -> " pa ", above 6 kHz " hb " -> " ha " dBFS"
    }' "$dir/run.txt"
