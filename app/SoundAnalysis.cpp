#include "app/SoundAnalysis.h"

#include <QThread>

namespace velkar::gui {

SoundAnalysis::~SoundAnalysis() {
    m_stop = true;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void SoundAnalysis::start(std::function<void(AnalysisProgress&)> work, QObject* receiver,
                          std::function<void()> finished) {
    m_thread = QThread::create([this, work = std::move(work)] {
        try {
            work(*this);
        } catch (...) {
            m_error = std::current_exception();
        }
    });
    QObject::connect(m_thread, &QThread::finished, receiver, std::move(finished));
    m_thread->start();
}

void SoundAnalysis::rethrowError() const {
    if (m_thread)
        m_thread->wait(); // `finished` may come before the thread's very end
    if (m_error)
        std::rethrow_exception(m_error);
}

} // namespace velkar::gui
