#!/usr/bin/env bash
# `velkar-cli autosync --batch` on a library made here: fourteen movies of three minutes (espeak-ng
# speech at the times of real subtitle files of the corpus, in pink noise and a tonal score, as
# AAC in Matroska), one of them with an English and a French sound track, one of music alone,
# two cut short; beside them, in Subs folders too, SubRip, MicroDVD and SubViewer files named
# with tags, broken by shifts and frame-rate stretches, some already right, two of another film.
# One batch --in-place, then each target checked from the report and the files against the
# truth; then a second run, which must write nothing; then the batch's time beside the movies'
# decoding by ffmpeg. Exits 1 when a target fails.
# Usage: bench/library_bench.sh [BUILD_FOLDER] [EXTRA BATCH OPTIONS...]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
shift || true
cli="$(pwd)/$build/cli/velkar-cli"
py=/usr/bin/python3
make="$(pwd)/bench/library_make.py"
# LIBRARY_BENCH_KEEP=DIR makes the library there and keeps it, to look into afterwards.
if [ -n "${LIBRARY_BENCH_KEEP:-}" ]; then
    work="$LIBRARY_BENCH_KEEP"
    mkdir -p "$work"
else
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
fi
lib="$work/library"
corpus=../shared/corpus/srt
# The last three: another film's subtitles, the music-only movie's, the English track's.
files=(subtitlesparser-remember-the-titans-2506-subs.srt charsetnormalizer-sample.1.he-cp1255-crlf.srt
    aegisub-format_srt.srt subtitlejs-wonder-woman-crlf-utf8bom.srt
    subtitlesparser-got-03x05-INVALID-json.srt subtitlesparser-4989-es-latin1.srt
    rubysrt-wotw-dubious-es-latin1-crlf.srt subtitlesparser-remember-the-titans-2506-subs.srt@2400
    pysrt-utf-8.srt gnomesubtitles-sample-utf8bom-misnested-tags.srt
    subtitlesparser-wiedzmin-hu-latin2.srt gnomesubtitles-cc-mayer-bettle-cp1252-crlf.srt
    swiftsubtitles-26-transcript-long-lines.srt)

echo "== making the library"
parsed=()
for k in "${!files[@]}"; do
    file="${files[$k]}" # FILE@SECONDS: the part after that time
    "$cli" parse "$corpus/${file%@*}" >"$work/p$k.json"
    parsed+=("$work/p$k.json${file#"${file%@*}"}")
done
$py "$make" build "$work" "$lib" "${parsed[@]}"

# A score of three slow tones and pink noise, made once and cut to each movie's length.
sox -n -r 16000 -c 1 "$work/t1.wav" synth 180 sine 220 tremolo 0.05 100
sox -n -r 16000 -c 1 "$work/t2.wav" synth 180 sine 329.6 tremolo 0.031 100
sox -n -r 16000 -c 1 "$work/t3.wav" synth 180 sine 415.3 tremolo 0.023 100
sox -n -r 16000 -c 1 "$work/noise.wav" synth 180 pinknoise
sox -m "$work/t1.wav" "$work/t2.wav" "$work/t3.wav" "$work/score.wav"
rms_of() { sox "$1" -n stat 2>&1 | awk '/RMS +amplitude/ {print $3}'; }
srms=$(rms_of "$work/score.wav")
nrms=$(rms_of "$work/noise.wav")
mix() { # mix SPEECH.wav OUT.wav: the score at the speech's level, the noise 20 dB below
    local len rms
    len=$(sox --i -D "$1")
    rms=$(rms_of "$1")
    [ "$(echo "$rms > 0.001" | bc -l)" = 1 ] || rms=0.05 # music alone
    sox "$work/score.wav" "$work/s.wav" trim 0 "$len"
    sox "$work/noise.wav" "$work/n.wav" trim 0 "$len"
    sox -m -v 1 "$1" -v "$(echo "$rms / $srms" | bc -l)" "$work/s.wav" \
        -v "$(echo "$rms / $nrms / 10" | bc -l)" "$work/n.wav" "$2" norm -3
}
movies=()
while IFS=$'\t' read -r movie tracks; do
    inputs=() maps=() k=0
    for track in $tracks; do
        mix "$work/sound/${track%%:*}" "$work/track$k.wav"
        inputs+=(-i "$work/track$k.wav")
        maps+=(-map "$((k + 1)):a" "-metadata:s:a:$k" "language=${track##*:}")
        k=$((k + 1))
    done
    mkdir -p "$(dirname "$lib/$movie")"
    ffmpeg -nostdin -loglevel error -y -f lavfi -i "color=black:s=160x120:r=25" "${inputs[@]}" \
        -map 0:v "${maps[@]}" -disposition:a:0 default -c:v mpeg4 -c:a aac -ar 48000 -ac 2 \
        -b:a 128k -shortest "$lib/$movie"
    movies+=("$lib/$movie")
