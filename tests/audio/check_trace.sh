#!/bin/sh
# A recording leaves an engine trace beside it (FILE.trace.csv): the
# listener's car every 50 ms of recorded sound. Checks, on a few seconds of
# level 1-1 on the computer driver: the header, times that rise in steps of
# about 50 ms and end with the recording, and gears that go up as the car
# gathers speed, the revs falling at each upshift.
# usage: check_trace.sh CRUMPLE DIR
set -u
game=$1 dir=$2
rm -rf "$dir" && mkdir -p "$dir" || exit 1

# A level the driver has not finished in its seconds ends with status 1: that is fine here.
"$game" --headless --level 1-1 --autopilot --seconds 6 --record-audio "$dir/run.wav" --data-dir "$dir/data" >"$dir/run.log" 2>&1
status=$?
[ $status -le 1 ] || { echo "the run failed ($status)"; tail -5 "$dir/run.log"; exit 1; }
trace="$dir/run.trace.csv"
[ -s "$trace" ] || { echo "no trace beside the recording"; exit 1; }
[ "$(head -1 "$trace")" = "time_s,rpm,gear,speed_kmh,throttle" ] || { echo "header: $(head -1 "$trace")"; exit 1; }
wav_bytes=$(wc -c <"$dir/run.wav")
awk -F, -v wav_s="$(( (wav_bytes - 44) / 4 ))" '
    NR == 1 { next }
    NF != 5 { print "row " NR " has " NF " fields: " $0; bad = 1; exit }
    {
        if (rows && ($1 - t < 0.03 || $1 - t > 0.07)) { print "time " $1 " after " t; bad = 1; exit }
        if (rows && $3 > g && g >= 1) {
            ups++
            if ($4 + 0.5 < top) { print "upshift at " $1 " s while slowing down"; bad = 1 }
            shift_at = $1; before = rpm
        }
        if (shift_at && $1 > shift_at && $1 <= shift_at + 0.3 && $2 < before * 0.85) dropped[shift_at] = 1
        if ($4 > top) top = $4
        t = $1; g = $3; rpm = $2; rows++
        if ($3 > most) most = $3
    }
    END {
        if (bad) exit 1
        wav_s /= 48000
        if (rows < 100) { print "only " rows " rows"; exit 1 }
        if (t < wav_s - 0.1 || t > wav_s + 0.05) { print "the trace ends at " t " s, the recording at " wav_s " s"; exit 1 }
        if (most < 2 || ups < 1) { print "no upshift: highest gear " most; exit 1 }
        n = 0; for (k in dropped) n++
        if (n < ups) { print "the revs did not fall at " ups - n " of " ups " upshifts"; exit 1 }
        print "ok: " rows " rows to " t " s, " ups " upshifts up to gear " most ", top " top " km/h"
    }' "$trace"
