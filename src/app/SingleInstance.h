#pragma once
#include <QObject>

class QLocalServer;

// One running copy per user: the first start listens on a local socket named after the
// application title; a later start connects, asks the first to come to the front and
// then leaves without opening anything.
class TSingleInstance : public QObject {
    Q_OBJECT
public:
    explicit TSingleInstance(const QString& title, QObject* parent = nullptr);
    ~TSingleInstance() override;

    // True when another copy answered; it has been asked to come to the front.
    bool AnotherInstanceRuns() const { return anotherRuns_; }

signals:
    // A later start asked this copy to come to the front.
    void ActivationRequested();

private:
    bool AskRunningInstance();
    void Listen();

    QString serverName_;
    QLocalServer* server_ = nullptr;
    bool anotherRuns_ = false;
};

// The socket name for a title: the title plus the user, so users do not see each other.
QString SingleInstanceServerName(const QString& title);
