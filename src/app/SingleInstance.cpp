/*
 * Lets only one copy per user run. The constructor first tries to connect to the socket named by
 * SingleInstanceServerName, and only when nobody answers within a second does it listen itself. A
 * later copy sends one activate line and reports AnotherInstanceRuns; the listening copy turns
 * each such line into ActivationRequested.
 */
#include "app/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace {
constexpr int kWaitMs = 1000;
const QByteArray kActivate = "activate\n";
} // namespace

QString SingleInstanceServerName(const QString& title) {
    QString name = title;
    name.replace(' ', '-');
    // For example, the title "My Bible" run by user id 1000 gives "My-Bible-1000".
    return name + "-" + QString::number(getuid());
}

TSingleInstance::TSingleInstance(const QString& title, QObject* parent)
    : QObject(parent), serverName_(SingleInstanceServerName(title)) {
    anotherRuns_ = AskRunningInstance();
    if (!anotherRuns_) Listen();
}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::AskRunningInstance() {
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    // No server, or none connecting within kWaitMs, means this is the first copy.
    if (!socket.waitForConnected(kWaitMs)) return false;
    socket.write(kActivate);
    socket.waitForBytesWritten(kWaitMs);
    socket.disconnectFromServer();
    return true;
}

void TSingleInstance::Listen() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Nobody answered, so a socket file left by a crashed copy is stale.
    if (!server_->listen(serverName_)) {
        QLocalServer::removeServer(serverName_);
        server_->listen(serverName_);
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        // One newConnection signal can stand for several waiting clients, so the loop takes them
        // all.
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().startsWith(kActivate.trimmed())) emit ActivationRequested();
                socket->disconnectFromServer();
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}
