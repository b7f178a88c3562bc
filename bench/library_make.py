"""Test material and scoring for bench/library_bench.sh (Debian's /usr/bin/python3, standard
library only).

  library_make.py build WORK LIBRARY PARSED.json...   the library's subtitle files, the sound of
                                                      its movies (WORK/sound/*.wav), the movies
                                                      to make (WORK/movies.txt) and the truth
                                                      (WORK/truth.json)
  library_make.py check WORK LIBRARY REPORT CLI LATE  each target, PASS or FAIL, from the report
                                                      and the files against the truth
  library_make.py again REPORT                        what a second run did

The subtitles' times come from the corpus files given, a dense stretch of each; the speech is
espeak-ng's at each subtitle's time (English, and French for the second sound track of one
film). The movies themselves (noise, score, AAC in Matroska) are made by the shell script.
"""
import array, hashlib, json, os, random, subprocess, sys, wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import autosync_make  # noqa: E402  (the phrases spoken in the autosync bench's movies)

RATE = 16000
CLIP_MS = 180000
# The AAC encoder's 1024 samples at 48 kHz: the movies' words are heard that much late.
LATE = round(1024 * 1000 / 48000)
EN_WORDS = ("the night was long and cold when they came down from the hills nobody spoke "
            "a word until the fire was lit and the bread was shared then the old man told "
            "them what he had seen on the road far away where the river turns").split()
FR_WORDS = ("la nuit fut longue et froide quand ils descendirent des collines personne ne "
            "dit un mot avant que le feu soit allume et le pain partage alors le vieil homme "
            "raconta ce qu'il avait vu sur la route au loin la ou tourne la riviere").split()

# Damages: file time = (true - offset) / stretch, i.e. true = stretch * file + offset.
FPS = {"23.976": 24000 / 1001, "24": 24.0, "25": 25.0, "29.97": 30000 / 1001}
SHIFTS = [-58000, 44000, -2500, 7000, -20000, 1500, -90000, 30000, -700, 12000,
          -35000, 3300, -9000, 60000, -400, 21000, -4100, 15000, -66000, 900]
STRETCHES = [("25", "23.976"), ("23.976", "25"), ("24", "25"), ("25", "24"),
             ("29.97", "23.976"), ("23.976", "29.97"), ("25", "23.976"), ("24", "23.976"),
             ("23.976", "24"), ("23.976", "25")]
TITLES = ["Anchor Bay", "Blue Harvest", "Cold Creek", "Dry Season", "East Wind", "Far Field",
          "Grey Tide", "High Noon Road", "Iron Gate", "June Rain"]


def clock(ms, comma=","):
    ms = max(0, int(round(ms)))
    return f"{ms // 3600000:02}:{ms // 60000 % 60:02}:{ms // 1000 % 60:02}{comma}{ms % 1000:03}"


def subrip(subs):
    return "".join(f"{k + 1}\r\n{clock(s)} --> {clock(e)}\r\n{t}\r\n\r\n"
                   for k, (s, e, t) in enumerate(subs))


def microdvd(subs):  # frames at 25 per second, the movies' rate
    return "".join(f"{{{round(s / 40)}}}{{{round(e / 40)}}}{t}\r\n" for s, e, t in subs)


def subviewer(subs):
    head = ["[INFORMATION]", "[TITLE]", "[AUTHOR]", "[SOURCE]", "[PRG]", "[FILEPATH]",
            "[DELAY]0", "[CD TRACK]0", "[COMMENT]", "[END INFORMATION]", "[SUBTITLE]",
            "[COLF]&HFFFFFF,[STYLE]bd,[SIZE]18,[FONT]Arial"]
    cs = lambda ms: clock(round(ms / 10) * 10, ".")[:-1]
    body = [f"{cs(s)},{cs(e)}\r\n{t}\r\n" for s, e, t in subs]
    return "\r\n".join(head) + "\r\n" + "\r\n".join(body)


WRITERS = {"srt": subrip, "microdvd": microdvd, "subviewer": subviewer}


