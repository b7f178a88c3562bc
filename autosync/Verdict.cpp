#include "autosync/Verdict.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace velkar::autosync {

namespace {

// A half of the film must have this many subtitles to be fitted on its own.
constexpr std::size_t kHalfSubtitles = 3;
// How far a half's own fit may place its first and last subtitle from the whole fit.
constexpr double kHalvesAgreeMs = 150.0;
// A piece must lay its subtitles on speech at least this far from what placements near it lay
// (NearbyShare) towards all speech. Right placements reach 0.17 to 0.45 on films whose dense
// dialogue or loud score keeps every placement's share close to the speech rate; one a few
// seconds off gets what its neighbours get.
constexpr double kShareAboveChance = 0.1;

std::string Format(const char* format, double a, double b = 0, double c = 0) {
    char text[256];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

bool Usable(const Interval& s) {
    return s.end > s.start;
}

// The share of the mapped spans of subtitles first .. last that lies on speech, and the
// sound's speech rate.
double SpeechShare(const std::vector<Interval>& subtitles, const SpeechMask& speech,
                   const MapPiece& piece) {
    double on = 0, all = 0;
    const double frames = double(speech.size());
    for (std::size_t i = piece.first; i <= piece.last && i < subtitles.size(); ++i) {
        if (!Usable(subtitles[i]))
            continue;
        const double u = std::clamp(piece.map(subtitles[i].start) / kFrameMs, 0.0, frames);
        const double v = std::clamp(piece.map(subtitles[i].end) / kFrameMs, 0.0, frames);
        if (!(v > u))
            continue;
        all += v - u;
        for (auto k = static_cast<std::size_t>(u); double(k) < v && k < speech.size(); ++k)
            if (speech.frames[k])
                on += std::min(v, double(k + 1)) - std::max(u, double(k));
    }
    return all > 0 ? on / all : 0.0;
}

// What a placement near the piece's would lay on speech: the mean share of its subtitles moved
// by a few seconds to a minute either way. Where a loud score leaves little speech heard, or a
// dense dialogue a lot, that is what the piece's own share is measured against.
double NearbyShare(const std::vector<Interval>& subtitles, const SpeechMask& speech,
                   const MapPiece& piece) {
    static constexpr double kMovesMs[] = {7000, 17000, 31000, 53000};
    double sum = 0;
    for (double move : kMovesMs)
        for (double sign : {-1.0, 1.0}) {
            MapPiece moved = piece;
            moved.map.offsetMs += sign * move;
            sum += SpeechShare(subtitles, speech, moved);
        }
    return sum / (2.0 * std::size(kMovesMs));
}

// Where the subtitles first .. last, fitted on their own, land against `whole`: where it puts
// them (their first and last usable start within kHalvesAgreeMs), elsewhere, or nowhere (their
// own fit scores below `minimumScore`).
enum class OwnFit { Agrees, Elsewhere, Weak };

OwnFit FitOnTheirOwn(const std::vector<Interval>& subtitles, std::size_t first, std::size_t last,
                     const SpeechMask& speech, const FitOptions& options, const FitResult& whole,
                     double minimumScore) {
    const std::vector<Interval> half(subtitles.begin() + std::ptrdiff_t(first),
                                     subtitles.begin() + std::ptrdiff_t(last) + 1);
    // They find their own offset (or offsets) anywhere, at the whole fit's stretch: when that
    // stretch is wrong, the two halves' own places do not lie on its line.
    FitOptions ownOptions = options;
    ownOptions.stretches = {whole.pieces.front().map.stretch};
    const FitResult own = FitToSpeech(half, speech, ownOptions);
    if (!(own.score >= minimumScore))
        return OwnFit::Weak;
    std::vector<std::size_t> ends;
    for (std::size_t i = first; i <= last; ++i)
        if (Usable(subtitles[i])) {
            if (ends.size() < 2)
                ends.push_back(i);
            else
                ends.back() = i;
        }
    if (ends.empty())
        return OwnFit::Weak;
    for (std::size_t i : ends) {
        const double t = subtitles[i].start;
        if (!(std::abs(own.mapOf(i - first)(t) - whole.mapOf(i)(t)) <= kHalvesAgreeMs))
            return OwnFit::Elsewhere;
    }
    return OwnFit::Agrees;
}

bool HalfAgrees(const std::vector<Interval>& subtitles, std::size_t first, std::size_t last,
                const SpeechMask& speech, const FitOptions& options, const FitResult& whole,
                double minimumScore) {
    return FitOnTheirOwn(subtitles, first, last, speech, options, whole, minimumScore) ==
           OwnFit::Agrees;
}

bool NearRatio(double stretch, double spanMs) {
    for (double r : CandidateStretches())
        if (std::abs(stretch - r) * spanMs <= kRatioDriftMs)
            return true;
    return false;
}

} // namespace

const char* VerdictName(Verdict verdict) {
    switch (verdict) {
    case Verdict::Sure:
        return "sure";
    case Verdict::Unsure:
        return "unsure";
    case Verdict::None:
        break;
    }
    return "none";
}

Judgement JudgeFit(const std::vector<Interval>& subtitles, const SpeechMask& speech,
                   const FitOptions& options, const FitResult& fit) {
    Judgement j;
    for (const MapPiece& piece : fit.pieces)
        j.speechShares.push_back(SpeechShare(subtitles, speech, piece));
    if (!(fit.score >= kMinimumScore) || subtitles.empty()) {
        j.verdict = Verdict::None;
        j.reason = Format("the subtitles do not match this sound (fit score %.1f, %.1f needed)",
                          fit.score, kMinimumScore);
        return j;
    }
    j.verdict = Verdict::Sure;

    // In place: no subtitle's start or end moves by more than kInPlaceMs (on a file longer than
    // 400 s that also keeps the stretch within kNoStretch of 1).
    bool inPlace = true;
    const double stretch = fit.pieces.front().map.stretch; // the same in every piece
    double firstMs = 0, lastMs = 0;
    bool any = false;
    for (std::size_t i = 0; i < subtitles.size(); ++i) {
        const Interval& s = subtitles[i];
        if (!Usable(s))
            continue;
        const LinearMap& map = fit.mapOf(i);
        inPlace = inPlace && std::abs(map(s.start) - s.start) <= kInPlaceMs &&
                  std::abs(map(s.end) - s.end) <= kInPlaceMs;
        firstMs = any ? std::min(firstMs, s.start) : s.start;
        lastMs = any ? std::max(lastMs, s.end) : s.end;
        any = true;
    }
    // Only a sure fit can tell that a file is right: a fit that lays half the subtitles off the
    // speech may move none of them.
    const bool placed = inPlace && any;

    for (std::size_t k = 0; k < j.speechShares.size(); ++k) {
        const double chance = NearbyShare(subtitles, speech, fit.pieces[k]);
        const double floor = chance + kShareAboveChance * (1.0 - chance);
        if (!(j.speechShares[k] >= floor)) {
            j.verdict = Verdict::Unsure;
            j.reason = Format("piece %.0f lays only %.0f %% of its subtitles on speech (%.0f %% "
                              "needed)",
                              double(k + 1), 100.0 * j.speechShares[k], 100.0 * floor);
            return j;
        }
    }

    // Each piece of a map in several pieces stands where its own subtitles, fitted alone, go
    // when they stand out there: where speech is dense, a piece put at another offset can still
    // lay most of its subtitles on words.
    if (fit.pieces.size() > 1) {
        FitOptions pieceOptions = options;
        pieceOptions.split = false;
        for (std::size_t k = 0; k < fit.pieces.size(); ++k) {
            const MapPiece& piece = fit.pieces[k];
            if (piece.last < piece.first || piece.last >= subtitles.size() ||
                piece.last - piece.first + 1 < 2 * kHalfSubtitles)
                continue;
            if (FitOnTheirOwn(subtitles, piece.first, piece.last, speech, pieceOptions, fit,
                              kMinimumScore / 2.0) == OwnFit::Elsewhere) {
                j.verdict = Verdict::Unsure;
                j.reason =
                    Format("piece %.0f is not where its subtitles fit on their own", double(k + 1));
                return j;
            }
        }
    }

    // The two halves of the film must each confirm the fit: a stretch, or a single offset (in a
    // film cut inside, fitted without --split, one half alone finds another offset, while on
    // dense speech the whole may still lay most subtitles on speech). Pieces found by --split
    // stand on their own shares; a file too short to halve needs no halves without a stretch.
    std::size_t usable = 0;
    for (const Interval& s : subtitles)
        usable += Usable(s) ? 1 : 0;
    const std::size_t middle = subtitles.size() / 2;
    const bool halvable = usable >= 2 * kHalfSubtitles && middle >= kHalfSubtitles &&
                          subtitles.size() - middle >= kHalfSubtitles;
    const bool stretched = std::abs(stretch - 1.0) > kNoStretch;
    if (!stretched && (fit.pieces.size() > 1 || !halvable)) {
        j.inPlace = placed;
        return j;
    }
    const bool ratio = !stretched || NearRatio(stretch, lastMs - firstMs);
    const double halfScore = ratio ? kMinimumScore / 2.0 : kMinimumScore;
    // A map in one piece is confirmed by halves in one piece each: allowed to split, a half
    // may put a jump where the evidence is thin and land its ends elsewhere.
    FitOptions halfOptions = options;
    halfOptions.split = options.split && fit.pieces.size() > 1;
    const bool confirmed =
        halvable && HalfAgrees(subtitles, 0, middle - 1, speech, halfOptions, fit, halfScore) &&
        HalfAgrees(subtitles, middle, subtitles.size() - 1, speech, halfOptions, fit, halfScore);
    if (!confirmed) {
        j.verdict = Verdict::Unsure;
        j.reason =
            !stretched ? std::string("the two halves of the film do not agree on one offset (is "
                                     "it cut? --split fits it in pieces)")
            : ratio
                ? Format("the stretch %.6f is not confirmed by both halves of the film", stretch)
                : Format("the stretch %.6f is not a frame-rate ratio and both halves of "
                         "the film do not confirm it on their own",
                         stretch);
    }
    j.inPlace = placed && j.verdict == Verdict::Sure;
    return j;
}

} // namespace velkar::autosync
