#!/bin/sh
# Records the game headless and checks the sound by the numbers:
#  - a level where nobody drives is silent once the car has settled;
#  - each crash-test run is heard where it meets the wall: a loud peak, and
#    breaking glass in the band above 6 kHz. Every run breaks glass (lamps at
#    30 km/h); the impact sounds alone reach about -42 dBFS up there, the
#    shards over them -38 or louder.
# usage: check_recording.sh CRUMPLE WAV_STATS DIR
set -u
game=$1 stats=$2 dir=$3
rm -rf "$dir" && mkdir -p "$dir" || exit 1

"$game" --headless --level 1-1 --frames 300 --record-audio "$dir/idle.wav" --data-dir "$dir/idle" >"$dir/idle.log" 2>&1 ||
    { echo "level run failed"; tail -5 "$dir/idle.log"; exit 1; }
"$stats" "$dir/idle.wav" 1 >"$dir/idle.txt" || exit 1
awk 'NR > 2 && $1 >= 2 && $2 > -90 { print "sound at " $1 " s with nobody driving: " $2 " dBFS"; bad = 1 }
     END { exit bad }' "$dir/idle.txt" || exit 1

"$game" --headless --crash-test Velk86_Stock --record-audio "$dir/crash.wav" --data-dir "$dir/crash" >"$dir/crash.log" 2>&1 ||
    { echo "crash test failed"; tail -5 "$dir/crash.log"; exit 1; }
"$stats" "$dir/crash.wav" 0.1 >"$dir/crash.txt" || exit 1
hits=$(sed -n 's/.*meets the wall at \([0-9.]*\) s of the recording.*/\1/p' "$dir/crash.log")
[ -n "$hits" ] || { echo "the crash test logged no hit"; exit 1; }
for t in $hits; do
    awk -v t="$t" '
        BEGIN { ha = -200 }
        NR > 2 && $1 >= t - 0.55 && $1 < t - 0.1 { if ($3 > before) before = $3; if ($7 > hb || !hbset) { hb = $7; hbset = 1 } }
        NR > 2 && $1 >= t - 0.05 && $1 < t + 0.3 { if ($3 > after) after = $3; if ($7 > ha) ha = $7; seen = 1 }
        END {
            if (!seen) { print "nothing recorded at the hit at " t " s"; exit 1 }
            if (after < 2 * before) { print "no impact peak at " t " s: " before " before, " after " after"; exit 1 }
            if (ha < hb + 15 || ha < -40) { print "no glass at " t " s: above 6 kHz " hb " dBFS before, " ha " after"; exit 1 }
        }' "$dir/crash.txt" || exit 1
done
echo "ok: silent with nobody driving; $(echo $hits | wc -w) hits heard with their glass"
