"""Films for bench/films_bench.sh (Debian's /usr/bin/python3, standard library only).

  films_make.py pool WORK                      the voices' phrases, the effects, the music list
  films_make.py film WORK PARSED.json NAME FROM_MIN MINUTES
                                               a film of about MINUTES (+ 4) minutes: the
                                               subtitles from FROM_MIN on spoken by many voices,
                                               an orchestral score, effects, action, silence and
                                               untitled Dutch speech; NAME-mix.wav, NAME-truth.json
  films_make.py music WORK NAME MINUTES         a film of score and effects only
  films_make.py break WORK NAME                 the subtitle files broken in known ways, with the
                                               true start of each of their lines (NAME-CASE.srt,
                                               NAME-CASE-want.json), and NAME-cuts.txt (s)
  films_make.py score WANT.json FIXED.json LATE start errors of a restored file (sound LATE ms
                                               late); prints "median p95 count
                                               signed-median" (ms)
"""
import array, glob, json, math, os, random, statistics, subprocess, sys, wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from autosync_make import write_srt  # noqa: E402

RATE = 16000
FILLETS = "/usr/share/games/fillets-ng/sound"
WESNOTH = glob.glob("/usr/share/games/wesnoth/*/data/core/music")
SENTENCES = [
    "I told you we should have taken the other road.",
    "Where were you last night when the lights went out?",
    "Nobody leaves this room until we know who did it.",
    "Listen to me, there is still time to turn back.",
    "The train leaves at six, and I intend to be on it.",
    "You never listened, not once in twenty years.",
    "Give me the keys and go home to your family.",
    "It was raining so hard we could not see the house.",
    "What do you want from me?",
    "Fine. Have it your way.",
    "We found the car by the bridge, but no sign of him.",
    "Tell the captain the men are ready.",
    "I am not afraid of you, or of anyone in this town.",
    "Come on, the game starts in ten minutes.",
    "She said she would call, and then she never did.",
    "Put that down before somebody gets hurt.",
    "Do you remember the summer we spent by the lake?",
    "Hurry up!",
    "That is the last time I trust a man in a grey coat.",
    "Everybody out, now, through the back door.",
]
# Engine, voice; festival voices are Debian's festvox packages.
VOICES = [("flite", "slt"), ("flite", "awb"), ("flite", "rms"), ("flite", "kal16"),
          ("festival", "kal_diphone"), ("festival", "ked_diphone")]


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def trimmed(src, dst, *extra):
    """16 kHz mono 16-bit, the silence around the sound taken off."""
    run("sox", "-R", src, "-r", str(RATE), "-c", "1", "-b", "16", dst, *extra, "silence", "1",
        "0.01", "0.5%", "reverse", "silence", "1", "0.01", "0.5%", "reverse")


def read(path):
    with wave.open(path) as w:
        return array.array("h", w.readframes(w.getnframes()))


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(samples.tobytes())


def rms(path):
    out = subprocess.run(["sox", path, "-n", "stat"], capture_output=True, text=True).stderr
    return float(next(l.split()[-1] for l in out.splitlines() if l.startswith("RMS     amplitude")))


def pool(work):
    """Phrases of six synthetic voices and recorded English and Dutch speech, each peak-
    normalised; synthetic effects and recorded ones."""
    d = os.path.join(work, "pool")
    os.makedirs(d, exist_ok=True)
    for engine, voice in VOICES:
        for k, text in enumerate(SENTENCES):
            out = os.path.join(d, f"{voice}-{k}.wav")
            raw = out + ".raw.wav"
            if engine == "flite":
                run("flite", "-voice", voice, "-t", text, "-o", raw)
            else:
                with open(raw + ".txt", "w") as f:
                    f.write(text)
                run("text2wave", "-eval", f"(voice_{voice})", "-o", raw, raw + ".txt")
                os.remove(raw + ".txt")
            trimmed(raw, out, "gain", "-n", "-3")
            os.remove(raw)
    for lang, count in (("en", 400), ("nl", 120)):
        clips = sorted(glob.glob(f"{FILLETS}/*/{lang}/*.ogg"))
        random.Random(lang).shuffle(clips)
        kept = 0
        for clip in clips:
            if kept == count:
                break
            out = os.path.join(d, f"human-{lang}-{kept}.wav")
            trimmed(clip, out, "gain", "-n", "-3")
            if 0.7 <= len(read(out)) / RATE <= 8:
                kept += 1
            else:
                os.remove(out)
    for k, (colour, length) in enumerate([("whitenoise", 0.3), ("brownnoise", 1.2),
                                          ("pinknoise", 0.6), ("whitenoise", 0.12),
                                          ("brownnoise", 2.5)]):
        run("sox", "-R", "-n", "-r", str(RATE), "-c", "1", "-b", "16",
            os.path.join(d, f"effect-{k}.wav"), "synth", str(length), colour, "fade", "0.005",
            str(length), str(length * 0.6), "gain", "-n", "-1")
    for k, clip in enumerate(sorted(glob.glob(f"{FILLETS}/*/sp-*.ogg")) +
                             sorted(glob.glob(f"{FILLETS}/sp-*.ogg"))):
        run("sox", "-R", clip, "-r", str(RATE), "-c", "1", "-b", "16",
            os.path.join(d, f"effect-rec{k}.wav"), "gain", "-n", "-1")


