/*
 * Runs the work in a QThread and hands its end back through a Completion, which the finished
 * handler settles on the thread that created the object, not on the worker.
 */
#include "core/Worker.h"

#include "core/PendingWork.h"

#include <QCoreApplication>
#include <QThread>

namespace corvantine {
namespace {

/// Belongs to the application, which therefore waits for the work before it ends.
class WorkerThread : public QThread
{
public:
    explicit WorkerThread(std::function<void()> work)
        : QThread(QCoreApplication::instance())
        , m_work(std::move(work))
    {
        connect(this, &QThread::finished, this, [this] {
            // Deletion waits for the event loop, so the object outlives the waiter that is resumed
            // inside reject() or resolve().
            deleteLater();
            if (m_error)
                m_completion.reject(m_error);
            else
                m_completion.resolve();
        });
    }
    ~WorkerThread() override { wait(); }

    Task<> task() const { return m_completion.task(); }

protected:
    void run() override
    {
        try {
            m_work();
        } catch (const std::exception&) {
            // Stored on the worker and read after it has finished; the waiter's co_await rethrows
            // it.
            m_error = std::current_exception();
        }
    }

private:
    std::function<void()> m_work;
    std::exception_ptr m_error;
    Completion<> m_completion;
    // Lives as long as the thread object, so the work still counts as pending while its waiter is
    // resumed.
    PendingWork m_pending;
};

} // namespace

Task<> runOnWorker(std::function<void()> work)
{
    auto* thread = new WorkerThread(std::move(work));
    thread->start();
    return thread->task();
}

} // namespace corvantine