def window(parsed, rnd):
    """The densest 165 s of a corpus file's subtitles (PARSED.json@SECONDS: after that time),
    moved to start 6 s into the clip."""
    parsed, _, after = parsed.partition("@")
    after = float(after or 0) * 1000
    subs = [(s["start"], s["end"]) for s in json.load(open(parsed))["subtitles"]
            if after <= s["start"] < s["end"] and s["end"] - s["start"] < 10000]
    subs.sort()
    best, best_at = 0, 0
    for k, (s, _) in enumerate(subs):
        n = sum(1 for a, b in subs[k:k + 80] if b <= s + 165000)
        if n > best:
            best, best_at = n, k
    t0 = subs[best_at][0]
    shift = 6000 + rnd.randint(0, 3000)
    return [[a - t0 + shift, b - t0 + shift] for a, b in subs[best_at:] if b <= t0 + 165000]


def phrases(work, voice, words, count=20):
    return autosync_make.phrases(work, count, voice, words, "pool-" + voice, voice)


def speak(path, subs, pool, seed, length_ms=CLIP_MS):
    """Speech from each subtitle's start, phrase after phrase, until its end."""
    rnd = random.Random(seed)
    track = array.array("h", bytes(2 * RATE * length_ms // 1000))
    for s, e in subs:
        at, end = s * RATE // 1000, min(e, length_ms) * RATE // 1000
        while at < end - RATE // 5:
            p = rnd.choice(pool)
            n = min(len(p), end - at)
            track[at:at + n] = array.array("h", (max(-32768, min(32767, a + b))
                                                for a, b in zip(track[at:at + n], p[:n])))
            at += n + RATE * 15 // 100
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(track.tobytes())


def broken(truth, stretch, offset):
    """The subtitles as a file broken so reads them, and the truth of those it keeps."""
    kept, file = [], []
    for k, (s, e) in enumerate(truth):
        fs, fe = (s - offset) / stretch, (e - offset) / stretch
        if fs >= 0:
            kept.append(k)
            file.append([fs, fe, f"line {k + 1}"])
    return file, kept


def build(work, lib, parsed):
    rnd = random.Random(24)
    sound = os.path.join(work, "sound")
    os.makedirs(sound, exist_ok=True)
    en = phrases(work, "en", EN_WORDS)
    fr = phrases(work, "fr", FR_WORDS)
    windows = [window(p, rnd) for p in parsed]
    assert len(windows) >= len(TITLES) + 3, "too few corpus files"
    truth, movies = [], []

    def subtitle(path, kind, subs, fmt, sound_truth=None, kept=None, note=""):
        full = os.path.join(lib, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8", newline="") as f:
            f.write(WRITERS[fmt](subs))
        entry = {"path": path, "kind": kind, "format": fmt, "note": note}
        if sound_truth is not None:
            entry["truth"] = [sound_truth[k][0] for k in kept]
        truth.append(entry)

    def damaged(path, fmt, t, case):
        kind, how = case
        if kind == "shift":
            file, kept = broken(t, 1.0, how)
            note = f"{how / 1000:+.1f} s"
        else:
            stretch = FPS[how[0]] / FPS[how[1]]
            file, kept = broken(t, stretch, rnd.choice([-3000, 2000, 8000, -12000]))
            note = f"made for {how[0]} fps, played at {how[1]}"
        subtitle(path, "broken", file, fmt, t, kept, note)

    shifts, stretches = iter(SHIFTS), iter(STRETCHES)
    tags = [(".en", "srt"), (".pt-BR.forced", "srt"), (".sdh", "microdvd"), (".de", "subviewer"),
            ("", "srt"), (".eng.hi", "srt")]
    for m, title in enumerate(TITLES):
        t = windows[m]
        folder = f"{title} ({1990 + m})"
        speak(os.path.join(sound, f"m{m}.wav"), t, en, title)
        movies.append({"movie": f"{folder}/{title}.mkv", "tracks": [[f"m{m}.wav", "eng"]]})
        cases = [("shift", next(shifts)), ("stretch", next(stretches)), ("shift", next(shifts))]
        for k, case in enumerate(cases):
            tag, fmt = tags[(m + k) % len(tags)]
            ext = "srt" if fmt == "srt" else "sub"
            sub = "Subs/" if (m + k) % 4 == 2 else ""
            damaged(f"{folder}/{sub}{title}{tag}.{ext}", fmt, t, case)
        if m % 2 == 0:  # already right (for the movie as it is heard)
            right = [[s + LATE, e + LATE, f"line {k + 1}"] for k, (s, e) in enumerate(t)]
            tag = [".nl", ".it", ".sv.forced", ".pl", ".fi"][m // 2]
            subtitle(f"{folder}/{title}{tag}.srt", "correct", right, "srt")
    # Another film's subtitles: one from a film not in the library, one from a film that is.
    other = windows[len(TITLES)]
    subtitle(f"{TITLES[1]} (1991)/{TITLES[1]}.es.srt", "other",
             [[s + 1200, e + 1200, "otra"] for s, e in other], "srt")
    subtitle(f"{TITLES[4]} (1994)/Subs/{TITLES[4]}.fr.srt", "other",
             [[s - 900, e - 900, "autre"] for s, e in windows[7]], "srt")
    # Music alone.
    speak(os.path.join(sound, "silence.wav"), [], en, "music")
    movies.append({"movie": "Overture/Overture.mkv", "tracks": [["silence.wav", "eng"]]})
    subtitle("Overture/Overture.en.srt", "music",
             [[s, e, "la la"] for s, e in windows[len(TITLES) + 1]], "srt")
    # Two sound tracks: English (default) and French, each with its own timing.
    t_en, t_fr = windows[len(TITLES) + 2], windows[3]
    speak(os.path.join(sound, "duo-en.wav"), t_en, en, "duo en")
    speak(os.path.join(sound, "duo-fr.wav"), t_fr, fr, "duo fr")
    movies.append({"movie": "Two Tongues/Two Tongues.mkv",
                   "tracks": [["duo-en.wav", "eng"], ["duo-fr.wav", "fre"]]})
    damaged("Two Tongues/Two Tongues.en.srt", "srt", t_en, ("shift", -5200))
    damaged("Two Tongues/Two Tongues.fr.srt", "srt", t_fr, ("stretch", ("25", "23.976")))
    # Cut films: the movie lost LOST ms at AT; the subtitle keeps the uncut times, shifted.
    for k, (title, at, lost, offset) in enumerate([("Short Cut", 90000, 6000, -3000),
                                                  ("Lost Reel", 70000, 10000, 15000)]):
        t = windows[5 + k]
        heard = [[s, e] if e <= at else [s - lost, e - lost] for s, e in t
                 if e <= at or s >= at + lost]
        speak(os.path.join(sound, f"cut{k}.wav"), heard, en, title, CLIP_MS - lost)
        movies.append({"movie": f"{title}/{title}.mkv", "tracks": [[f"cut{k}.wav", "eng"]]})
        file, kept = broken(t, 1.0, offset)
        sure_truth = [s if e <= at else (s - lost if s >= at + lost else None)
                      for s, e in (t[k] for k in kept)]
        truth.append({"path": f"{title}/{title}.srt", "kind": "cut", "format": "srt",
                      "note": f"{lost / 1000:.0f} s cut at {at / 1000:.0f} s, "
                              f"{offset / 1000:+.0f} s", "truth": sure_truth})
        full = os.path.join(lib, title, title + ".srt")
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8", newline="") as f:
            f.write(subrip(file))
    with open(os.path.join(work, "movies.txt"), "w") as f:
        for m in movies:
            f.write(m["movie"] + "\t" + " ".join(f"{w}:{lang}" for w, lang in m["tracks"]) + "\n")
    json.dump(truth, open(os.path.join(work, "truth.json"), "w"), indent=1)
    for entry in truth:
        entry["sha"] = digest(os.path.join(lib, entry["path"]))
    json.dump(truth, open(os.path.join(work, "truth.json"), "w"), indent=1)


def digest(path):
    return hashlib.sha256(open(path, "rb").read()).hexdigest()


def starts(cli, path):
    parsed = json.loads(subprocess.run([cli, "parse", path], capture_output=True,
                                       check=True).stdout)
    scale = 40 if parsed["format"] == "MicroDVD" else 1
    return [s["start"] * scale for s in parsed["subtitles"]]


def percentile(values, share):
    values = sorted(values)
    return values[min(len(values) - 1, int(share * len(values)))] if values else 0


def check(work, lib, report_path, cli, late):
    truth = json.load(open(os.path.join(work, "truth.json")))
    report = {}
    for line in open(report_path):
        r = json.loads(line)
        report[os.path.relpath(r["subtitle"], lib)] = r
    failed = []

    def target(name, ok, figures):
        print(f"{'PASS' if ok else 'FAIL'}  {name}: {figures}")
        if not ok:
            failed.append(name)

    print(f"{'subtitle':58} {'damage':34} {'action':17} verdict  score  p95 ms")
    errors, sure_files, fixable, written_sure = [], 0, 0, 0
    wrong, changed = [], []
    for t in truth:
        r = report.get(t["path"], {})
        path = os.path.join(lib, t["path"])
        action, verdict = r.get("action", "missing"), r.get("verdict", "-")
        same = digest(path) == t["sha"]
        p95 = ""
        if t["kind"] in ("other", "music") and (not same or action == "written"):
            wrong.append(t["path"])
        if t["kind"] == "correct" and (not same or action != "already in place"):
            changed.append(t["path"])
        if t["kind"] == "broken":
            fixable += 1
            written_sure += action == "written" and verdict == "sure"
        if action == "written" and verdict == "sure" and "truth" in t:
            got = starts(cli, path)
            e = [abs(g - (w + late)) for g, w in zip(got, t["truth"]) if w is not None]
            if len(got) != len(t["truth"]):
                e.append(float("inf"))
            errors += e
            sure_files += 1
            p95 = f"{percentile(e, 0.95):.0f}"
        print(f"{t['path'][:58]:58} {(t['kind'] + ' ' + t['note'])[:34]:34} {action:17} "
              f"{verdict:8} {r.get('score', ''):>5} {p95:>6}")
        if action not in ("written", "already in place") and t["kind"] in ("broken", "cut"):
            print(f"{'':60}{r.get('reason', '')}")
    cuts = [report.get(t["path"], {}).get("action", "missing") for t in truth if t["kind"] == "cut"]
    print(f"\ncut films (one piece cannot fit them: --split): {cuts.count('written')} of "
          f"{len(cuts)} written, {cuts.count('not sure')} not sure")
    duo = {k: report.get(f"Two Tongues/Two Tongues.{k}.srt", {}).get("stream") or {}
           for k in ("en", "fr")}
    print()
    target("no wrong file written (another film's subtitles, music only)", not wrong,
           f"{len(wrong)} written {wrong}")
    target("no correct file changed", not changed,
           f"{sum(t['kind'] == 'correct' for t in truth)} correct files, changed or not in "
           f"place: {changed}")
    share = written_sure / fixable if fixable else 0
    target("fixable files written sure >= 90 %", share >= 0.9,
           f"{written_sure} of {fixable} ({100 * share:.0f} %)")
    p95 = percentile(errors, 0.95)
    target("sure files within 150 ms at the 95th percentile", p95 <= 150,
           f"{len(errors)} starts in {sure_files} files: median {percentile(errors, 0.5):.0f} ms, "
           f"p95 {p95:.0f} ms, worst {max(errors, default=0):.0f} ms")
    target("each language listens to its own track", duo["en"].get("language") == "eng" and
           duo["fr"].get("language") == "fre",
           f"en -> {duo['en'].get('language')}, fr -> {duo['fr'].get('language')}")
    return failed


def again(report_path):
    actions = [json.loads(line)["action"] for line in open(report_path)]
    written = actions.count("written")
    print(f"{'PASS' if written == 0 else 'FAIL'}  a second run writes nothing: {written} written "
          f"of {len(actions)} ({actions.count('already in place')} already in place)")
    return written == 0


if __name__ == "__main__":
    what = sys.argv[1]
    if what == "build":
        build(sys.argv[2], sys.argv[3], sys.argv[4:])
    elif what == "check":
        sys.exit(1 if check(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5],
                            float(sys.argv[6])) else 0)
    elif what == "again":
        sys.exit(0 if again(sys.argv[2]) else 1)
