#pragma once
// The simulated cards' local socket: a helper running beside the program closes and opens their
// inputs and reads their relays. One text line a command, one line an answer ("OK", "ERR why", or the
// state):
//   CLOSE bit [card [port]]     OPEN bit [card [port]]     WORD value [card [port]]
//   STATE [card]                -> "INPUTS w0 w1 ... OUTPUTS w0 w1 ..." (decimal, port order)
// Only the user who runs the program may connect. Everything runs on the thread that owns the server.

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace dio {

class SimulatedCards;

class SimulatedCardServer : public QObject {
    Q_OBJECT
public:
    explicit SimulatedCardServer(SimulatedCards& cards, QObject* parent = nullptr);
    ~SimulatedCardServer() override;
    // Listens on the socket (a native path; a stale socket left by a program that ended is removed).
    bool listen(const QString& socket);
    QString errorString() const;
    // The answer to one command line.
    QString answer(const QString& line);

private:
    void accept();
    void readFrom(QLocalSocket* client);

    SimulatedCards& cards_;
    QLocalServer* server_;
};

} // namespace dio
