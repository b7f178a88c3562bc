#!/usr/bin/env bash
# How `velkar-cli autosync` does on films rather than test clips: three films of about half an
# hour made from 25 minutes of real subtitle files of the corpus, whose lines are spoken at each
# subtitle's time by voices the tests do not use (flite's slt, awb, rms and kal16, festival's
# kal and ked, and recorded people, in scenes of two or three speakers), under an orchestral
# score that is at times louder than the speech, with noise bursts and recorded effects, a
# minute of action without words, stretches of silence, and Dutch speech that has no subtitle.
# Each film's subtitle file is broken in known ways (offsets up to 5 minutes both ways, the
# frame-rate ratios both ways, a movie cut in two places for --split, a file of the middle
# third only) and restored from the sound; then every film is given another film's subtitles,
# and a film of score and effects only is given each film's, all of which must be refused. A
# file of the middle sixth only is placed and given another film too, outside the targets.
# Per case: the start errors of the restored lines against the truth (median, 95th
# percentile, and the signed median, + late) and the verdict; at the end the targets.
#
# Needs (Debian): flite festival festvox-kallpc16k festvox-kdlpc16k fillets-ng-data
# fillets-ng-data-nl wesnoth-1.16-music sox ffmpeg; the films are made in a few minutes.
# Usage: bench/films_bench.sh [BUILD_FOLDER]   (default: build; FILMS="titans" runs one film)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
cli="$(pwd)/$build/cli/velkar-cli"
py=/usr/bin/python3
make="$(pwd)/bench/films_make.py"
corpus=../shared/corpus/srt

missing=()
for tool in flite text2wave sox soxi ffmpeg; do
    command -v $tool >/dev/null || missing+=("$tool")
done
for dir in /usr/share/festival/voices/english/kal_diphone /usr/share/festival/voices/english/ked_diphone \
    /usr/share/games/fillets-ng/sound; do
    [ -d $dir ] || missing+=("$dir")
done
ls /usr/share/games/fillets-ng/sound/*/nl/*.ogg >/dev/null 2>&1 || missing+=("fillets-ng-data-nl")
ls /usr/share/games/wesnoth/*/data/core/music/*.ogg >/dev/null 2>&1 || missing+=("wesnoth music")
if [ ${#missing[@]} -gt 0 ]; then
    echo "films_bench: missing ${missing[*]}; install them with" >&2
    echo "  apt-get install flite festival festvox-kallpc16k festvox-kdlpc16k fillets-ng-data \\" >&2
    echo "    fillets-ng-data-nl wesnoth-1.16-music sox ffmpeg" >&2
    exit 2
fi
[ -x "$cli" ] || { echo "films_bench: build velkar-cli first ($cli)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME="$work/cache" # each movie is listened to once
# name, corpus file, first minute used, sound: flac (16 kHz mono, no picture) or aac (48 kHz
# stereo beside a picture, as most films are)
all_films=("titans subtitlesparser-remember-the-titans-2506-subs.srt 10 flac"
    "pysrt pysrt-utf-8.srt 10 aac"
    "wotw rubysrt-wotw-dubious-es-latin1-crlf.srt 10 flac")
cases="late290 early300 s25on23976 s23976on25 s2997on23976 s23976on2997 s24on25 s25on24 cut partial"

encode() { # encode MIX.wav OUT.mkv flac|aac
    if [ "$3" = flac ]; then
        ffmpeg -nostdin -loglevel error -y -i "$1" -c:a flac "$2"
    else
        ffmpeg -nostdin -loglevel error -y -f lavfi -i "color=black:s=160x120:r=25" -i "$1" \
            -c:v mpeg4 -c:a aac -ar 48000 -ac 2 -b:a 128k -shortest "$2"
    fi
}

# The AAC encoder starts its sound 1024 samples late, and a Matroska file as FFmpeg writes it
# does not say so: every player, Velkar too, hears the movie's words 1024 / 48000 s late, and
# subtitles right for the movie are that much later than the speech was placed.
aac_late=$(echo "1024 * 1000 / 48000" | bc -l)

echo "== making the films"
$py "$make" pool "$work"
names=()
declare -A sounds
results="$work/results.txt" # film case median p95 verdict
: >"$results"
for entry in "${all_films[@]}"; do
    read -r name file from sound <<<"$entry"
    if [ -n "${FILMS:-}" ] && [[ " $FILMS " != *" $name "* ]]; then continue; fi
    names+=("$name")
    sounds[$name]=$sound
    "$cli" parse "$corpus/$file" >"$work/$name-parsed.json"
    $py "$make" film "$work" "$work/$name-parsed.json" "$name" "$from" 25
    $py "$make" break "$work" "$name"
    encode "$work/$name-mix.wav" "$work/$name.mkv" "$sound"
    # shellcheck disable=SC2046
    sox -R "$work/$name-mix.wav" "$work/$name-cutmix.wav" trim 0 $(cat "$work/$name-cuts.txt")
    encode "$work/$name-cutmix.wav" "$work/$name-cut.mkv" "$sound"
    rm "$work/$name-mix.wav" "$work/$name-cutmix.wav"
done
$py "$make" music "$work" music 20
encode "$work/music-mix.wav" "$work/music.mkv" flac

echo "== restored start errors against the truth (ms: median, 95th percentile, signed median)"
for entry in "${all_films[@]}"; do
    read -r name file from sound <<<"$entry"
    [[ " ${names[*]} " == *" $name "* ]] || continue
    late=0
    [ "$sound" = aac ] && late=$aac_late
    echo "-- $name ($file from minute $from, $sound)"
    for case in $cases; do
        movie="$work/$name.mkv"
        flags=()
        if [ "$case" = cut ]; then
            movie="$work/$name-cut.mkv"
            flags=(--split)
        fi
        rm -f "$work/out.srt"
        "$cli" autosync "$work/$name-$case.srt" "$movie" "${flags[@]}" --force \
            -o "$work/out.srt" >"$work/log" 2>&1 || true
        verdict=$(sed -n 's/^verdict: \([a-z]*\).*/\1/p' "$work/log")
        if [ -f "$work/out.srt" ]; then
            "$cli" parse "$work/out.srt" >"$work/out.json"
            read -r median p95 count signed < <($py "$make" score "$work/$name-$case-want.json" \
                "$work/out.json" "$late")
        else
            median=nan p95=nan count=0 signed=nan
        fi
        echo "$name $case $median $p95 ${verdict:-error}" >>"$results"
        printf '%-13s %-7s median %5s  p95 %6s  signed %5s  (%s lines)\n' "$case" \
            "${verdict:-error}" "$median" "$p95" "$signed" "$count"
        grep -E "^map|^  subtitles|^verdict: [a-z]+ \(" "$work/log" | sed "s/^/              /" || true
    done