def clips(work, prefix):
    return [read(p) for p in sorted(glob.glob(os.path.join(work, "pool", prefix + "*.wav")))]


def score_tracks():
    return sorted(p for m in WESNOTH for p in glob.glob(os.path.join(m, "*.ogg"))
                  if "silence" not in p)


def music_track(work, name, length_ms, rnd, stretches):
    """The score: cues of 40 s to 3 min at a level under, at or above the speech's (RMS 2000 is
    the speech's level), silent between; `stretches` (start ms, length ms) are action, loud."""
    tracks = score_tracks()
    out = array.array("h", bytes(2 * RATE * length_ms // 1000))
    cues, t = [], 0.0
    while t < length_ms:
        length = rnd.uniform(40000, 180000)
        if rnd.random() < 0.7:
            cues.append((t, length, rnd.choice([0.2, 0.2, 0.5, 1.0, 2.0])))
        t += length + rnd.uniform(5000, 60000)
    cues += [(s, n, 2.0) for s, n in stretches]
    for k, (start, length, level) in enumerate(cues):
        src = rnd.choice(tracks)
        full = float(subprocess.run(["soxi", "-D", src], capture_output=True, text=True).stdout)
        seconds = min(length / 1000, full - 1)
        off = rnd.uniform(0, max(0.0, full - seconds - 1))
        seg = os.path.join(work, f"{name}-cue.wav")
        run("sox", "-R", src, "-r", str(RATE), "-c", "1", "-b", "16", seg, "trim", f"{off:.2f}",
            f"{seconds:.2f}", "fade", "1.5", f"{seconds:.2f}", "1.5")
        loud = 2000 * level / max(1.0, rms(seg) * 32768)
        run("sox", "-R", seg, seg + ".v.wav", "vol", f"{loud:.4f}")
        samples = read(seg + ".v.wav")
        at = int(start * RATE / 1000)
        samples = samples[:max(0, len(out) - at)]
        out[at:at + len(samples)] = samples
    return out


def place(track, at, samples, gain=1.0):
    samples = samples[:max(0, len(track) - at)]
    if gain != 1.0:
        samples = array.array("h", (int(x * gain) for x in samples))
    track[at:at + len(samples)] = samples


def effects_track(work, length_ms, rnd, stretches, every_ms):
    """Bursts of noise and recorded effects: one every `every_ms` or so, and every 1.5-5 s in
    the action stretches."""
    effects = clips(work, "effect-")
    out = array.array("h", bytes(2 * RATE * length_ms // 1000))
    t = rnd.uniform(0, every_ms)
    while t < length_ms:
        place(out, int(t * RATE / 1000), rnd.choice(effects), rnd.uniform(0.3, 0.9))
        t += rnd.uniform(0.3, 1.7) * every_ms
    for start, length in stretches:
        t = start + 1000
        while t < start + length - 2000:
            place(out, int(t * RATE / 1000), rnd.choice(effects), rnd.uniform(0.5, 1.0))
            t += rnd.uniform(1500, 5000)
    return out


def mix(work, name, tracks, levels):
    """NAME-mix.wav: the tracks mixed at the given volumes over quiet pink noise."""
    paths = []
    for k, track in enumerate(tracks):
        paths.append(os.path.join(work, f"{name}-track{k}.wav"))
        write(paths[-1], track)
    seconds = len(tracks[0]) / RATE
    noise = os.path.join(work, f"{name}-noise.wav")
    run("sox", "-R", "-n", "-r", str(RATE), "-c", "1", "-b", "16", noise, "synth",
        f"{seconds:.3f}", "pinknoise", "vol", "0.01")
    args = ["sox", "-R", "-m"]
    for path, level in zip(paths + [noise], levels + [1.0]):
        args += ["-v", f"{level:.5f}", path]
    run(*args, os.path.join(work, f"{name}-mix.wav"), "gain", "-n", "-3")
    for path in paths + [noise]:
        os.remove(path)


def film(work, parsed, name, from_min, minutes):
    rnd = random.Random(name)
    subs = json.load(open(parsed))["subtitles"]
    lo, hi = from_min * 60000, (from_min + minutes) * 60000
    subs = [(s["start"] - lo, s["end"] - lo) for s in subs if lo <= s["start"] and s["end"] < hi]
    span = hi - lo
    # Stretches put into the film between two subtitles: action (score and effects, no words),
    # a Dutch conversation without subtitles, plain silence, more action.
    inserts = [(0.22, "action", 75000), (0.45, "dutch", 45000), (0.68, "silence", 30000),
               (0.85, "action", 60000)]
    truth, stretches, shift, k = [], [], 0, 0
    for at, kind, length in inserts:
        while k < len(subs) and subs[k][0] < at * span:
            truth.append((subs[k][0] + shift, subs[k][1] + shift))
            k += 1
        where = (truth[-1][1] if truth else 0) + 1500
        stretches.append((where, length, kind))
        shift += length + 3000
    truth += [(s + shift, e + shift) for s, e in subs[k:]]
    length_ms = int(truth[-1][1] + 20000)

    voices = {v: clips(work, v + "-") for _, v in VOICES}
    voices["human"] = clips(work, "human-en-")
    dutch = clips(work, "human-nl-")
    speech = array.array("h", bytes(2 * RATE * length_ms // 1000))
    # Scenes of two or three speakers, one of them often a recorded person.
    cast, scene_end = [], -1
    for start, end in truth:
        if start > scene_end:
            cast = rnd.sample(sorted(voices), rnd.choice([2, 3]))
            scene_end = start + rnd.uniform(60000, 180000)
        voice = voices[rnd.choice(cast)]
        at, stop = int(start * RATE / 1000), int(end * RATE / 1000)
        while at < stop - RATE // 5:
            p = rnd.choice(voice)
            n = min(len(p), stop - at)
            speech[at:at + n] = p[:n]
            at += n + RATE * rnd.randint(100, 300) // 1000
    # Dutch: the conversation, and a few lines in the longer pauses between subtitles.
    for start, length, kind in stretches:
        if kind == "dutch":
            at = int(start * RATE / 1000)
            while at < (start + length) * RATE // 1000:
                p = rnd.choice(dutch)
                place(speech, at, p)
                at += len(p) + RATE * rnd.randint(200, 900) // 1000
    for (s0, e0), (s1, _) in zip(truth, truth[1:]):
        if s1 - e0 > 6000 and rnd.random() < 0.3:
            p = rnd.choice(dutch)
            if len(p) * 1000 / RATE < s1 - e0 - 3000:
                place(speech, int((e0 + 1500) * RATE / 1000), p)
    action = [(s, n) for s, n, kind in stretches if kind == "action"]
    music = music_track(work, name, length_ms, rnd, action)
    effects = effects_track(work, length_ms, rnd, action, 40000)
    for s, n, kind in stretches:  # silence is silence
        if kind == "silence":
            a, b = int(s * RATE / 1000), int((s + n) * RATE / 1000)
            for track in (music, effects):
                track[a:b] = array.array("h", bytes(2 * (b - a)))
    # Speech heard at RMS 2000 while it is spoken (the phrases are at -3 dB peaks).
    write(os.path.join(work, f"{name}-speech.wav"), speech)
    spoken = sum(e - s for s, e in truth) / length_ms
    level = 2000 / (rms(os.path.join(work, f"{name}-speech.wav")) * 32768 / math.sqrt(spoken))
    os.remove(os.path.join(work, f"{name}-speech.wav"))
    mix(work, name, [speech, music, effects], [level, 1.0, 0.25])
    json.dump({"subtitles": truth, "length": length_ms, "stretches": stretches},
              open(os.path.join(work, f"{name}-truth.json"), "w"))
    print(f"{name}: {length_ms / 60000:.1f} min, {len(truth)} subtitles")


def music_film(work, name, minutes):
    rnd = random.Random(name)
    length_ms = int(minutes * 60000)
    cues = [(t, 60000) for t in range(30000, length_ms - 90000, 240000)]
    mix(work, name, [music_track(work, name, length_ms, rnd, cues),
                     effects_track(work, length_ms, rnd, cues, 20000)], [1.0, 0.25])


# Damages: file time = (true - offset) / stretch, i.e. true = stretch * file + offset.
K23, K29 = 24000 / 1001, 30000 / 1001
CASES = {
    "late290": (1.0, -290000.0),
    "early300": (1.0, 300000.0),
    "s25on23976": (25 / K23, -12000.0),
    "s23976on25": (K23 / 25, 31000.0),
    "s2997on23976": (K29 / K23, -75000.0),
    "s23976on2997": (K23 / K29, 140000.0),
    "s24on25": (24 / 25, -40000.0),
    "s25on24": (25 / 24, 5000.0),
}


def break_files(work, name):
    t = json.load(open(os.path.join(work, name + "-truth.json")))
    truth, length = t["subtitles"], t["length"]

    def save(case, lines, wants):
        write_srt(os.path.join(work, f"{name}-{case}.srt"),
                  [(s, e, f"line {k + 1}") for k, (s, e) in enumerate(lines)])
        json.dump(wants, open(os.path.join(work, f"{name}-{case}-want.json"), "w"))

    for case, (stretch, offset) in CASES.items():
        kept = [(s, e) for s, e in truth if (s - offset) / stretch >= 0]
        save(case, [((s - offset) / stretch, (e - offset) / stretch) for s, e in kept],
             [s for s, _ in kept])
    # Two cuts: the movie lost 25 s at a third and 70 s at two thirds; the file keeps the uncut
    # times, 20 s late.
    cuts = [(round(length / 3000) * 1000, 25000), (round(length / 1500) * 1000, 70000)]
    wants = []
    for s, e in truth:
        lost, want = 0, s
        for at, n in cuts:
            if e > at and s < at + n:
                want = None  # spoken in a part that was cut
            elif s >= at + n:
                lost += n
        wants.append(None if want is None else s - lost)
    save("cut", [(s + 20000, e + 20000) for s, e in truth], wants)
    with open(os.path.join(work, f"{name}-cuts.txt"), "w") as f:
        f.write(" ".join(f"={at / 1000} ={(at + n) / 1000}" for at, n in cuts))
    # A file of the middle third of the film only, 95 s early; and of its middle sixth.
    for case, lo, hi in (("partial", 1 / 3, 2 / 3), ("sixth", 5 / 12, 7 / 12)):
        part = [(s, e) for s, e in truth if lo * length <= s < hi * length]
        save(case, [(s - 95000, e - 95000) for s, e in part], [s for s, _ in part])


def score(want_path, fixed_path, late):
    wants = json.load(open(want_path))
    fixed = json.load(open(fixed_path))["subtitles"]
    signed = [f["start"] - (w + late) for w, f in zip(wants, fixed) if w is not None]
    if len(fixed) != len(wants) or not signed:
        print("nan nan 0 nan")
        return
    errors = sorted(abs(x) for x in signed)
    p95 = errors[min(len(errors) - 1, int(0.95 * len(errors)))]
    print(f"{statistics.median(errors):.0f} {p95:.0f} {len(errors)} {statistics.median(signed):+.0f}")


if __name__ == "__main__":
    what, args = sys.argv[1], sys.argv[2:]
    if what == "pool":
        pool(*args)
    elif what == "film":
        film(args[0], args[1], args[2], float(args[3]), float(args[4]))
    elif what == "music":
        music_film(args[0], args[1], float(args[2]))
    elif what == "break":
        break_files(*args)
    elif what == "score":
        score(args[0], args[1], float(args[2]))
