#!/usr/bin/env bash
# Accuracy, speed and memory of `velkar-cli autosync` on movies made from real subtitle files
# of the corpus: ten minutes of espeak-ng speech at each subtitle's time, in pink noise and a
# tonal score that swells up to the speech's level, as AAC (48 kHz stereo) in Matroska. Each
# file is broken in known ways (offsets up to a minute, 23.976/24/25 stretches, a movie cut
# 12 s short at 5:00 for --split) and restored from the sound; then whole runs are timed beside
# ffmpeg decoding the same sound, on the 10-minute clip and on a 2-hour film.
# Usage: bench/autosync_bench.sh [BUILD_FOLDER]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
cli="$(pwd)/$build/cli/velkar-cli"
py=/usr/bin/python3
make="$(pwd)/bench/autosync_make.py"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
corpus=../shared/corpus/srt
files=(subtitlesparser-remember-the-titans-2506-subs.srt charsetnormalizer-sample.1.he-cp1255-crlf.srt
    subtitlesparser-4989-es-latin1.srt)

movie() { # movie NAME SPEECH.wav OUT.mkv: speech in noise and a tonal score
    local name=$1 speech=$2 out=$3 len
    len=$(sox --i -D "$speech")
    local rms
    rms=$(sox "$speech" -n stat 2>&1 | awk '/RMS +amplitude/ {print $3}')
    sox -n -r 16000 -c 1 "$work/t1.wav" synth "$len" sine 220 tremolo 0.05 100
    sox -n -r 16000 -c 1 "$work/t2.wav" synth "$len" sine 329.6 tremolo 0.031 100
    sox -n -r 16000 -c 1 "$work/t3.wav" synth "$len" sine 415.3 tremolo 0.023 100
    sox -n -r 16000 -c 1 "$work/noise.wav" synth "$len" pinknoise
    sox -m "$work/t1.wav" "$work/t2.wav" "$work/t3.wav" "$work/score.wav"
    local srms nrms
    srms=$(sox "$work/score.wav" -n stat 2>&1 | awk '/RMS +amplitude/ {print $3}')
    nrms=$(sox "$work/noise.wav" -n stat 2>&1 | awk '/RMS +amplitude/ {print $3}')
    # The score at the speech's level on average, the noise 20 dB below it.
    sox -m -v 1 "$speech" -v "$(echo "$rms / $srms" | bc -l)" "$work/score.wav" \
        -v "$(echo "$rms / $nrms / 10" | bc -l)" "$work/noise.wav" "$work/$name-mix.wav" \
        norm -3
    ffmpeg -nostdin -loglevel error -y -f lavfi -i "color=black:s=160x120:r=25" \
        -i "$work/$name-mix.wav" -c:v mpeg4 -c:a aac -ar 48000 -ac 2 -b:a 128k -shortest "$out"
}

# The AAC encoder starts its sound 1024 samples late, and a Matroska file as FFmpeg writes it
# does not say so: every player, Velkar too, hears the movie's words 1024 / 48000 s late, and
# subtitles right for the movie are that much later than the speech was placed.
late=$(echo "1024 * 1000 / 48000" | bc -l)
status=0
not_sures=0
# A case whose fit is not sure (exit 4) wrote nothing, which is no wrong file: it is counted
# and reported as such. Any other failure fails the bench.
not_sure() {
    if [ "$1" = 4 ]; then
        echo "not sure: $(grep -E "^verdict" "$work/log" || true)"
        not_sures=$((not_sures + 1))
    else
        cat "$work/log"; status=1
    fi
}
names=()
echo "== accuracy (start errors of the restored subtitles against the truth)"
for f in "${files[@]}"; do
    name="${f%%-*}-$(echo "$f" | md5sum | cut -c1-6)"
    names+=("$name")
    "$cli" parse "$corpus/$f" >"$work/$name.json"
    $py "$make" speech "$work" "$work/$name.json" "$name"
    $py "$make" break "$work" "$name"
    movie "$name" "$work/$name-speech.wav" "$work/$name.mkv"
    # The cut movie: 12 s of sound removed at 5:00.
    sox "$work/$name-speech.wav" "$work/before.wav" trim 0 300
    sox "$work/$name-speech.wav" "$work/after.wav" trim 312
    sox "$work/before.wav" "$work/after.wav" "$work/$name-cutspeech.wav"
    movie "$name-cut" "$work/$name-cutspeech.wav" "$work/$name-cut.mkv"
    echo "-- $f ($(wc -l <"$work/$name-truth.srt") lines)"
    for case in late58 early44 s25on23976 s23976on25 s24on25 s25on24; do
        printf '%-12s ' "$case"
        code=0
        "$cli" autosync "$work/$name-$case.srt" "$work/$name.mkv" -o "$work/out.srt" >"$work/log" 2>&1 \
            || code=$?
        if [ $code = 0 ]; then
            "$cli" parse "$work/out.srt" >"$work/out.json"
            $py "$make" score "$work/$name-$case-truth.json" "$work/out.json" "$late" || status=1
            grep -E "^map" "$work/log" | sed "s/^/             /" || true
        else
            not_sure "$code"
        fi
    done
    printf '%-12s ' "cut --split"
    code=0
    "$cli" autosync "$work/$name-cut.srt" "$work/$name-cut.mkv" --split -o "$work/out.srt" \
        >"$work/log" 2>&1 || code=$?
    if [ $code = 0 ]; then
        "$cli" parse "$work/out.srt" >"$work/out.json"
        $py "$make" score "$work/$name-cut-truth.json" "$work/out.json" "$late" 300000 12000 \
            || status=1
        grep -E "pieces|subtitles" "$work/log" | sed "s/^/             /" || true
    else
        not_sure "$code"
    fi