done <"$work/movies.txt"
echo "${#movies[@]} movies, $(find "$lib" -type f ! -name '*.mkv' | wc -l) subtitle files:"
(cd "$lib" && find . -type f | sort | sed 's|^\./|  |')

# Every player, Velkar too, hears the movies' words 1024 samples of 48 kHz late (the AAC
# encoder's priming, which a Matroska file written by FFmpeg does not announce): subtitles
# right for these movies are that much later than the speech was placed.
late=$(echo "1024 * 1000 / 48000" | bc -l)
status=0
echo "== velkar-cli autosync --batch LIBRARY --in-place --recursive --jobs 2 $*"
export XDG_CACHE_HOME="$work/cache"
/usr/bin/time -o "$work/batch.time" -f "%e %M %U %S" \
    "$cli" autosync --batch "$lib" --recursive --in-place --report "$work/first.jsonl" --jobs 2 \
    "$@" >"$work/first.log" || status=1
tail -1 "$work/first.log"
$py "$make" check "$work" "$lib" "$work/first.jsonl" "$cli" "$late" || status=1

echo "== a second run"
find "$lib" -type f -exec sha256sum {} + | sort >"$work/before.sha"
"$cli" autosync --batch "$lib" --recursive --in-place --report "$work/second.jsonl" --jobs 2 \
    "$@" >"$work/second.log" || status=1
tail -1 "$work/second.log"
find "$lib" -type f -exec sha256sum {} + | sort >"$work/after.sha"
$py "$make" again "$work/second.jsonl" || status=1
if cmp -s "$work/before.sha" "$work/after.sha"; then
    echo "PASS  the second run leaves every file's bytes as they were"
else
    echo "FAIL  the second run changed files:"
    diff "$work/before.sha" "$work/after.sha" || true
    status=1
fi

echo "== time: the batch (speech not cached) beside the movies' first decodes by ffmpeg"
cores=$(nproc)
/usr/bin/time -o "$work/decodes.time" -f "%e %U %S" bash -c '
    for m in "$@"; do
        ffmpeg -nostdin -loglevel error -i "$m" -vn -ac 1 -ar 16000 -f s16le -y /dev/null
    done' decode "${movies[@]}"
echo "load: $(uptime)"
$py - "$work/batch.time" "$work/decodes.time" "$cores" "${#movies[@]}" <<'PY'
import sys
seconds, memory, user, system = (float(a) for a in open(sys.argv[1]).read().split())
decodes, duser, dsystem = (float(a) for a in open(sys.argv[2]).read().split())
cores, n = float(sys.argv[3]), float(sys.argv[4])
print(f"batch {seconds:.1f} s, {user + system:.1f} s of CPU (--jobs 2, peak memory "
      f"{memory / 1024:.0f} MiB); {n:.0f} first decodes by ffmpeg one after another {decodes:.1f} s, "
      f"{duser + dsystem:.1f} s of CPU; / {cores:.0f} cores = {decodes / cores:.1f} s; "
      f"ratio {seconds / (decodes / cores):.2f} (CPU: {(user + system) / (duser + dsystem):.2f})")
PY
exit $status
