#pragma once
// One analysis of a movie's sound on a thread of its own, for a window that shows its progress
// and may stop it (Auto Synch's run, the timing strip's waveform).

#include "autosync/MovieSpeech.h"

#include <QObject>
#include <atomic>
#include <exception>
#include <functional>

class QThread;

namespace velkar::gui {

// Make it the last member of the object its work writes into: it is then destroyed first, and
// its destructor stops the work and waits for the thread before anything the work uses goes.
class SoundAnalysis final : public autosync::AnalysisProgress {
  public:
    SoundAnalysis() = default;
    SoundAnalysis(const SoundAnalysis&) = delete;
    SoundAnalysis& operator=(const SoundAnalysis&) = delete;
    ~SoundAnalysis() override;

    void advanced(double fraction) override { m_fraction = fraction; }
    bool cancelled() const override { return m_stop; }
    // The share of the sound analysed, 0 .. 1, read from any thread.
    double fraction() const { return m_fraction; }
    // Asks the work to stop at its next check (about every second of sound).
    void requestStop() { m_stop = true; }

    // Runs `work` on a new thread, keeping what it throws; `finished` runs in `receiver`'s
    // thread once that thread has ended. Call once.
    void start(std::function<void(AnalysisProgress&)> work, QObject* receiver,
               std::function<void()> finished);
    // After `finished`: rethrows what the work threw, if anything.
    void rethrowError() const;

  private:
    std::atomic<double> m_fraction{0.0};
    std::atomic<bool> m_stop{false};
    std::exception_ptr m_error;
    QThread* m_thread = nullptr;
};

} // namespace velkar::gui
