#pragma once
#include <QObject>
#include <QThreadPool>
#include <optional>

#include "tools/SearchQuery.h"

// Runs Bible searches away from the window's thread while the user types: at most one runs,
// and of the requests made meanwhile only the latest waits its turn, so typing never waits
// and no keystroke is left behind. Results come back on the window's thread.
class TLiveSearch : public QObject {
    Q_OBJECT
public:
    explicit TLiveSearch(QObject* parent = nullptr);
    ~TLiveSearch() override;

    void Request(const BibleSearchRequest& request);
    // Forgets the waiting request and the results of the running one.
    void Cancel();
    // Returns when no search runs or waits, with every result delivered.
    void WaitForIdle();

signals:
    // A search that could be read (empty lists included): one list per Bible of the request
    // (RunBibleSearches); a query that cannot be read yet gives no signal, so that what is
    // shown stays.
    void Found(const BibleSearchRequest& request, const std::vector<TVerseList>& verses,
               const TKeyArray& keys);

private:
    void StartNext();

    QThreadPool pool_;
    std::optional<BibleSearchRequest> waiting_;
    bool running_ = false;
    int generation_ = 0; // a result counts only while it is the generation it was started in
};
