/*
 * Runs at most one Bible search at a time on a one-thread pool. Request keeps only the latest
 * request in waiting_ and starts it when idle. Each finished search is posted back to this
 * object's thread, which emits Found unless Cancel raised generation_ meanwhile, and then starts
 * whatever waits.
 */
#include "tools/LiveSearch.h"

#include <QCoreApplication>

TLiveSearch::TLiveSearch(QObject* parent) : QObject(parent) {
    pool_.setMaxThreadCount(1);
}

TLiveSearch::~TLiveSearch() {
    pool_.waitForDone();
}

void TLiveSearch::Request(const BibleSearchRequest& request) {
    waiting_ = request;
    if (!running_) StartNext();
}

void TLiveSearch::Cancel() {
    waiting_.reset();
    ++generation_;
}

// Each delivered completion may start the waiting request, so waiting and delivering repeat until
// neither runs nor waits.
void TLiveSearch::WaitForIdle() {
    while (running_ || waiting_) {
        pool_.waitForDone();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
}

void TLiveSearch::StartNext() {
    if (!waiting_) return;
    const BibleSearchRequest request = *waiting_;
    waiting_.reset();
    running_ = true;
    const int generation = generation_;
    pool_.start([this, request, generation] {
        auto verses = std::make_shared<std::vector<TVerseList>>();
        auto keys = std::make_shared<TKeyArray>();
        const bool read = RunBibleSearches(request, *verses, *keys);
        QMetaObject::invokeMethod(
            this,
            [this, request, generation, read, verses, keys] {
                running_ = false;
                if (read && generation == generation_) emit Found(request, *verses, *keys);
                StartNext();
            },
            Qt::QueuedConnection);
    });
}
