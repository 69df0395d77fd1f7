/*
 * Runs work on a worker thread inside a local event loop; the worker's queued quit ends the loop,
 * and stop runs only if unfinished.
 */
#include "render/BackgroundWork.h"

#include <QEventLoop>
#include <atomic>
#include <thread>

void RunBesideEventLoop(const std::function<void()>& work, const std::function<void()>& stop) {
    QEventLoop loop;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        work();
        done = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    if (!done && stop) stop();
    worker.join();
}