done

echo "== subtitles that must be refused"
refusals="$work/refusals.txt"
: >"$refusals"
for k in "${!names[@]}"; do
    for other in "${names[$(((k + 1) % ${#names[@]}))]}" music; do
        [ "$other" = "${names[$k]}" ] && continue
        code=0
        "$cli" autosync "$work/${names[$k]}-late290.srt" "$work/$other.mkv" >"$work/log" 2>&1 ||
            code=$?
        kind=$([ "$other" = music ] && echo music || echo other)
        echo "$kind $code" >>"$refusals"
        printf '%-8s on %-8s exit %s: %s\n' "${names[$k]}" "$other" "$code" \
            "$(grep -E '^verdict' "$work/log")"
        # A file of part of the film given another film is refused too.
        code=0
        "$cli" autosync "$work/${names[$k]}-partial.srt" "$work/$other.mkv" >"$work/log" 2>&1 ||
            code=$?
        echo "$kind $code" >>"$refusals"
        printf '%-8s on %-8s exit %s: %s\n' "${names[$k]}-partial" "$other" "$code" \
            "$(grep -E '^verdict' "$work/log")"
    done
done

echo "== a file of the middle sixth of the film (not among the targets)"
for k in "${!names[@]}"; do
    name=${names[$k]}
    other=${names[$(((k + 1) % ${#names[@]}))]}
    rm -f "$work/out.srt"
    "$cli" autosync "$work/$name-sixth.srt" "$work/$name.mkv" --force -o "$work/out.srt" \
        >"$work/log" 2>&1 || true
    errors="not written"
    if [ -f "$work/out.srt" ]; then
        "$cli" parse "$work/out.srt" >"$work/out.json"
        late=0
        [ "${sounds[$name]}" = aac ] && late=$aac_late
        errors="median, p95, n, signed: $($py "$make" score "$work/$name-sixth-want.json" \
            "$work/out.json" "$late")"
    fi
    echo "$name-sixth: $(grep -E '^map' "$work/log" | sed 's/^map: //'); $(grep -E '^verdict' "$work/log" |
        sed 's/; written as --force asks//'); $errors"
    [ "$other" = "$name" ] && continue
    "$cli" autosync "$work/$name-sixth.srt" "$work/$other.mkv" >"$work/log" 2>&1 || true
    echo "$name-sixth on $other: $(grep -E '^verdict' "$work/log")"
done

echo "== targets"
$py - "$results" "$refusals" <<'PY'
import math, sys
rows = [line.split() for line in open(sys.argv[1])]
def bad(r):
    m, p = float(r[2]), float(r[3])
    return math.isnan(m) or not (m < 30 and p <= 150)
failed = [f"{r[0]} {r[1]}" for r in rows if bad(r)]
worst_m = max((float(r[2]) for r in rows), default=math.nan)
worst_p = max((float(r[3]) for r in rows), default=math.nan)
print(f"every case within 150 ms at the 95th percentile, median under 30 ms: "
      f"{'FAIL' if failed or not rows else 'PASS'} (worst median {worst_m:.0f} ms, worst p95 "
      f"{worst_p:.0f} ms, {len(rows)} cases" + (f"; off: {', '.join(failed)}" if failed else "")
      + ")")
unsure = [f"{r[0]} {r[1]} {r[4]}" for r in rows if r[4] != "sure"]
print(f"every case sure: {'FAIL' if unsure else 'PASS'}"
      + (f" (not: {', '.join(unsure)})" if unsure else ""))
ref = [line.split() for line in open(sys.argv[2])]
refused = True
for kind, what in (("other", "other films' subtitles refused"),
                   ("music", "a music-only film refused")):
    codes = [c for k, c in ref if k == kind]
    ok = bool(codes) and all(c == "5" for c in codes)
    refused = refused and ok
    print(f"{what}: {'PASS' if ok else 'FAIL'} ({codes.count('5')} of {len(codes)})")
sys.exit(0 if rows and not failed and refused else 1)
PY