done

echo "cases not sure (nothing written): $not_sures"

echo "== another film's subtitles are refused"
for k in "${!names[@]}"; do
    other="${names[$(( (k + 1) % ${#names[@]} ))]}"
    if "$cli" autosync "$work/${names[$k]}-late58.srt" "$work/$other.mkv" >/dev/null 2>"$work/log"; then
        echo "${names[$k]} on $other: NOT refused"; status=1
    else
        echo "${names[$k]} on $other: $(cat "$work/log")"
    fi
done

echo "== speed on the 10-minute clip (hyperfine, side by side)"
clip="$work/$name.mkv"
hyperfine --warmup 1 --min-runs 5 -N --export-json "$work/clip.json" \
    -n "velkar-cli autosync" "$cli autosync --no-cache $work/$name-late58.srt $clip" \
    -n "ffmpeg decode" "ffmpeg -nostdin -loglevel error -i $clip -vn -ac 1 -ar 16000 -f s16le -y /dev/null" \
    | grep -E "Time|±|velkar|ffmpeg" || true
$py - "$work/clip.json" <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
print(f'10-minute clip: autosync / decode = {r["velkar-cli autosync"] / r["ffmpeg decode"]:.2f}, '
      f'medians of at least 5 runs each (target <= 1.5)')
PY

echo "== a 2-hour film (the clip twelve times, sound copied)"
for k in $(seq 12); do echo "file '$clip'"; done >"$work/list.txt"
ffmpeg -nostdin -loglevel error -y -f concat -safe 0 -i "$work/list.txt" -map 0:a -c copy "$work/film.mkv"
$py "$make" long "$work" "$name" 12
# Three rounds, each timing both one after the other, so that a change in the machine's load
# weighs on both; the ratio printed is the median of the rounds'. The decoding runs on the
# machine's cores beside the detector: a loaded machine slows autosync more than ffmpeg.
echo "load before: $(uptime)"
for round in 1 2 3; do
    /usr/bin/time -q -o "$work/ours$round" -f "%e %M" \
        "$cli" autosync --no-cache "$work/$name-long.srt" "$work/film.mkv" >/dev/null || true
    /usr/bin/time -o "$work/theirs$round" -f "%e %M" \
        ffmpeg -nostdin -loglevel error -i "$work/film.mkv" -vn -ac 1 -ar 16000 -f s16le -y /dev/null
done
$py - "$work" <<'PY'
import statistics, sys
rounds = []
for k in (1, 2, 3):
    ours = open(f"{sys.argv[1]}/ours{k}").read().split()
    theirs = open(f"{sys.argv[1]}/theirs{k}").read().split()
    rounds.append((float(ours[0]), float(theirs[0]), int(ours[1]), int(theirs[1])))
    print(f"round {k}: velkar-cli autosync {ours[0]} s, peak memory {ours[1]} KiB; "
          f"ffmpeg decode {theirs[0]} s, peak memory {theirs[1]} KiB")
ratio = statistics.median(o / t for o, t, _, _ in rounds)
print(f"2-hour film: autosync / decode = {ratio:.2f}, median of 3 rounds "
      f"({min(o / t for o, t, _, _ in rounds):.2f} to {max(o / t for o, t, _, _ in rounds):.2f}; "
      f"target <= 0.65); peak memory {max(m for _, _, m, _ in rounds) // 1024} MiB (target <= 150)")
PY
echo "load after: $(uptime)"
echo "== a second sync against the 2-hour film: its speech from the cache"
XDG_CACHE_HOME="$work/cache" "$cli" autosync "$work/$name-long.srt" "$work/film.mkv" >/dev/null || true
/usr/bin/time -q -o "$work/cached" -f "%e %M" env XDG_CACHE_HOME="$work/cache" \
    "$cli" autosync "$work/$name-long.srt" "$work/film.mkv" >/dev/null || true
read -r seconds memory <"$work/cached"
echo "second autosync (speech from the cache): $seconds s, peak memory $((memory / 1024)) MiB (target < 1 s)"
echo "== the fit alone on a 2-hour film"
"$build/bench/autosync/velkar_autosync_bench" --benchmark_min_time=1 2>/dev/null | grep -E "Fit|Benchmark"
exit $status
